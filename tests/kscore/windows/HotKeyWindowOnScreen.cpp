// A show's hot key as the operator meets it: F3 given a macro in the live show plays that macro when the
// key is pressed (by xdotool) while a window of another program has the focus; Make Live on a second show
// moves the keys to it; the F-keys whose macros hold no message take nothing from the display; the core's
// module entry installs the windows that take the keys; a key given its macro as the Keys page of
// Preferences gives it is saved with the show and, pressed, plays its macro once the show is opened again.
// The screens are left in build/artifacts/hot-key-show.png and hot-key-module-entry.png.

#include "kscore/windows/HotKeyWindow.h"

#include "kscore/document/HotKeyTable.h"
#include "kscore/module/ModuleEntry.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "tests/zafcore/messages/MessageListSupport.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/interfaces/IAction.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A window of another X client with the input focus.
class OtherClient
{
public:
    OtherClient()
    {
        mConnection = xcb_connect(nullptr, nullptr);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
        mWindow = xcb_generate_id(mConnection);
        const uint32_t values[] = {0x604020};
        xcb_create_window(mConnection, XCB_COPY_FROM_PARENT, mWindow, screen->root, 60, 60, 300, 180, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(mConnection, mWindow);
        std::free(xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
        xcb_set_input_focus(mConnection, XCB_INPUT_FOCUS_POINTER_ROOT, mWindow, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
    }
    ~OtherClient() { xcb_disconnect(mConnection); }
    bool HasFocus()
    {
        auto *reply = xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr);
        const bool focused = reply && reply->focus == mWindow;
        std::free(reply);
        return focused;
    }

private:
    xcb_connection_t *mConnection = nullptr;
    xcb_window_t mWindow = 0;
};

bool Press(const char *key)
{
    return std::system((std::string("xdotool key ") + key + " >/dev/null 2>&1").c_str()) == 0;
}

class HotKeyWindowOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        InstallHotKeyWindows();
    }
    void TearDown() override
    {
        Shutdown();
        RemoveHotKeyWindows();
    }
    // The show's F-key macro given one message of the id; the table takes its key again.
    static void GiveMessage(KestraneDocument &show, DWORD key, DWORD id)
    {
        listOf(show.HotKeys().MacroOf(HotKeyTable::kFunctionKey, key))->Add(numberMessage(id, 1).get());
        show.HotKeys().Register();
    }
    // What each show's macro player was handed: the ids of the messages, in order.
    static void Record(KestraneDocument &show, std::vector<ZAFId> &played)
    {
        show.HotKeys().SetMacroPlayer([&played](IUnknown *messages) {
            for (ZAFId id : idsIn(QueryAs<IMessageContainer>(messages).get()))
                played.push_back(id);
        });
    }
};

TEST_F(HotKeyWindowOnScreenTest, AMacroOnF3RunsWhenF3IsPressedInAnotherProgram)
{
    KestraneDocument *first = NewShow();
    KestraneDocument *second = NewShow();
    ASSERT_TRUE(first && second);
    std::vector<ZAFId> firstPlayed;
    std::vector<ZAFId> secondPlayed;
    Record(*first, firstPlayed);
    Record(*second, secondPlayed);
    OtherClient other;
    ASSERT_TRUE(other.HasFocus());

    // F1, F2 and F4 to F11 hold no message and take nothing: pressing them plays nothing.
    ASSERT_TRUE(Press("F1 F2 F4"));
    SyncWithWindowSystem();
    EXPECT_TRUE(firstPlayed.empty());

    GiveMessage(*first, 3, 0x80110003);
    ASSERT_EQ(HotKeysHandler::Instance()->RegisteredIds(), std::vector<int>{2});
    ASSERT_TRUE(Press("F3"));
    ASSERT_TRUE(RunUntil([&] { return !firstPlayed.empty(); }, 5000));
    EXPECT_EQ(firstPlayed, std::vector<ZAFId>{0x80110003});
    EXPECT_TRUE(other.HasFocus());

    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromStdString(folder + "/hot-key-show.png")));

    // Make Live on the second show: its F3 fires, the first show's no longer does.
    GiveMessage(*second, 3, 0x80110033);
    second->MakeLive();
    firstPlayed.clear();
    ASSERT_TRUE(Press("F3"));
    ASSERT_TRUE(RunUntil([&] { return !secondPlayed.empty(); }, 5000));
    SyncWithWindowSystem();
    EXPECT_EQ(secondPlayed, std::vector<ZAFId>{0x80110033});
    EXPECT_TRUE(firstPlayed.empty());
}

TEST_F(HotKeyWindowOnScreenTest, AKeysMacroGivenAsTheKeysPageGivesItIsSavedWithTheShowAndPlaysAfterReopening)
{
    // The class the show file's cue list is read by.
    RegisterSceneCueClass();
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    // F3 given a macro of one message as the Preferences sheet's Keys page gives it: one step of the show.
    COMPtr<IMacro> macro;
    ASSERT_EQ(show->HotKeys().MacroOf(HotKeyTable::kFunctionKey, 3)->Clone(macro.put()), S_OK);
    listOf(macro.get())->Add(numberMessage(0x80110035, 1).get());
    ASSERT_EQ(
        show->ExecuteAction(COMPtr<IAction>(new SetHotKeysAction(show->HotKeys(), {},
                                                                 {{HotKeyTable::kFunctionKey, 3, macro}}))
                                .get()),
        S_OK);

    const TempDir folder("hot-key-show");
    const std::string path = folder.file("keys.ksshow");
    ASSERT_EQ(show->SaveAs(ORX::String(path), KestraneDocument::kShowFileType, 0, 0), S_OK);
    CloseShow(show);
    KestraneDocument *reopened = OpenShow(path);
    ASSERT_TRUE(reopened);
    std::vector<ZAFId> played;
    Record(*reopened, played);
    reopened->MakeLive();
    OtherClient other;
    ASSERT_TRUE(other.HasFocus());
    ASSERT_TRUE(Press("F3"));
    ASSERT_TRUE(RunUntil([&] { return !played.empty(); }, 5000));
    EXPECT_EQ(played, std::vector<ZAFId>{0x80110035});
}

} // namespace

namespace {

// The hot keys as the program starts them: the core's module entry installs the windows that take them, so
// a show made after the entry ran takes its keys from the display; once the entry's detach has run, the
// keys no longer reach the show.
class ModuleEntryHotKeysOnScreenTest : public HotKeyWindowOnScreenTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        // The framework the entry registers the core's classes with, as the program has it before it loads
        // the core.
        tstdoc::Application();
        ASSERT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    }
    void TearDown() override
    {
        Shutdown();
        KSCoreDllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
    }
};

TEST_F(ModuleEntryHotKeysOnScreenTest, TheModuleEntryInstallsTheWindowsThatTakeTheLiveShowsKeys)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    ASSERT_TRUE(show->IsLive());
    std::vector<ZAFId> played;
    Record(*show, played);
    OtherClient other;
    ASSERT_TRUE(other.HasFocus());

    GiveMessage(*show, 5, 0x80110005);
    ASSERT_TRUE(Press("F5"));
    ASSERT_TRUE(RunUntil([&] { return !played.empty(); }, 5000));
    EXPECT_EQ(played, std::vector<ZAFId>{0x80110005});

    const std::string folder = BinDir() + "/../artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromStdString(folder + "/hot-key-module-entry.png")));

    // The module's exit takes the windows away: the key is the desktop's again.
    KSCoreDllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
    played.clear();
    ASSERT_TRUE(Press("F5"));
    SyncWithWindowSystem();
    EXPECT_TRUE(played.empty());
}

} // namespace
