// The show's exchanges in the running program on the X server of the test run, driven with xdotool as a user
// drives them: File, Import, Symbols... takes two DXF files typed together into its file dialog and makes a
// symbol file of each in the symbols folder (and a third import of one the next free name); File, Export,
// Fixture Library... writes the library's text where its dialog was told and File, Import, Fixtures...
// reads it back; the types File, Import, Fixtures... and Strand Fixtures... bring are there after the program
// starts again; File, Export, Fixture Library To Cloud... asks for the password behind dots, uploads
// nothing on Cancel and tells the user of the unreachable database on OK; the Fixtures tab's own menu
// "Fixtures" opens the "Reports" dialog, and its File, Print Preview shows the fixture list; without a print
// queue the first File, Print Fixtures, with no visit to Print Setup, prints the list into the PDF file
// print.pdf in the home folder, and print.pdf chosen in Print Setup (Yes to replacing the user's file there)
// is the file the next print writes; with print queues, the margins typed in File, Page Setup... are kept,
// shown there again and printed, on each queue and on a file, and its paper is kept through File, Print
// Setup... until another is chosen in the printer's Properties. Pictures of each dialog are left in
// build/artifacts/.

#include "kscore/reports/exchange/FixtureDatabaseUploader.h"
#include "tests/common/PrintQueue.h"
#include "tests/kscore/document/class/ProgramDriver.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace exchange_program {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

// A DXF drawing of two lines, as a CAD program writes the least of one.
std::string TwoLineDxf()
{
    return "0\nSECTION\n2\nENTITIES\n"
           "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
           "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n0\n21\n2\n31\n0\n"
           "0\nENDSEC\n0\nEOF\n";
}

class ExchangeProgramOnScreen : public ProgramOnScreen
{
protected:
    // The File menu's Import and Export submenus, opened on their first entry that is not greyed (Export's
    // first, Transfer To Vardelle, is while the cue list is empty).
    static constexpr const char *kImportMenu = "Down Down Down Right";
    static constexpr const char *kExportMenu = "Down Down Down Down Right";
    // The Fixtures view's own menu stands in the menu bar where the Window menu stood.
    static constexpr int kFixturesMenuTitle = 237;

    // The program started on the show with no printing system to answer it (its printer is then a PDF
    // file), the show's window filling the frame, and its Fixtures tab shown.
    void startOnTheFixturesTabWithoutAPrinter(const std::string &path)
    {
        startOnTheFixturesTab(path, runtime.file("no-printing-system"));
    }
    // The same with the printing system that answers on that socket.
    void startOnTheFixturesTab(const std::string &path, const std::string &printingSystem)
    {
        start({path}, {"CUPS_SERVER=" + printingSystem});
        ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame";
        const QRect panes =
            QRect(geometry["X"], geometry["Y"] + 70, geometry["WIDTH"], geometry["HEIGHT"] - 90);
        const QImage before = screen();
        ASSERT_TRUE(click(kFixturesTabX, kTabStripY));
        ASSERT_TRUE(within(20s, [&] { return screen().copy(panes) != before.copy(panes); }));
        settle();
    }
    // File, Print Fixtures (six up from the menu's foot) with a PDF file as the printer: Return again only
    // while the box naming the file has not come.
    bool printFixturesToTheFile()
    {
        return clickMenu(kFileTitle) && key("Up Up Up Up Up Up") &&
               sendUntil([] { return visibleNamed("Printed") > 0; },
                         [&] {
                             settle();
                             return key("Return");
                         });
    }
    bool pageSetup() { return fileWindow("Up Up Up", "Page Setup"); }
    bool printSetup() { return fileWindow("Up Up Up Up", "Print Setup"); }
    // File, Print Fixtures on a print queue of the scheduler: the job it queued, after the earlier ones.
    PrintQueue::Job printFixturesOnTheQueue(const PrintQueue &queues, const std::string &where)
    {
        const std::size_t before = queues.Jobs().size();
        EXPECT_TRUE(clickMenu(kFileTitle) && key("Up Up Up Up Up Up") && chooseUntilMenusGone("Return"))
            << where;
        EXPECT_TRUE(queues.WaitForJobs(before + 1)) << where << "\n" << queues.Log() << ReadFile(bootLog());
        const std::vector<PrintQueue::Job> jobs = queues.Jobs();
        return jobs.size() > before ? jobs.back() : PrintQueue::Job{};
    }
    static std::string attributeOf(const PrintQueue::Job &job, const char *name)
    {
        const auto found = job.attributes.find(name);
        return found == job.attributes.end() ? std::string("(none)") : found->second;
    }
    // The name of the queue that holds the job.
    static std::string queueOf(const PrintQueue::Job &job)
    {
        const std::string uri = attributeOf(job, "job-printer-uri");
        return uri.substr(uri.rfind('/') + 1);
    }
    // The program started on a show of that name, of two patched dimmers, with the scheduler's queues for its
    // printing system.
    void startOnTheFixturesTabWithQueues(const PrintQueue &queues, const std::string &show)
    {
        ASSERT_TRUE(queues.Ready()) << queues.Log();
        const std::string path = shows.file(show);
        writeShow(path, 2, true, {});
        ASSERT_NO_FATAL_FAILURE(startOnTheFixturesTab(path, queues.Server()));
    }
    std::string symbolsFolder() const { return runtime.file(".local/share/Kestrane/LX Symbols"); }
    // Whether the program has made its first show, as its log tells.
    bool showMade() const
    {
        return ReadFile(bootLog()).find("KestraneDocument::InitNew") != std::string::npos;
    }
};

TEST_F(ExchangeProgramOnScreen, ImportSymbolsMakesASymbolOfEachDxfFileChosenTogether)
{
    for (const char *name : {"a.dxf", "rig.dxf"})
        WriteFile(shows.file(name), TwoLineDxf());
    start();
    ASSERT_TRUE(within(20s, [&] { return showMade(); })) << ReadFile(bootLog());
    ASSERT_TRUE(clickMenu(kFileTitle));
    ASSERT_TRUE(key(kImportMenu));
    picture("exchange-program-import-menu");
    ASSERT_TRUE(closeMenus());

    // Both files at once, each named in double quotes with its folder: the dialog takes the names as typed.
    fileDialogPicture = "exchange-program-symbols-dialog";
    ASSERT_TRUE(fileDialog(std::string(kImportMenu) + " Down Down Down",
                           {"\"" + shows.file("a.dxf") + "\" \"" + shows.file("rig.dxf") + "\""}))
        << ReadFile(bootLog());
    const std::string folder = symbolsFolder();
    EXPECT_TRUE(within(20s, [&] {
        return fs::exists(folder + "/a.kssym") && fs::exists(folder + "/rig.kssym");
    })) << folder;
    // The same drawing once more takes the next free name.
    fileDialogPicture = "exchange-program-symbols-dialog-again";
    ASSERT_TRUE(fileDialog(std::string(kImportMenu) + " Down Down Down", {shows.file("rig.dxf")}));
    EXPECT_TRUE(within(20s, [&] { return fs::exists(folder + "/rig (1).kssym"); })) << folder;
    // Each is a compound file with the stream "drawing", once written whole.
    for (const char *symbol : {"a.kssym", "rig.kssym", "rig (1).kssym"})
    {
        Ran listed;
        EXPECT_TRUE(within(20s,
                           [&] {
                               listed = run("gsf list '" + folder + "/" + symbol + "'");
                               return listed.ok && listed.out.find("drawing") != std::string::npos;
                           }))
            << symbol << ": " << listed.out;
    }
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// File, Import, Symbols... of a drawing holding a polyline of 40,000 points, more than the DXF reader holds
// (it overran the reader and ended the program before): the program tells the user which drawing did not
// become a symbol and why, makes no symbol of it and runs on.
TEST_F(ExchangeProgramOnScreen, APolylineTheDxfReaderCannotHoldIsRefusedAndTheProgramRunsOn)
{
    std::string polyline = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n5\n2F\n8\nWalls\n90\n40000\n";
    for (int i = 0; i < 40000; ++i)
        polyline += "10\n" + std::to_string(i % 200) + "\n20\n" + std::to_string(i / 200) + "\n";
    polyline += "0\nENDSEC\n0\nEOF\n";
    WriteFile(shows.file("walls.dxf"), polyline);
    start();
    ASSERT_TRUE(within(20s, [&] { return showMade(); })) << ReadFile(bootLog());

    fileDialogPicture = "exchange-program-symbols-polyline-dialog";
    ASSERT_TRUE(fileDialog(std::string(kImportMenu) + " Down Down Down", {shows.file("walls.dxf")}))
        << ReadFile(bootLog());
    // The refusal is a message box named as the main window.
    ASSERT_TRUE(within(60s, [] { return visibleNamed("Kestrane") >= 2; })) << ReadFile(runtime.file("err"));
    picture("exchange-program-symbols-polyline-refused");
    // What the box says is written to the program's log as well.
    std::string told;
    ASSERT_TRUE(within(10s, [&] {
        told = ReadFile(bootLog());
        return told.find("walls.dxf did not become a symbol") != std::string::npos;
    })) << told;
    EXPECT_NE(
        told.find("The drawing holds the LWPOLYLINE at line 6 (handle 2F, layer Walls) of 40,000 points; "
                  "the DXF reader takes at most 32,768 points in one polyline."),
        std::string::npos)
        << told;
    std::string box;
    std::istringstream ids(run("xdotool search --onlyvisible --name '^Kestrane$'").out);
    for (std::string id; ids >> id;)
        if (id != window)
            box = id;
    ASSERT_FALSE(box.empty());
    ASSERT_TRUE(run("xdotool windowfocus --sync " + box + " key --clearmodifiers Return").ok);
    ASSERT_TRUE(within(10s, [] { return visibleNamed("Kestrane") < 2; }));
    EXPECT_FALSE(fs::exists(symbolsFolder() + "/walls.kssym"));
    // The program runs on: its menus still open.
    ASSERT_TRUE(clickMenu(kFileTitle));
    ASSERT_TRUE(key("Escape"));
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ExchangeProgramOnScreen, TheLibraryGoesOutAndComesBackThroughItsFileDialogs)
{
    writeLibrary({"Dimmer 2k", "Dimmer 5k"});
    start();
    ASSERT_TRUE(within(20s, [&] { return showMade(); })) << ReadFile(bootLog());
    ASSERT_TRUE(clickMenu(kFileTitle));
    ASSERT_TRUE(key(kExportMenu));
    picture("exchange-program-export-menu");
    ASSERT_TRUE(closeMenus());

    const std::string text = shows.file("library.txt");
    fileDialogPicture = "exchange-program-export-library-dialog";
    ASSERT_TRUE(fileDialog(kExportMenu, {text})) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return fs::exists(text) && fs::file_size(text) > 0; })) << text;
    const std::string written = ReadFile(text);
    EXPECT_NE(written.find("Dimmer 2k"), std::string::npos) << written;
    EXPECT_NE(written.find("Dimmer 5k"), std::string::npos) << written;

    // Read back into the library that holds them: nothing changes, and nothing is said. The import runs
    // before the program takes the next click: once the File menu opens again, a box it had to show would
    // stand (and would have kept the menu from opening).
    const std::ptrdiff_t boxesBefore = visibleNamed("Kestrane");
    fileDialogPicture = "exchange-program-import-library-dialog";
    ASSERT_TRUE(fileDialog(std::string(kImportMenu) + " Down", {text})) << ReadFile(bootLog());
    EXPECT_TRUE(clickMenu(kFileTitle));
    EXPECT_EQ(visibleNamed("Kestrane"), boxesBefore);
    EXPECT_TRUE(closeMenus());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// File, Import, Fixtures... and Strand Fixtures...: the types they bring are the user's library from then
// on, found again when the program is started anew (they lived only until the program ended).
TEST_F(ExchangeProgramOnScreen, ImportedFixtureTypesAreThereAfterTheProgramStartsAgain)
{
    writeLibrary({"Dimmer 2k"});
    const std::string text = shows.file("profiles.txt");
    const std::string strand = shows.file("movers.lib");
    WriteFile(text, "[\r\nName = Profile 750\r\nCat = Profiles\r\n]\r\n");
    WriteFile(strand, "[Fixture][Mover A]\r\n1,0,0,0,0,0\r\n3,0,0,0,0,0\r\nEnd\r\n");
    start();
    ASSERT_TRUE(within(20s, [&] { return showMade(); })) << ReadFile(bootLog());
    fileDialogPicture = "exchange-program-import-fixtures-dialog";
    ASSERT_TRUE(fileDialog(std::string(kImportMenu) + " Down", {text})) << ReadFile(bootLog());
    fileDialogPicture = "exchange-program-import-strand-dialog";
    ASSERT_TRUE(fileDialog(std::string(kImportMenu) + " Down Down", {strand})) << ReadFile(bootLog());
    const std::vector<std::string> all{"Dimmer 2k", "Profile 750", "Mover A"};
    // Each import is written to the user's library as it ends, as the library dialog's changes are.
    std::vector<std::string> kept;
    EXPECT_TRUE(within(20s, [&] { return (kept = readLibrary(userLibrary())) == all; }))
        << testing::PrintToString(kept);
    program->Signal(SIGTERM);
    ASSERT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    EXPECT_EQ(readLibrary(userLibrary()), all);

    // Started again, the program's library holds them: its export lists them.
    start();
    ASSERT_TRUE(within(20s, [&] { return showMade(); })) << ReadFile(bootLog());
    const std::string exported = shows.file("exported.txt");
    fileDialogPicture = "exchange-program-export-after-restart-dialog";
    ASSERT_TRUE(fileDialog(kExportMenu, {exported})) << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return fs::exists(exported) && fs::file_size(exported) > 0; })) << exported;
    const std::string written = ReadFile(exported);
    for (const std::string &name : all)
        EXPECT_NE(written.find("Name = " + name + "\r\n"), std::string::npos) << name << "\n" << written;
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ExchangeProgramOnScreen, ThePasswordShowsAsDotsCancelUploadsNothingAndOkTellsTheFailure)
{
    {
        // The database's settings point at a port of this machine where nothing listens.
        const ConfigHome home(runtime.file("config"));
        FixtureDatabaseSettings settings;
        settings.port = 9;
        ASSERT_TRUE(settings.Store());
    }
    start();
    ASSERT_TRUE(within(20s, [&] { return showMade(); })) << ReadFile(bootLog());
    const std::string cloud = std::string(kExportMenu) + " Down Down Return";
    struct Case
    {
        const char *name;
        // A key, or else a click at that point of the dialog.
        const char *finish;
        QPoint button;
        bool told;
    };
    // Cancel by its key; OK by a click on the button.
    const Case cases[] = {{"Cancel", "Escape", {}, false}, {"OK", "", {170, 76}, true}};
    for (const Case &c : cases)
    {
        bool asked = false;
        for (int attempt = 0; attempt < 3 && !asked; ++attempt)
        {
            ASSERT_TRUE(clickMenu(kFileTitle));
            ASSERT_TRUE(key(cloud));
            asked = windowShows("Fixture Library To Cloud", 100);
            if (!asked)
                closeMenus();
        }
        ASSERT_TRUE(asked) << c.name << "\n" << ReadFile(bootLog());
        const QRect dialog = windowRect("Fixture Library To Cloud");
        run("xdotool windowfocus --sync $(xdotool search --onlyvisible --name '^Fixture Library To Cloud' | "
            "head -1)");
        ASSERT_TRUE(type("s3cret-pw"));
        // The field shows a dot for each character: dark marks, and no text a reader could take.
        const QRect field(dialog.left() + 15, dialog.top() + 40, 150, 20);
        EXPECT_TRUE(within(20s, [&] { return DarkPixels(screen(), field) > 20; })) << c.name;
        if (c.told)
            picture("exchange-program-password");
        if (*c.finish)
        {
            ASSERT_TRUE(focusedKey(c.finish));
        }
        else
            ASSERT_TRUE(run("xdotool mousemove " + std::to_string(dialog.left() + c.button.x()) + " " +
                            std::to_string(dialog.top() + c.button.y()) + " click 1")
                            .ok);
        // A told failure is a message box named as the main window; Cancel tells nothing once the dialog
        // has gone and the program has read the click.
        bool told = false;
        if (c.told)
            told = within(30s, [] { return visibleNamed("Kestrane") >= 2; });
        else
        {
            EXPECT_TRUE(within(20s, [] { return !windowShows("Fixture Library To Cloud", 1); })) << c.name;
            settle();
            told = visibleNamed("Kestrane") >= 2;
        }
        EXPECT_EQ(told, c.told) << c.name;
        if (told)
        {
            picture("exchange-program-upload-failed");
            EXPECT_FALSE(windowShows("Fixture Library To Cloud", 1)) << c.name;
            // The box's OK button, in its lower right corner.
            std::istringstream ids(run("xdotool search --onlyvisible --name '^Kestrane$'").out);
            for (std::string id; ids >> id;)
                if (id != window)
                {
                    std::istringstream shell(run("xdotool getwindowgeometry --shell " + id).out);
                    std::map<std::string, int> box;
                    for (std::string line; std::getline(shell, line);)
                        if (const auto eq = line.find('='); eq != std::string::npos)
                            box[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
                    run("xdotool mousemove " + std::to_string(box["X"] + box["WIDTH"] - 45) + " " +
                        std::to_string(box["Y"] + box["HEIGHT"] - 20) + " click 1");
                }
            ASSERT_TRUE(within(20s, [] { return visibleNamed("Kestrane") < 2; }));
        }
        ASSERT_TRUE(within(20s, [] { return !windowShows("Fixture Library To Cloud", 1); })) << c.name;
    }
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

TEST_F(ExchangeProgramOnScreen, TheFixturesTabsMenuOpensTheReportsDialogAndPrintPreviewShowsTheList)
{
    const std::string path = shows.file("lights.ksshow");
    writeShow(path, 4, true, {});
    ASSERT_NO_FATAL_FAILURE(startOnTheFixturesTabWithoutAPrinter(path));
    // The menu bar now holds the view's own menu: "Sort" (its keys in a menu of their own), then
    // "Reports...". A menu bar still being rebuilt when the click comes opens another menu: the menu is
    // closed and the click tried again.
    bool reports = false;
    for (int attempt = 0; attempt < 3 && !reports; ++attempt)
    {
        ASSERT_TRUE(clickMenu(kFixturesMenuTitle));
        if (attempt == 0)
        {
            // The sort keys shown, then Reports below Sort.
            ASSERT_TRUE(key("Down Right"));
            picture("exchange-program-fixtures-menu");
            ASSERT_TRUE(key("Left Down Return"));
        }
        else
            ASSERT_TRUE(key("Down Down Return"));
        reports = windowShows("Reports", 100);
        if (!reports)
            closeMenus();
    }
    ASSERT_TRUE(reports) << ReadFile(bootLog());
    picture("exchange-program-reports-dialog");
    ASSERT_TRUE(focusedKey("Escape"));
    ASSERT_TRUE(within(20s, [] { return !windowShows("Reports", 1); }));

    // File, Print Preview (five up from the menu's foot): the preview takes the main window's place.
    bool previewed = false;
    for (int attempt = 0; attempt < 3 && !previewed; ++attempt)
    {
        ASSERT_TRUE(clickMenu(kFileTitle));
        if (attempt == 0)
            picture("exchange-program-fixtures-file-menu");
        ASSERT_TRUE(key("Up Up Up Up Up Return"));
        previewed = windowShows("Print Preview", 100);
        if (!previewed)
            closeMenus();
    }
    ASSERT_TRUE(previewed) << ReadFile(bootLog());
    picture("exchange-program-fixtures-preview");
    // Its "Close", the fifth button along its top, gives the main window back.
    const QRect preview = windowRect("Print Preview");
    ASSERT_TRUE(run("xdotool mousemove " + std::to_string(preview.left() + 379) + " " +
                    std::to_string(preview.top() + 15) + " click 1")
                    .ok);
    ASSERT_TRUE(within(20s, [] { return !windowShows("Print Preview", 1); }));
    settle();

    // File, Print Setup... (four up): the printing service's dialog, accepted as it comes, chooses the PDF
    // file in the home folder.
    bool setUp = false;
    const std::vector<std::string> windowsBefore = visibleIds();
    for (int attempt = 0; attempt < 3 && !setUp; ++attempt)
    {
        ASSERT_TRUE(clickMenu(kFileTitle));
        ASSERT_TRUE(key("Up Up Up Up Return"));
        setUp = within(20s, [&] { return visibleIds().size() > windowsBefore.size(); });
        if (!setUp)
            closeMenus();
    }
    ASSERT_TRUE(setUp) << ReadFile(bootLog());
    picture("exchange-program-print-setup");
    for (const std::string &id : visibleIds())
        if (std::find(windowsBefore.begin(), windowsBefore.end(), id) == windowsBefore.end())
            run("xdotool windowfocus --sync " + id);
    ASSERT_TRUE(focusedKey("Return"));
    ASSERT_TRUE(within(20s, [&] { return visibleIds().size() <= windowsBefore.size(); }));

    // File, Print Fixtures (six up) prints the list there; pdftotext finds its title and rows.
    const auto printed = [&] {
        for (const auto &entry : fs::directory_iterator(runtime.path()))
            if (entry.path().extension() == ".pdf" && fs::file_size(entry.path()) > 0)
                return entry.path().string();
        return std::string();
    };
    ASSERT_TRUE(printed().empty());
    ASSERT_TRUE(clickMenu(kFileTitle));
    ASSERT_TRUE(key("Up Up Up Up Up Up"));
    ASSERT_TRUE(chooseUntilMenusGone("Return"));
    ASSERT_TRUE(within(20s, [&] { return !printed().empty(); })) << ReadFile(bootLog());
    // The file is whole once pdftotext reads it.
    Ran text;
    EXPECT_TRUE(within(20s, [&] {
        text = run("pdftotext -layout '" + printed() + "' -");
        return text.ok && text.out.find("Fixtures") != std::string::npos;
    })) << text.out;
    // One row for each of the show's four lights, as the grid shows them: its name, its channel and, last,
    // its dimmer as universe:number.
    std::vector<std::string> rows;
    std::istringstream lines(text.out);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string name;
        int channel = 0;
        std::string word;
        std::string dimmer;
        if (words >> name >> channel && name == "Dimmer")
        {
            while (words >> word)
                dimmer = word;
            rows.push_back(std::to_string(channel) + " " + dimmer);
        }
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"1 1:1", "2 1:2", "3 1:3", "4 1:4"})) << text.out;
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Without a print queue, the first File, Print Fixtures of the program, with no visit to File, Print
// Setup... before it: the job once could not begin ("'NO TITLE' not printed. The print job cannot begin.")
// until the setup dialog had named a file. The list is printed into print.pdf in the home folder.
TEST_F(ExchangeProgramOnScreen, TheFirstPrintWithoutAPrintQueueGoesToThePdfFileInTheHomeFolder)
{
    const std::string path = shows.file("first-print.ksshow");
    writeShow(path, 2, true, {});
    ASSERT_NO_FATAL_FAILURE(startOnTheFixturesTabWithoutAPrinter(path));
    const std::string printed = runtime.file("print.pdf");
    ASSERT_FALSE(fs::exists(printed));
    // File, Print Fixtures (six up from the menu's foot).
    ASSERT_TRUE(clickMenu(kFileTitle));
    picture("exchange-program-first-print-menu");
    ASSERT_TRUE(key("Up Up Up Up Up Up"));
    ASSERT_TRUE(chooseUntilMenusGone("Return"));
    Ran text;
    EXPECT_TRUE(within(30s, [&] {
        text = fs::exists(printed) ? run("pdftotext -layout '" + printed + "' -") : Ran{};
        return text.ok && text.out.find("Dimmer") != std::string::npos;
    })) << ReadFile(bootLog());
    EXPECT_EQ(visibleNamed("Print Error"), 0) << "no job refused";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Without a print queue a print never replaces a file: with a print.pdf of the user's in the home folder,
// File, Print Fixtures twice writes print-2.pdf and then print-3.pdf, each time telling the user in a box
// titled "Printed" (its picture is left in the artifacts) once the "Printing" progress box has gone, and the
// user's file keeps every byte.
TEST_F(ExchangeProgramOnScreen, PrintsWithoutAPrintQueueTakeTheFirstFreeNameAndSayWhichAndReplaceNoFile)
{
    const std::string path = shows.file("two-prints.ksshow");
    writeShow(path, 2, true, {});
    const std::string users = runtime.file("print.pdf");
    const std::string kept = "%PDF-1.4\n% the user's own file, not a printout\n";
    {
        std::ofstream file(users, std::ios::binary);
        file << kept;
    }
    ASSERT_NO_FATAL_FAILURE(startOnTheFixturesTabWithoutAPrinter(path));
    for (const char *name : {"print-2.pdf", "print-3.pdf"})
    {
        const std::string printed = runtime.file(name);
        ASSERT_FALSE(fs::exists(printed)) << name;
        // File, Print Fixtures (six up from the menu's foot).
        ASSERT_TRUE(clickMenu(kFileTitle)) << name;
        ASSERT_TRUE(key("Up Up Up Up Up Up")) << name;
        // Return again only while neither the printout nor the box has come: a Return more would answer the
        // box.
        ASSERT_TRUE(sendUntil([&] { return fs::exists(printed) || visibleNamed("Printed") > 0; },
                              [&] {
                                  settle();
                                  return key("Return");
                              }))
            << name;
        ASSERT_TRUE(within(30s, [] { return visibleNamed("Printed") == 1; })) << name << ReadFile(bootLog());
        // The job is done: its progress box went before the box that tells where it went.
        EXPECT_EQ(visibleNamed("Printing"), 0) << name;
        picture(std::string("exchange-program-printed-") + name);
        Ran text;
        EXPECT_TRUE(within(30s, [&] {
            text = fs::exists(printed) ? run("pdftotext -layout '" + printed + "' -") : Ran{};
            return text.ok && text.out.find("Dimmer") != std::string::npos;
        })) << name;
        ASSERT_TRUE(keysUntilGone("Printed", "Return")) << name;
        EXPECT_EQ(ReadFile(users), kept) << "the user's print.pdf after " << name;
    }
    EXPECT_EQ(visibleNamed("Print Error"), 0) << "no job refused";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Without a print queue, File, Print Setup... given print.pdf in the home folder, which holds a file of the
// user's: the dialog asks whether to replace it, and after Yes that file is the printer's. File, Print
// Fixtures then writes the list there (and no numbered file beside it), and a box titled "Printed" tells the
// user (its picture is left in the artifacts; its words are the printer's own test's).
TEST_F(ExchangeProgramOnScreen, APdfFileChosenInPrintSetupAndAgreedToBeReplacedIsTheFileWritten)
{
    const std::string path = shows.file("chosen-print.ksshow");
    writeShow(path, 2, true, {});
    const std::string chosen = runtime.file("print.pdf");
    WriteFile(chosen, "%PDF-1.4\n% the user's own file, agreed to be replaced\n");
    ASSERT_NO_FATAL_FAILURE(startOnTheFixturesTabWithoutAPrinter(path));

    // File, Print Setup... (four up from the menu's foot): the dialog shows the home folder's print.pdf.
    bool setUp = false;
    for (int attempt = 0; attempt < 3 && !setUp; ++attempt)
    {
        ASSERT_TRUE(clickMenu(kFileTitle));
        ASSERT_TRUE(key("Up Up Up Up Return"));
        setUp = windowShows("Print Setup", 200);
        if (!setUp)
            closeMenus();
    }
    ASSERT_TRUE(setUp) << ReadFile(bootLog());
    picture("exchange-program-print-setup-chosen-file");
    const auto named = [] {
        std::vector<std::string> found;
        std::istringstream lines(run("xdotool search --onlyvisible --name '^Print Setup$'").out);
        for (std::string id; lines >> id;)
            found.push_back(id);
        return found;
    };
    const std::vector<std::string> dialog = named();
    ASSERT_EQ(dialog.size(), 1u);
    // Its OK button (Return) asks whether to replace the file, in a box of the dialog's name; Y is Yes.
    ASSERT_TRUE(sendUntil([] { return visibleNamed("Print Setup") == 2; },
                          [&] {
                              run("xdotool windowfocus --sync " + dialog.front());
                              settle();
                              return focusedKey("Return");
                          }))
        << ReadFile(bootLog());
    picture("exchange-program-print-setup-replace-question");
    std::string question;
    for (const std::string &id : named())
        if (id != dialog.front())
            question = id;
    ASSERT_FALSE(question.empty());
    ASSERT_TRUE(sendUntil([] { return visibleNamed("Print Setup") == 0; },
                          [&] {
                              run("xdotool windowfocus --sync " + question);
                              settle();
                              return focusedKey("y");
                          }))
        << ReadFile(bootLog());

    ASSERT_TRUE(printFixturesToTheFile()) << ReadFile(bootLog());
    ASSERT_TRUE(within(30s, [] { return visibleNamed("Printed") == 1; })) << ReadFile(bootLog());
    picture("exchange-program-printed-chosen-file");
    Ran text;
    EXPECT_TRUE(within(30s, [&] {
        text = run("pdftotext -layout '" + chosen + "' -");
        return text.ok && text.out.find("Dimmer") != std::string::npos;
    })) << text.out;
    EXPECT_FALSE(fs::exists(runtime.file("print-2.pdf")));
    ASSERT_TRUE(keysUntilGone("Printed", "Return"));
    EXPECT_EQ(visibleNamed("Print Error"), 0) << "no job refused";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Where the highest text of a PDF file's first page begins, in points from the paper's top (the header of a
// printout); -1 when the page holds no text.
double TopOfTheText(const std::string &file)
{
    const Ran boxes = run("pdftotext -f 1 -l 1 -bbox '" + file + "' -");
    double top = -1;
    for (std::size_t at = boxes.out.find("<word "); at != std::string::npos;
         at = boxes.out.find("<word ", at + 1))
    {
        const std::size_t y = boxes.out.find("yMin=\"", at);
        if (y == std::string::npos)
            break;
        const double word = std::atof(boxes.out.c_str() + y + 6);
        top = top < 0 ? word : std::min(top, word);
    }
    return top;
}

// With a print scheduler of the test's own holding a Letter queue (the default) and an A4 queue: a top margin
// of 40 mm typed in File, Page Setup... (its other margins left at nothing, inside the edge the queues'
// printer cannot print on: 18 pt at the sides, 36 pt at the top and foot) and the dialog left with Return is
// shown there again, and kept when the dialog is left by Tab and Return; File, Print Fixtures then prints the
// list with its header 40 mm below the paper's top, on the Letter queue, on the A4 queue chosen in File,
// Print Setup... (where Page Setup shows the margin too) and into a PDF file chosen there, as a file lays it
// out. On a queue, Page Setup gave back the printer's unprintable edge for the margins and showed nothing,
// and a margin was printed as far again below that edge.
TEST_F(ExchangeProgramOnScreen, PageSetupMarginsAreKeptShownAgainAndPrintedOnEachQueueAndOnAFile)
{
    ASSERT_TRUE(HaveCupsScheduler()) << "the CUPS scheduler (cups-daemon) is not installed";
    PrintQueue queues("Letter", "A4");
    ASSERT_NO_FATAL_FAILURE(startOnTheFixturesTabWithQueues(queues, "margins.ksshow"));

    // The top margin's box, the third stop from the paper that the dialog opens on (the unit and the
    // orientation before it).
    const auto toTheTopMargin = [&] { return focusedKey("Tab Tab Tab"); };
    // 40 mm in points, and what the header's text may stand below its band's top.
    constexpr double kMargin = 40 / 25.4 * 72;
    constexpr double kWithin = 4;

    ASSERT_TRUE(pageSetup()) << ReadFile(bootLog());
    ASSERT_TRUE(toTheTopMargin());
    ASSERT_TRUE(typeChecked("40"));
    picture("exchange-program-page-setup-margin-typed");
    ASSERT_TRUE(keysUntilGone("Page Setup", "Return"));
    ASSERT_TRUE(pageSetup());
    ASSERT_TRUE(toTheTopMargin());
    EXPECT_TRUE(fieldHolds("40.00")) << "Page Setup opened again on the Letter queue";
    picture("exchange-program-page-setup-margin-shown");
    ASSERT_TRUE(keysUntilGone("Page Setup", "Tab Return"));

    struct Printed
    {
        const char *where;
        std::string document;
        std::string queue;
        std::string media;
    };
    std::vector<Printed> printed;
    const auto printOnTheQueue = [&](const char *where, const char *queue) {
        const PrintQueue::Job job = printFixturesOnTheQueue(queues, where);
        printed.push_back({where, job.document, queueOf(job), attributeOf(job, "media")});
        EXPECT_EQ(printed.back().queue, queue) << where;
    };
    printOnTheQueue("the Letter queue", PrintQueue::kQueueName);
    EXPECT_EQ(printed.back().media, "Letter");

    // File, Print Setup... (four up): the A4 queue, listed after the default one, chosen in its printer box.
    ASSERT_TRUE(printSetup()) << ReadFile(bootLog());
    ASSERT_TRUE(focusedKey("Down"));
    picture("exchange-program-print-setup-second-queue");
    ASSERT_TRUE(keysUntilGone("Print Setup", "Return"));
    ASSERT_TRUE(pageSetup());
    ASSERT_TRUE(toTheTopMargin());
    EXPECT_TRUE(fieldHolds("40.00")) << "Page Setup on the A4 queue";
    ASSERT_TRUE(keysUntilGone("Page Setup", "Escape"));
    printOnTheQueue("the A4 queue", PrintQueue::kSecondQueueName);
    // The paper is the page setup's (the Letter queue's, shown and left with OK in Page Setup): another queue
    // chosen does not change it.
    EXPECT_EQ(printed.back().media, "Letter");

    // Print Setup again: the file, the last of its printers, under the name the dialog proposes.
    ASSERT_TRUE(printSetup());
    ASSERT_TRUE(focusedKey("End"));
    picture("exchange-program-print-setup-file");
    ASSERT_TRUE(keysUntilGone("Print Setup", "Return"));
    const auto pdfFile = [&] {
        for (const auto &entry : fs::directory_iterator(runtime.path()))
            if (entry.path().extension() == ".pdf" && fs::file_size(entry.path()) > 0)
                return entry.path().string();
        return std::string();
    };
    ASSERT_TRUE(pdfFile().empty());
    const std::size_t jobs = queues.Jobs().size();
    ASSERT_TRUE(printFixturesToTheFile()) << ReadFile(bootLog());
    ASSERT_TRUE(keysUntilGone("Printed", "Return"));
    ASSERT_FALSE(pdfFile().empty());
    printed.push_back({"the file", pdfFile(), "", ""});
    EXPECT_EQ(queues.Jobs().size(), jobs) << "the file's print went to a queue";

    for (const Printed &p : printed)
    {
        double top = -1;
        // The document is whole once it reads.
        EXPECT_TRUE(within(20s, [&] { return (top = TopOfTheText(p.document)) >= 0; })) << p.where;
        EXPECT_GE(top, kMargin - 0.5) << p.where << ": the header stands above the 40 mm margin";
        EXPECT_LE(top, kMargin + kWithin) << p.where << ": the header stands below its place at the margin";
    }
    EXPECT_EQ(visibleNamed("Print Error"), 0) << "no job refused";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// With a print scheduler of the test's own holding a Letter queue (the default) and an A4 queue: A4 chosen in
// File, Page Setup... on the Letter queue stays the page setup's paper through File, Print Setup... left with
// OK and nothing changed, its printer's Properties never opened or opened and left with OK: each next job is
// on A4, and Page Setup, opened again and left with OK, shows it (its OK takes the paper it shows). A paper
// changed in the Properties (US Letter) is the page setup's and the job's. The same the other way round on
// the A4 queue chosen in Print Setup, where the page setup's US Letter stays until A4 is chosen in the
// Properties. Qt's dialog made the Properties afresh on the queue's default paper, which the page setup took.
TEST_F(ExchangeProgramOnScreen, PageSetupsPaperIsKeptThroughPrintSetupUntilChangedInTheProperties)
{
    ASSERT_TRUE(HaveCupsScheduler()) << "the CUPS scheduler (cups-daemon) is not installed";
    PrintQueue queues("Letter", "A4");
    ASSERT_NO_FATAL_FAILURE(startOnTheFixturesTabWithQueues(queues, "paper.ksshow"));

    const auto printedOn = [&](const std::string &where, const char *queue, const char *media) {
        const PrintQueue::Job job = printFixturesOnTheQueue(queues, where);
        EXPECT_EQ(queueOf(job), queue) << where;
        EXPECT_EQ(attributeOf(job, "media"), media) << where;
    };
    // Page Setup opened and left with OK: what it showed is the page setup's paper.
    const auto pageSetupLeftWithOk = [&](const std::string &where) {
        ASSERT_TRUE(pageSetup()) << where << ReadFile(bootLog());
        picture("exchange-program-paper-page-setup");
        ASSERT_TRUE(keysUntilGone("Page Setup", "Return")) << where;
    };
    // Print Setup left with OK; before that, with properties, its printer's Properties opened (the stop after
    // the printer box, which has the keyboard as the dialog opens), the paper keys typed (the paper box is
    // the stop after the one they open on) and left with OK.
    const auto printSetupLeftWithOk = [&](const std::string &where, bool properties, const char *paperKeys) {
        ASSERT_TRUE(printSetup()) << where << ReadFile(bootLog());
        if (properties)
        {
            ASSERT_TRUE(sendUntil([] { return visibleNamed("Printer Properties") > 0; },
                                  [&] { return focusedKey("Tab space"); }))
                << where;
            focusWindow("Printer Properties");
            ASSERT_TRUE(settle());
            if (paperKeys)
                ASSERT_TRUE(focusedKey(paperKeys)) << where;
            picture(paperKeys ? "exchange-program-paper-properties-changed"
                              : "exchange-program-paper-properties");
            ASSERT_TRUE(keysUntilGone("Printer Properties", "Return")) << where;
            // Back to the printer box: Return on the Properties button would open them again.
            focusWindow("Print Setup");
            ASSERT_TRUE(settle() && focusedKey("shift+Tab")) << where;
        }
        ASSERT_TRUE(keysUntilGone("Print Setup", "Return")) << where;
    };

    // Each round starts on a paper other than its queue's: A4 chosen in Page Setup on the Letter queue (its
    // paper box has the keyboard as it opens), then the A4 queue chosen in Print Setup (its printer box has
    // it) on the page setup's US Letter. The paper is kept through each dialog left with OK until another is
    // chosen in the Properties (the keys typed into their paper box), and Page Setup shows that one.
    struct Round
    {
        const char *queue;
        const char *dialog;
        const char *enterKeys;
        const char *kept;
        const char *changeKeys;
        const char *changed;
    };
    const Round rounds[] = {
        {PrintQueue::kQueueName, "Page Setup", "a", "A4", "Tab u", "Letter"},
        {PrintQueue::kSecondQueueName, "Print Setup", "Down", "Letter", "Tab a", "A4"},
    };
    for (const Round &r : rounds)
    {
        const std::string on = std::string(" on ") + r.queue;
        ASSERT_TRUE(r.dialog == std::string("Page Setup") ? pageSetup() : printSetup())
            << ReadFile(bootLog());
        ASSERT_TRUE(focusedKey(r.enterKeys));
        ASSERT_TRUE(keysUntilGone(r.dialog, "Return"));
        printedOn(r.dialog + on, r.queue, r.kept);
        ASSERT_NO_FATAL_FAILURE(printSetupLeftWithOk("Print Setup left with OK" + on, false, nullptr));
        printedOn("after Print Setup left with OK" + on, r.queue, r.kept);
        ASSERT_NO_FATAL_FAILURE(pageSetupLeftWithOk("Page Setup" + on));
        printedOn("after Page Setup" + on, r.queue, r.kept);
        ASSERT_NO_FATAL_FAILURE(printSetupLeftWithOk("the Properties left with OK" + on, true, nullptr));
        printedOn("after the Properties left with OK" + on, r.queue, r.kept);
        ASSERT_NO_FATAL_FAILURE(
            printSetupLeftWithOk("another paper in the Properties" + on, true, r.changeKeys));
        printedOn("after another paper in the Properties" + on, r.queue, r.changed);
        ASSERT_NO_FATAL_FAILURE(pageSetupLeftWithOk("Page Setup after another paper" + on));
        printedOn("after Page Setup on another paper" + on, r.queue, r.changed);
    }

    EXPECT_EQ(visibleNamed("Print Error"), 0) << "no job refused";
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace exchange_program
