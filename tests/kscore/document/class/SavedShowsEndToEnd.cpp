// Shows saved and opened again by the running program on the X server of the test run, driven with xdotool
// as a user drives it. Two dimmers made to share channel 1 with the Fixtures view's "Share", saved with
// File Save (Ctrl+S) and opened again by a new start of the program, still both follow channel 1 on the
// Art-Net output the test reads on 127.0.0.1. A show whose name starts with "-" and holds a line break
// opens from the command line after "--", is remembered whole when the program is left, and opens again
// from that memory at the next start. A damaged show handed over by a later start keeps the program's error
// box up past the later start's wait; OK closes it and the program runs on. Pictures of the Fixtures view
// after the share, of the reopened show and of the error box are left in build/artifacts/. A fixture type
// that lights of the show use, removed from Setup, Fixture Library... after the question it asks, goes with
// the show saved by File, Save As..., which a new start opens with its lights of that type.

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/model/Channel.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/module/ModuleEntry.h"
#include "tests/kscore/document/class/LibraryFiles.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/ClientLibrary.h"

#include "platform/Storage.h"
#include "platform/com/COMPtr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace saved_shows {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

// 70 % of 255, rounded.
constexpr BYTE kSeventy = 179;

class SavedShowsEndToEnd : public LibraryOnScreen
{
protected:
    // How often the boot log holds the line.
    int logged(const std::string &line) const
    {
        const std::string log = ReadFile(bootLog());
        int count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
            ++count;
        return count;
    }
    // A show read whole: its engine and cues read, as the log tells.
    bool showRead(int times) const
    {
        return within(30s, [&] { return logged("KestraneDocument::Read, CueManager read") >= times; });
    }
    // The program started with the arguments from a working folder of the test's choice.
    void startIn(const std::string &workingFolder, const std::vector<std::string> &arguments)
    {
        char previous[PATH_MAX];
        ASSERT_TRUE(getcwd(previous, sizeof previous));
        ASSERT_EQ(chdir(workingFolder.c_str()), 0);
        start(arguments);
        ASSERT_EQ(chdir(previous), 0);
    }
    // The show file's "Main" stream overwritten with 0xFF bytes, its compound file left sound.
    static void damageMain(const std::string &path)
    {
        COMPtr<IStorage> file;
        ASSERT_EQ(StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                 nullptr, 0, file.put()),
                  S_OK);
        COMPtr<IStream> main;
        ASSERT_EQ(file->OpenStream(u"Main", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, main.put()),
                  S_OK);
        STATSTG stat;
        ASSERT_EQ(main->Stat(&stat, STATFLAG_NONAME), S_OK);
        const std::vector<BYTE> damage(static_cast<std::size_t>(stat.cbSize), 0xFF);
        ULONG written = 0;
        ASSERT_EQ(main->Write(damage.data(), static_cast<ULONG>(damage.size()), &written), S_OK);
        ASSERT_EQ(written, damage.size());
        main.reset();
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    // Whether the program's error box (a second window named "Kestrane" beside the main window) shows.
    static bool errorBoxShows()
    {
        return within(60s, [] { return visibleNamed("Kestrane") >= 2; });
    }
    // The error box given the keyboard, as a click on it gives it, and Return pressed: its OK. False when no
    // box shows.
    bool pressOkInErrorBox()
    {
        const std::string box = messageBox();
        return !box.empty() && run("xdotool windowfocus --sync " + box).ok && focusedKey("Return");
    }
    // The library beside the program (the starting copy the first start takes) holding one type "Spot": an
    // 8-bit intensity, 16-bit pan and tilt and an 8-bit cyan, four attributes a stand-in of one does not fit.
    void writeSpotLibrary()
    {
        COMPtr<ZafCoreDocManager> manager = tstdoc::NewManager();
        KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
        {
            FixtureLibrary library;
            COMPtr<FixtureClass> spot(new FixtureClass(1, 1));
            spot->Name().SetText(ORX::String("Spot"), DWORD{0});
            spot->Category().SetText(ORX::String("Spots"), DWORD{0});
            DWORD dmx = 1;
            for (const auto &[type, impl] :
                 {std::pair{kAttributePan, kImpl16}, std::pair{kAttributeTilt, kImpl16},
                  std::pair{kAttributeCyan, kImpl8}})
            {
                spot->Attributes().Slot(type)->impl = impl;
                spot->Attributes().Slot(type)->dmx[0] = dmx++;
            }
            spot->Attributes().AssignByteOffsets();
            ASSERT_EQ(library.AddFixtureClass(spot.get()), S_OK);
            ASSERT_NO_FATAL_FAILURE(
                WriteLibraryFile(folder.file(KestraneDocumentClass::kLibraryFileName), library));
        }
        manager->Shutdown();
        tstdoc::Application().manager.reset();
    }
    // The id of the message box that stands beside the main window (both are named "Kestrane"); empty
    // when none shows.
    std::string messageBox() const
    {
        std::string box;
        std::istringstream ids(run("xdotool search --onlyvisible --name '^Kestrane$'").out);
        for (std::string id; ids >> id;)
            if (id != window)
                box = id;
        return box;
    }
    // The program left as a user leaves it (Alt+F4, and Yes to closing the open show); its exit status.
    int leave()
    {
        bool asked = false;
        for (int attempt = 0; attempt < 3 && !asked; ++attempt)
        {
            key("alt+F4");
            asked = within(20s, [] { return visibleNamed("Kestrane") >= 2; });
        }
        if (!asked)
        {
            picture("saved-shows-leave-unasked");
            return -1;
        }
        std::this_thread::sleep_for(300ms);
        key("Return");
        return program->Wait(30s);
    }
};

TEST_F(SavedShowsEndToEnd, TwoDimmersSharingChannelOneAreSavedAndOpenAgainStillSharingIt)
{
    const std::string path = shows.file("shared channel.ksshow");
    writeShow(path, 2, true, {});
    start({path});
    ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame\n" << ReadFile(bootLog());

    // The Fixtures tab: both rows selected by their numbers (the first clicked, the second with the left
    // Shift key), then "Share": the second dimmer joins channel 1. Channel 1 at 70 % then lights both.
    std::vector<BYTE> both;
    for (int attempt = 0; attempt < 3 && both != std::vector<BYTE>{kSeventy, kSeventy}; ++attempt)
    {
        releaseModifiers();
        ASSERT_TRUE(click(kFixturesTabX, kTabStripY));
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(click(kRowNumberX, kFirstRowTop + kRowHeight / 2));
        ASSERT_TRUE(click(kRowNumberX, kFirstRowTop + kRowHeight + kRowHeight / 2, "Shift_L"));
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(click(kShareX, kShareY));
        std::this_thread::sleep_for(500ms);
        picture("saved-shows-shared-in-fixtures-view");
        both = channelOneAtSeventy({kSeventy, kSeventy});
    }
    ASSERT_EQ(both, (std::vector<BYTE>{kSeventy, kSeventy})) << ReadFile(bootLog());

    // File Save (Ctrl+S): the show has its file, which is written again.
    const auto written = fs::last_write_time(path);
    bool saved = false;
    for (int attempt = 0; attempt < 3 && !saved; ++attempt)
    {
        ASSERT_TRUE(key("ctrl+s"));
        saved = within(20s, [&] { return fs::last_write_time(path) != written; });
    }
    ASSERT_TRUE(saved) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    ASSERT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));

    // A new start opens the saved show: both dimmers still follow channel 1, the only channel.
    start({path});
    ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
    EXPECT_EQ(logged("The file is damaged"), 0) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow()) << ReadFile(bootLog());
    EXPECT_EQ(channelOneAtSeventy({kSeventy, kSeventy}), (std::vector<BYTE>{kSeventy, kSeventy}))
        << ReadFile(bootLog());
    picture("saved-shows-shared-reopened");
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// Two lights of the library's only type, "Spot", added from the Fixture Pallete; the type removed in the
// Fixture Library (which asks first, as the lights use it); File, Save As...: a new start opens the file
// with its lights still of that type. The file did not open again before: the show did not hold its
// lights' type, and its channels' four attributes did not fit the stand-in of one.
TEST_F(SavedShowsEndToEnd, ATypeRemovedFromTheLibraryWhileLightsUseItIsAskedForAndItsShowOpensAgain)
{
    writeSpotLibrary();
    start();
    ASSERT_TRUE(within(20s, [&] { return logged("KestraneDocument::InitNew") >= 1; })) << ReadFile(bootLog());
    ASSERT_TRUE(addFromPalette(2, 1, "saved-shows-spots-pallete")) << ReadFile(bootLog());

    const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(library.isEmpty());
    ASSERT_TRUE(groupListsAType(library, 0));
    ASSERT_TRUE(clickAt(library, kLibraryTypeLine.center()));
    // Remove (Alt+R), sent again when a loaded server lost it, until the question shows.
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt)
    {
        focusWindow("Fixture Library");
        ASSERT_TRUE(focusedKey("alt+r"));
        asked = within(10s, [] { return visibleNamed("Kestrane") >= 2; });
    }
    picture("saved-shows-remove-used-type-question");
    ASSERT_TRUE(asked) << ReadFile(bootLog());
    // Yes, the default button, given to the box once the program has read what came before; a Return a
    // loaded server lost, or that came before the box took the keyboard, leaves it up and is sent again.
    const std::string box = messageBox();
    ASSERT_FALSE(box.empty());
    ASSERT_TRUE(
        sendUntil([] { return visibleNamed("Kestrane") < 2; },
                  [&] {
                      settle();
                      return run("xdotool windowfocus --sync " + box + " key --clearmodifiers Return").ok;
                  }))
        << ReadFile(bootLog());
    const QRect typeLine = kLibraryTypeLine.translated(library.topLeft());
    EXPECT_TRUE(within(10s, [&] { return DarkPixels(screen(), typeLine) <= 20; }))
        << "the type is still listed";
    picture("saved-shows-used-type-removed");
    ASSERT_TRUE(clickAt(library, kLibraryClose) && gone("Fixture Library"));
    EXPECT_TRUE(within(20s, [&] { return readLibrary(userLibrary()).empty(); }));

    const std::string path = shows.file("spots.ksshow");
    ASSERT_TRUE(fileDialog(7, path));
    ASSERT_TRUE(within(20s, [&] { return fs::exists(path) && fs::file_size(path) > 0; }))
        << ReadFile(bootLog());
    program->Signal(SIGTERM);
    ASSERT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));

    start({path});
    ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    EXPECT_EQ(visibleNamed("Kestrane"), 1) << "a message box stands beside the show";
    // Each light's channel found the four attributes it was saved with: none was dropped.
    EXPECT_EQ(logged("attributes it was saved with"), 0) << ReadFile(bootLog());
    picture("saved-shows-spots-reopened");
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));

    readShow(path, [](KestraneDocument &show) {
        IContainer *fixtures = show.GetFixtures();
        DWORD count = 0;
        fixtures->GetCount(&count);
        ASSERT_EQ(count, 2u);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixture> fixture;
            fixtures->GetItemAs(i, IFixture::iid, fixture.putVoid());
            ASSERT_TRUE(fixture) << i;
            ORX::String name;
            fixture->GetFixtureClass()->GetName(&name);
            EXPECT_EQ(name.narrow(), "Spot") << i;
            FixtureAttributes *table = nullptr;
            fixture->GetFixtureClass()->GetAttributeTable(&table);
            EXPECT_EQ(Channel::LaidOutTypes(table).size(), 4u) << i;
        }
        EXPECT_EQ(show.GetChannelMap()->GetChannelCount(), 2u);
    });
}

TEST_F(SavedShowsEndToEnd, AShowNamedWithADashAndALineBreakOpensAfterTheOptionsEndAndIsRememberedWhole)
{
    const std::string name = "-dash\nline.ksshow";
    writeShow(shows.file(name), 1, true, {});
    ASSERT_NO_FATAL_FAILURE(startIn(shows.path(), {"--", name}));
    ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame\n" << ReadFile(bootLog());
    picture("saved-shows-dash-name-opened");
    EXPECT_EQ(logged("KestraneDocument::InitNew"), 0) << "a new show was made instead\n"
                                                      << ReadFile(bootLog());
    EXPECT_EQ(logged("Telling the user"), 0) << ReadFile(bootLog());

    // Left with the show open: the program remembers it, on one line of its settings.
    ASSERT_EQ(leave(), 0) << ReadFile(runtime.file("err")) << ReadFile(bootLog());
    const std::string remembered = ReadFile(runtime.file("config/Kestrane/ZAF.ini"));
    const std::string escaped = fs::canonical(shows.path()).string() + "/-dash\\nline.ksshow";
    EXPECT_NE(remembered.find("File0=" + escaped + "\r\n"), std::string::npos) << remembered;

    // The next start without a file opens it again from there.
    start();
    ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
    EXPECT_EQ(logged("failed"), 0) << ReadFile(bootLog());
    EXPECT_EQ(logged("KestraneDocument::InitNew"), 0) << ReadFile(bootLog());
    ASSERT_TRUE(enlargeShow()) << "the show's window does not fill the frame\n" << ReadFile(bootLog());
    picture("saved-shows-dash-name-reopened");
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

// A damaged show handed to the running program by a later start: the program tells the user in a box that
// stays up past the later start's answer time; the later start says it gave up waiting. OK then closes the
// box and the program runs on: it takes the next start's show and ends as asked.
TEST_F(SavedShowsEndToEnd, ADamagedShowHandedOverOutlastingTheLaterStartLeavesTheProgramRunning)
{
    const std::string open = shows.file("open.ksshow");
    const std::string damaged = shows.file("damaged.ksshow");
    const std::string next = shows.file("next.ksshow");
    for (const std::string &path : {open, damaged, next})
        writeShow(path, 1, true, {});
    ASSERT_NO_FATAL_FAILURE(damageMain(damaged));
    start({open});
    ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());

    program_runner::Program later(folder.path(), runtime.path(), {damaged}, runtime.file("later.err"),
                                  std::getenv("DISPLAY"));
    ASSERT_TRUE(errorBoxShows()) << ReadFile(bootLog());
    picture("saved-shows-damaged-show-handed-over");
    // The box stays up until the later start has given up.
    EXPECT_EQ(later.Wait(60s), 1) << ReadFile(runtime.file("later.err"));
    EXPECT_NE(ReadFile(runtime.file("later.err")).find("gave up waiting"), std::string::npos)
        << ReadFile(runtime.file("later.err"));
    EXPECT_EQ(visibleNamed("Kestrane"), 2);
    EXPECT_TRUE(within(20s, [&] {
        return logged("A later start stopped waiting while its file was being opened") == 1;
    })) << ReadFile(bootLog());

    // OK, as the user presses it.
    ASSERT_TRUE(sendUntil([] { return within(10s, [] { return visibleNamed("Kestrane") == 1; }); },
                          [&] { return pressOkInErrorBox(); }));
    program_runner::Program third(folder.path(), runtime.path(), {next}, runtime.file("third.err"),
                                  std::getenv("DISPLAY"));
    EXPECT_EQ(third.Wait(60s), 0) << ReadFile(runtime.file("third.err"));
    EXPECT_TRUE(showRead(2)) << ReadFile(bootLog());
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
}

} // namespace saved_shows
