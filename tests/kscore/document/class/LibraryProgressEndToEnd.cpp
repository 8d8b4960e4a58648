// The fixture library's long work in the running program on the X server of the test run, with a library of
// tens of thousands of types, driven with xdotool as a user drives it: the first use of the library (Setup,
// Fixture Library...) shows a progress box named for the work while the types are taken, a box that repaints
// as the work goes and stands alone (the menu that started the work has gone); once it goes the dialog lists
// the types and takes the keys typed. Keeping a change to the library shows its own box, and the file holds
// the change. Pictures are left in build/artifacts/ under library-progress-*.png.

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include "kscore/document/class/KestraneDocumentClass.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace library_progress {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

class LibraryProgressEndToEnd : public LibraryOnScreen
{
protected:
    // Enough types that taking them holds the program's window for seconds in a build for tests, so the
    // box is surely seen; Maker 0 to Maker 99, the first group of the dialog "Type 0", "Type 100" and so on.
    static constexpr int kTypes = 30000;
    static constexpr const char *kReading = KestraneDocumentClass::kReadingLibraryCaption;
    static constexpr const char *kSaving = KestraneDocumentClass::kSavingLibraryCaption;

    void writeLargeLibrary()
    {
        std::vector<std::string> names;
        std::vector<std::string> makers;
        for (int i = 0; i < kTypes; ++i)
        {
            names.push_back("Type " + std::to_string(i));
            makers.push_back("Maker " + std::to_string(i % 100));
        }
        writeLibrary(names, makers);
    }

    // How much of the program's heap the kernel keeps marked for huge pages ("hg"), in bytes.
    std::size_t heapAdvisedForHugePages() const
    {
        std::istringstream maps(ReadFile("/proc/" + std::to_string(program->Pid()) + "/smaps"));
        bool inHeap = false;
        std::size_t size = 0;
        std::size_t advised = 0;
        for (std::string line; std::getline(maps, line);)
        {
            if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                line.find('-') < line.find(' '))
                inHeap = line.ends_with("[heap]");
            else if (inHeap && line.starts_with("Size:"))
                size = std::stoull(line.substr(5)) * 1024;
            else if (inHeap && line.starts_with("VmFlags:") && (line + " ").find(" hg ") != std::string::npos)
                advised += size;
        }
        return advised;
    }

    // Polls the X server until the window of that exact title shows; where it stands then (empty when it
    // did not show within the time).
    static QRect awaitWindow(const std::string &title, std::chrono::milliseconds limit)
    {
        QRect place;
        within(limit, [&] { return !(place = windowRect(title)).isEmpty() && visibleNamed(title) > 0; });
        return place;
    }
};

// Setup, Fixture Library... on a library not used since the start: the types are taken then, under a box
// "Reading the Fixture Library" that shows within moments of the choice, repaints as the types come in, and
// stands alone over the program (the Setup menu has gone). Once the box goes, the dialog is there with the
// types, and a key typed reaches it (Alt+N asks for a new type's kind). Nothing changed: the library's file
// stays as it was.
TEST_F(LibraryProgressEndToEnd,
       TheFirstOpenOfTheLibraryShowsTheBoxWhileTheTypesAreTakenThenTheDialogTakesKeys)
{
    writeLargeLibrary();
    start();
    ASSERT_TRUE(within(60s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
        << ReadFile(bootLog());
    ASSERT_TRUE(within(20s, [&] { return fs::exists(userLibrary()); }));
    const std::string written = ReadFile(userLibrary());
    // At the start no more of the heap asks for huge pages than the library file's bytes read whole.
    const std::size_t fileSize = fs::file_size(userLibrary());
    EXPECT_LE(heapAdvisedForHugePages(), fileSize);

    // Setup, then Fixture Library... chosen with the keys; the program is not waited for after the Return, as
    // it holds its window from then on until the types are taken.
    ASSERT_TRUE(clickMenu(kSetupTitle));
    ASSERT_TRUE(run("xdotool key Down Down Return").ok);
    const QRect box = awaitWindow(kReading, 30s);
    ASSERT_FALSE(box.isEmpty()) << "no progress box\n" << ReadFile(bootLog());
    // The menu is no longer shown: the box is the one window more than before the menu opened.
    EXPECT_EQ(visibleWindows(), windowsBeforeMenu + 1);
    EXPECT_EQ(visibleNamed("Fixture Library"), 0) << "the dialog shows before the types are taken";
    // The box repaints while the work goes on: its gauge grows. And the program answers the window system
    // meanwhile, as a program that does not hang.
    const QImage first = screen().copy(box);
    picture("library-progress-reading");
    EXPECT_TRUE(within(60s, [&] { return visibleNamed(kReading) == 0 || screen().copy(box) != first; }));
    EXPECT_GT(visibleNamed(kReading), 0) << "the box did not repaint before it went";
    for (int k = 0; k < 3 && visibleNamed(kReading) > 0; ++k)
        EXPECT_TRUE(settle(5s)) << "the program did not answer while the box stood";

    // The box goes with the work, and the dialog lists the types.
    ASSERT_TRUE(within(120s, [&] { return visibleNamed(kReading) == 0; })) << ReadFile(bootLog());
    const QRect library = settled("Fixture Library");
    ASSERT_FALSE(library.isEmpty()) << ReadFile(bootLog());
    EXPECT_TRUE(groupListsAType(library, 0));
    // The types' memory was taken in huge pages, where the system gives them to memory that asks (a system
    // that gives them to all memory needs no asking; a sanitizer's heap is not the C library's).
    // The types hold many times the bytes of their file: the heap they were made in asks for huge pages.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    EXPECT_EQ(heapAdvisedForHugePages(), 0u);
#else
    if (ReadFile("/sys/kernel/mm/transparent_hugepage/enabled").find("[madvise]") != std::string::npos)
        EXPECT_GE(heapAdvisedForHugePages(), 4 * fileSize);
    else
        EXPECT_EQ(heapAdvisedForHugePages(), 0u);
#endif
    picture("library-progress-dialog");
    focusWindow("Fixture Library");
    ASSERT_TRUE(focusedKey("alt+n"));
    EXPECT_TRUE(windowShows("New Fixture Type", 200)) << "the key did not reach the dialog";
    ASSERT_TRUE(keysUntilGone("New Fixture Type", "Escape"));
    EXPECT_EQ(ReadFile(userLibrary()), written) << "the library's file was written with nothing changed";

    // Create Copy from the type list's menu: the change is kept at once, its stream made under a box of
    // its own, and the file then holds the copy beside every type.
    const QRect firstType = kLibraryTypeLine.translated(library.topLeft());
    ASSERT_TRUE(clickAt(library, firstType.center() - library.topLeft()));
    windowsBeforeMenu = visibleWindows();
    ASSERT_TRUE(pointer(firstType.center().x(), firstType.center().y(), "click 3"));
    ASSERT_TRUE(within(10s, [&] { return visibleWindows() > windowsBeforeMenu; })) << "no menu";
    ASSERT_TRUE(run("xdotool key Down Return").ok);
    const QRect saving = awaitWindow(kSaving, 30s);
    EXPECT_FALSE(saving.isEmpty()) << "no progress box while the change was kept\n" << ReadFile(bootLog());
    picture("library-progress-saving");
    ASSERT_TRUE(within(120s, [&] { return visibleNamed(kSaving) == 0; }));
    ASSERT_TRUE(within(60s, [&] { return readLibrary(userLibrary()).size() == kTypes + 1u; }));
    ASSERT_TRUE(clickAt(library, kLibraryClose) && gone("Fixture Library"));
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

// File, Import, Fixtures... of a text file of thousands of types, the library not used since the start: the
// library's types are taken under their box once the file is chosen, the file's types are read under the
// import's box, and the library is kept under the box of its saving; each stands alone over the program (the
// File menu has gone). The file then holds the library's types and the imported ones.
TEST_F(LibraryProgressEndToEnd, AnImportShowsTheBoxesOfTakingTheLibraryReadingTheFileAndKeepingIt)
{
    constexpr int kImported = 8000;
    writeLargeLibrary();
    std::string text;
    for (int i = 0; i < kImported; ++i)
        text += "[\r\nName = Profile " + std::to_string(i) + "\r\nManuf = Maker 7\r\nCat = Profiles\r\n]\r\n";
    const std::string path = shows.file("profiles.txt");
    WriteFile(path, text);
    start();
    ASSERT_TRUE(within(60s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
        << ReadFile(bootLog());

    // File, Import, Fixtures...
    ASSERT_TRUE(fileDialog("Down Down Down Right Down", {path})) << ReadFile(bootLog());
    for (const char *box : {kReading, "Import Fixtures", kSaving})
    {
        SCOPED_TRACE(box);
        const QRect shown = awaitWindow(box, 60s);
        ASSERT_FALSE(shown.isEmpty()) << "no progress box\n" << ReadFile(bootLog());
        // The box is the one window of the program's besides its main window: no menu, no file dialog.
        EXPECT_EQ(visibleWindows(), windowsBeforeMenu + 1);
        picture(std::string("library-progress-import-") + (box == kReading  ? "reading"
                                                           : box == kSaving ? "saving"
                                                                            : "file"));
        ASSERT_TRUE(within(120s, [&] { return visibleNamed(box) == 0; }));
    }
    ASSERT_TRUE(within(60s, [&] { return readLibrary(userLibrary()).size() == kTypes + kImported + 0u; }));
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_EQ(readLibrary(userLibrary()).size(), kTypes + kImported + 0u);
}

// File, Open... of a show, the library not used since the start: reading the show takes the library's types
// (its own join them), under the box, which goes once the show is read.
TEST_F(LibraryProgressEndToEnd, OpeningAShowTakesTheLibraryUnderTheBox)
{
    writeLargeLibrary();
    const std::string path = shows.file("three.ksshow");
    writeShow(path, 3, true, {});
    start();
    ASSERT_TRUE(within(60s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
        << ReadFile(bootLog());

    // File, Open...
    ASSERT_TRUE(fileDialog(2, path)) << ReadFile(bootLog());
    const QRect box = awaitWindow(kReading, 60s);
    ASSERT_FALSE(box.isEmpty()) << "no progress box\n" << ReadFile(bootLog());
    EXPECT_EQ(visibleWindows(), windowsBeforeMenu + 1);
    picture("library-progress-open");
    ASSERT_TRUE(within(120s, [&] { return visibleNamed(kReading) == 0; }));
    // The show's type (its lights' dimmer, of no manufacturer: the first) joined the library, which the
    // program's end keeps.
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    const std::vector<std::string> names = readLibrary(userLibrary());
    ASSERT_EQ(names.size(), kTypes + 1u);
    EXPECT_EQ(names.front(), "Un-named");
}

} // namespace library_progress
