// One file, one show, in the running program on the X server of the test run, driven with xdotool as a user
// drives it. File, Save As... (and Ctrl+S of a new show) onto the file of another open show, under its own
// name or another spelling of it, is refused with the reason and writes nothing; the show keeps its name and
// File, Save goes on writing its own file. A show already open, named again through a symbolic link or
// another spelling of its path (on the command line, in File, Open..., by a later start), is refused as
// already open; a later start's show past the limit of open shows is refused with that reason. A show saved
// under a new name is listed under it in the Window menu at once. File, Export, Fixture Library... and
// RadarAvivez Fixture Library... onto the file of an open show or of the fixture library, under any of its
// names, are refused as Save As is and write nothing, and so is a symbol Edit Light's editor would write onto
// a show opened while the editor was up. What each box says is read as a user copies it (Ctrl+C); pictures of
// each step are left in build/artifacts/ under one-file-*.png.

#include "tests/kscore/document/class/TwoShowsOnScreen.h"

#include "host/SingleInstance.h"
#include "host/ui/ApplicationUI.h"
#include "platform/RegularFile.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace one_file {
using namespace std::chrono_literals;
using namespace program_driver;
namespace fs = std::filesystem;

class OneFileOneShowEndToEnd : public TwoShowsOnScreen
{
protected:
    // File, Save As...: the entry that many steps down the File menu.
    static constexpr int kSaveAsSteps = 7;

    // Whether a box came after the windows named as the main window is were listed, telling the user the
    // text: the program's log keeps what each box tells (as PrintableFileName writes it), written as the box
    // is shown; the text is looked for there until it stands that many times. The box is pictured and closed
    // with Return, as the user closes it.
    bool toldInBox(const std::vector<std::string> &before, const std::string &text, int times,
                   const std::string &pictureName)
    {
        std::string box;
        const bool came = within(60s, [&] {
            for (const std::string &id : namedKestrane())
                if (std::find(before.begin(), before.end(), id) == before.end())
                    box = id;
            return !box.empty();
        });
        picture(pictureName);
        const std::string logged = PrintableFileName(text);
        const bool told = came && within(10s, [&] { return logCount(logged) >= times; });
        return answer(before, "Return") && told;
    }
    // What the program tells of a file it was given and could not open.
    static std::string unopened(const std::string &path, const std::string &reason)
    {
        return path + " could not be opened: " + reason;
    }

    // A later start of the program with the files, which it hands to the running program, while the box that
    // tells the text is awaited (toldInBox, once); whether it was told, and the later start's exit code.
    bool laterStartTold(const std::vector<std::string> &files, const std::string &text,
                        const std::string &name, int &exitCode)
    {
        const std::vector<std::string> before = namedKestrane();
        program_runner::Program later(folder.path(), runtime.path(), files, runtime.file(name + ".err"),
                                      std::getenv("DISPLAY"));
        const bool told = toldInBox(before, text, 1, "one-file-" + name);
        exitCode = later.Wait(60s);
        return told;
    }

    // The line of the program's log that keeps a file refused with the words a box tells (as
    // PrintableFileName writes the file's name), written as the box is shown.
    static std::string refusal(const std::string &path)
    {
        return "Refused file " + PrintableFileName(path) + ": " + ApplicationUIText::AlreadyOpenSaveAs;
    }
    // Whether a box came after the windows named as the main window is were listed, refusing the file: its
    // refusal stands in the log more often than the earlier times. The box is pictured and closed with
    // Return.
    bool refusedInBox(const std::vector<std::string> &before, const std::string &path, int earlier,
                      const std::string &pictureName)
    {
        const std::string logged = refusal(path);
        std::string box;
        const bool came = within(60s, [&] {
            for (const std::string &id : namedKestrane())
                if (std::find(before.begin(), before.end(), id) == before.end())
                    box = id;
            return !box.empty();
        });
        picture(pictureName);
        const bool told = came && within(10s, [&] { return logCount(logged) > earlier; });
        return answer(before, "Return") && told;
    }

    // The width of the Window menu: its widest entry, the longest window's name, sets it. 0 when it did not
    // open.
    int windowMenuWidth()
    {
        const OpenMenu menu = openMenu(kWindowTitle);
        if (menu.id.empty())
            return 0;
        picture("one-file-window-menu");
        closeMenus();
        return menu.place.width();
    }
};

// Save As onto the other show's file (by its own name and through a link to it) is refused, nothing is
// written, and the show in front keeps its own file: its next Save writes its own file, not the other's.
// Ctrl+S of a show never saved asks for a name the same way and is refused the same way.
TEST_F(OneFileOneShowEndToEnd, SaveAsOntoTheFileOfAnotherOpenShowIsRefusedAndWritesNothing)
{
    fs::create_symlink(show("b"), shows.file("b-link.ksshow"));
    startWith({show("a"), show("b")});
    const std::string bBefore = ReadFile(show("b"));
    ASSERT_TRUE(clickShow(0));
    ASSERT_TRUE(recordCue("one-file-a-record"));

    for (const std::string &target : {show("b"), shows.file("b-link.ksshow")})
    {
        const std::vector<std::string> before = namedKestrane();
        fileDialogPicture = "one-file-save-as-dialog";
        ASSERT_TRUE(fileDialog(kSaveAsSteps, target)) << ReadFile(bootLog());
        EXPECT_TRUE(toldInBox(before, target + "\n" + ApplicationUIText::AlreadyOpenSaveAs, 1,
                              "one-file-save-as-refused"))
            << ReadFile(bootLog());
        EXPECT_EQ(ReadFile(show("b")), bBefore) << target;
        EXPECT_TRUE(fs::is_symlink(shows.file("b-link.ksshow")));
    }
    // a is still a's: Ctrl+S writes a, whose one recorded cue it now holds; b is untouched.
    EXPECT_EQ(savedCues(show("a"), "one-file-a-saved"), 1) << ReadFile(bootLog());
    EXPECT_EQ(ReadFile(show("b")), bBefore);
    EXPECT_EQ(cuesIn(show("b")), 0);

    // A new show (Ctrl+N), Ctrl+S: its save dialog, given b's file, is refused the same way.
    ASSERT_TRUE(frameKey("ctrl+n"));
    ASSERT_TRUE(within(30s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
        << ReadFile(bootLog());
    ASSERT_TRUE(recordCue("one-file-new-record"));
    const std::vector<std::string> before = namedKestrane();
    ASSERT_TRUE(fileDialogOpenedBy([&] { return frameKey("ctrl+s"); }, {show("b")})) << ReadFile(bootLog());
    EXPECT_TRUE(toldInBox(before, show("b") + "\n" + ApplicationUIText::AlreadyOpenSaveAs, 2,
                          "one-file-first-save-refused"))
        << ReadFile(bootLog());
    EXPECT_EQ(ReadFile(show("b")), bBefore);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// File, Export, Fixture Library... and RadarAvivez Fixture Library... given the file of an open document (the
// other show's, through a symbolic or a hard link to it, the show's own, the fixture library's) are refused
// with the words Save As uses (a box, and the program's log) and write nothing: the shows and the library
// keep every byte, and the shows open again as they were.
TEST_F(OneFileOneShowEndToEnd, LibraryExportsOntoTheFileOfAnOpenDocumentAreRefusedAndWriteNothing)
{
    // File, Export, and its first entry that is not greyed (Transfer To Vardelle is, without cues).
    const std::string textExport = "Down Down Down Down Right";
    const std::string radarExport = textExport + " Down";
    writeLibrary({"Dimmer 2k"});
    fs::create_symlink(show("b"), shows.file("b-link.txt"));
    fs::create_hard_link(show("b"), shows.file("b-hard.rafixlib"));
    startWith({show("a"), show("b")});
    ASSERT_TRUE(clickShow(0));
    const std::string library = userLibrary();
    ASSERT_TRUE(within(30s, [&] { return fs::exists(library); })) << ReadFile(bootLog());
    std::map<std::string, std::string> kept;
    for (const std::string &path : {show("a"), show("b"), library})
        kept[path] = ReadFile(path);
    struct Case
    {
        const char *what;
        std::string menuKeys;
        std::string target;
    };
    const Case cases[] = {
        {"the text export onto the other show's file", textExport, show("b")},
        {"the text export through a link to it", textExport, shows.file("b-link.txt")},
        {"the text export onto the show's own file", textExport, show("a")},
        {"the RadarAvivez export through a hard link to the other show's file", radarExport,
         shows.file("b-hard.rafixlib")},
        {"the RadarAvivez export onto the fixture library's file", radarExport, library},
    };
    for (const Case &c : cases)
    {
        const std::vector<std::string> before = namedKestrane();
        const int earlier = logCount(refusal(c.target));
        fileDialogPicture = "one-file-export-dialog";
        ASSERT_TRUE(fileDialog(c.menuKeys, {c.target})) << c.what << "\n" << ReadFile(bootLog());
        EXPECT_TRUE(refusedInBox(before, c.target, earlier, "one-file-export-refused"))
            << c.what << "\n"
            << ReadFile(bootLog());
        for (const auto &[path, bytes] : kept)
            EXPECT_EQ(ReadFile(path), bytes) << c.what << ": " << path;
        EXPECT_TRUE(fs::is_symlink(shows.file("b-link.txt")));
    }
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
    for (const char *name : {"a", "b"})
        EXPECT_EQ(countsIn(show(name)), std::make_pair(0, 1)) << name;
}

// A show already open is refused under every other name of its file, on every way a file is named to the
// program, and the user is told it is open already: the command line (a second name of a), File, Open... (a
// symbolic link to a), a later start (a's path through its folder's parent). Only one copy of a is read.
TEST_F(OneFileOneShowEndToEnd, AnOpenShowNamedAgainUnderAnotherSpellingIsRefusedOnEveryPath)
{
    fs::create_symlink(show("a"), shows.file("a-link.ksshow"));
    const std::string dotted = shows.path() + "/./a.ksshow";
    const std::string throughParent =
        shows.path() + "/../" + fs::path(shows.path()).filename().string() + "/a.ksshow";

    start({show("a"), dotted});
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 1; })) << ReadFile(bootLog());
    // The box may have come before the main window was looked for: the main window is the larger of the two.
    std::vector<std::string> ids;
    ASSERT_TRUE(within(60s, [&] { return (ids = namedKestrane()).size() >= 2; })) << ReadFile(bootLog());
    const auto area = [](const std::string &id) {
        std::map<std::string, int> place = geometryOf(id);
        return place["WIDTH"] * place["HEIGHT"];
    };
    window = area(ids[0]) >= area(ids[1]) ? ids[0] : ids[1];
    geometry = geometryOf(window);
    EXPECT_TRUE(toldInBox({window}, unopened(dotted, ApplicationUIText::AlreadyOpen), 1,
                          "one-file-command-line-refused"))
        << ReadFile(bootLog());

    const std::vector<std::string> before = namedKestrane();
    ASSERT_TRUE(fileDialog(2, shows.file("a-link.ksshow"))) << ReadFile(bootLog());
    EXPECT_TRUE(toldInBox(before, ApplicationUIText::AlreadyOpen, 2, "one-file-open-refused"))
        << ReadFile(bootLog());

    int exitCode = -1;
    EXPECT_TRUE(laterStartTold({throughParent}, unopened(throughParent, ApplicationUIText::AlreadyOpen),
                               "later-refused", exitCode))
        << ReadFile(bootLog());
    EXPECT_EQ(exitCode, SingleInstance::kNotOpened) << ReadFile(runtime.file("later-refused.err"));

    EXPECT_EQ(showsRead(), 1) << ReadFile(bootLog());
    // The one copy of a is still there and still runs: its cue saved to its own file.
    ASSERT_TRUE(recordCue("one-file-a-after-refusals"));
    EXPECT_EQ(savedCues(show("a"), "one-file-a-saved-after-refusals"), 1) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A later start's show past the limit of open shows is refused with the reason File, Open gives; the
// program runs on with its three shows.
TEST_F(OneFileOneShowEndToEnd, ALaterStartsShowPastTheLimitIsToldAsTooManyShows)
{
    writeShow(shows.file("d.ksshow"), 1, true, {});
    startWith({show("a"), show("b"), show("c")});
    int exitCode = -1;
    EXPECT_TRUE(laterStartTold({shows.file("d.ksshow")},
                               unopened(shows.file("d.ksshow"), ApplicationUIText::TooManyDocuments),
                               "later-too-many", exitCode))
        << ReadFile(bootLog());
    EXPECT_EQ(exitCode, SingleInstance::kNotOpened) << ReadFile(runtime.file("later-too-many.err"));
    EXPECT_EQ(showsRead(), 3) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A new show saved under a name longer than any window's: the Window menu grows to the new name at once,
// without any window opening or closing.
TEST_F(OneFileOneShowEndToEnd, TheWindowMenuListsAShowUnderItsNewNameAtOnceAfterSaveAs)
{
    startWith({show("a")});
    ASSERT_TRUE(frameKey("ctrl+n"));
    ASSERT_TRUE(within(30s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
        << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    const int untitled = windowMenuWidth();
    ASSERT_GT(untitled, 0);

    const std::string renamed =
        shows.file("a-show-saved-under-a-name-far-longer-than-any-window-had-before.ksshow");
    ASSERT_TRUE(fileDialog(kSaveAsSteps, renamed)) << ReadFile(bootLog());
    ASSERT_TRUE(within(30s, [&] { return fs::exists(renamed); })) << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    int now = 0;
    EXPECT_TRUE(within(20s,
                       [&] {
                           now = windowMenuWidth();
                           return now > untitled + 200;
                       }))
        << "the Window menu was " << untitled << " pixels wide before and is " << now << " after";
    picture("one-file-window-menu-renamed");
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A symbol that is a link to a show not open: Edit Light's Edit Symbol opens the editor; while it is up a
// later start opens that show, as a file manager's double click does; one click with the Set reference tool
// and OK. The symbol's write asks again and is refused with the words Save As uses (a box, and the program's
// log): the show's file keeps every byte and reads back whole once the program has ended.
TEST_F(OneFileOneShowEndToEnd, ASymbolIsNotWrittenOverAShowOpenedWhileItsEditorWasUp)
{
    // Places in the "Edit Light" sheet and the "Edit Symbol" editor, from their top left corners: the Image
    // tab, the symbol's "..." and Edit Symbol; the Set reference tool (the ninth of the tools' first column),
    // a point of the drawing and OK.
    constexpr QPoint kImageTab{99, 19};
    constexpr QPoint kChooseSymbol{359, 262};
    constexpr QPoint kEditSymbol{441, 55};
    constexpr QPoint kReferenceTool{21, 214};
    constexpr QPoint kDrawing{259, 162};
    constexpr QPoint kEditorOk{407, 304};
    const std::string symbol = runtime.file(".local/share/Kestrane/LX Symbols/linked.kssym");
    fs::create_directories(fs::path(symbol).parent_path());
    fs::create_symlink(show("b"), symbol);
    const std::string bBefore = ReadFile(show("b"));
    writeLibrary({"Dim"});
    start({show("a")});
    ASSERT_TRUE(within(60s, [&] { return showsRead() >= 1; })) << ReadFile(bootLog());

    // Setup, Fixture Library..., a double click on the type: its "Edit Light" sheet, the Image tab, the
    // linked symbol chosen in the symbols folder.
    const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(library.isEmpty()) << ReadFile(bootLog());
    ASSERT_TRUE(groupListsAType(library, 0));
    const QRect typeLine = kLibraryTypeLine.translated(library.topLeft());
    ASSERT_TRUE(doubleClickAt(typeLine.left() + 10, typeLine.center().y()));
    const QRect sheet = settled("Edit Light");
    ASSERT_FALSE(sheet.isEmpty()) << ReadFile(bootLog());
    focusWindow("Edit Light");
    ASSERT_TRUE(clickAt(sheet, kImageTab));
    fileDialogPicture = "one-file-symbol-dialog";
    ASSERT_TRUE(fileDialogOpenedBy([&] { return clickAt(sheet, kChooseSymbol); }, {symbol}))
        << ReadFile(bootLog());
    picture("one-file-symbol-chosen");

    // Edit Symbol: b is not open, so the editor opens.
    ASSERT_TRUE(clickAt(sheet, kEditSymbol));
    const QRect editor = settled("Edit Symbol");
    ASSERT_FALSE(editor.isEmpty()) << ReadFile(bootLog());
    {
        program_runner::Program later(folder.path(), runtime.path(), {show("b")}, runtime.file("later.err"),
                                      std::getenv("DISPLAY"));
        EXPECT_TRUE(within(60s, [&] { return showsRead() >= 2; })) << ReadFile(bootLog());
        EXPECT_EQ(later.Wait(60s), 0) << ReadFile(runtime.file("later.err"));
    }
    focusWindow("Edit Symbol");
    ASSERT_TRUE(clickAt(editor, kReferenceTool));
    ASSERT_TRUE(clickAt(editor, kDrawing));
    picture("one-file-symbol-editor");
    const std::vector<std::string> before = namedKestrane();
    const int earlier = logCount(refusal(symbol));
    ASSERT_TRUE(clickAt(editor, kEditorOk));
    EXPECT_TRUE(refusedInBox(before, symbol, earlier, "one-file-symbol-refused")) << ReadFile(bootLog());
    EXPECT_TRUE(gone("Edit Symbol"));
    EXPECT_TRUE(ReadFile(show("b")) == bBefore) << "the show's file was written over";
    EXPECT_TRUE(fs::is_symlink(symbol));
    EXPECT_TRUE(keysUntilGone("Edit Light", "Escape"));
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_TRUE(ReadFile(show("b")) == bBefore) << "the show's file was written over";
    EXPECT_EQ(countsIn(show("b")), std::make_pair(0, 1));
}

} // namespace one_file
