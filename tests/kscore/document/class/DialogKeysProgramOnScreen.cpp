// Keys pressed in a dialog of the running program stay in that dialog, with two shows open (a in front, b
// behind it), driven through the X server as a user drives them.
//
// The shortcut typed into New Macro's Key box is the one stored, whichever way OK is reached: Tab and a click
// on OK, Return in the box, Tab and Shift+Tab back into the box and Return. Shift+Tab out of the box,
// Ctrl+Tab and Shift+Return in it leave the shortcut it held (the box shows it again, none in a box that held
// none), never a shortcut of Shift or Ctrl alone. The show saved, the program started anew with its file,
// each macro plays from its shortcut (its message box shows). A macro that an earlier version kept with Shift
// alone as its shortcut opens and is saved as it was. Before any macro holds Ctrl+W or Ctrl+F4, Ctrl+W (Qt's
// own Close key, which no menu names) closes no show window and asks nothing, and Ctrl+F4 closes the show
// window in front with File, Close's question: Cancel keeps the changed b open, No closes it unsaved, and a
// stays. Once macros hold them, Ctrl+W and Ctrl+F4 play them and no show's window closes.
//
// Ctrl+Tab in a dialog's text types a tab there and brings no show's window in front behind the dialog: "L2",
// Ctrl+Tab, "col" typed into the cue sheet's Notes, the plan's Edit Text, the Macro Message and Show
// Properties' Director; after each dialog the next command (File, Save with Ctrl+S) acts on the dialog's show
// (a's file is written, b's not), and the saved file holds the text with its tab (a one-line field types
// none). In the show's window itself Ctrl+Tab still brings b in front. Pictures:
// build/artifacts/dialog-keys-*.png.

#include "host/macros/MacroSystemUI.h"
#include "kscore/dialogs/ShowPropertiesDialog.h"
#include "kscore/document/ICueManager.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/TextItem.h"
#include "tests/kscore/document/class/ShowMacros.h"
#include "tests/kscore/document/class/StoredChangesOnScreen.h"

#include "zaf/client/BinStruct.h"
#include "zaf/client/ShortcutKey.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IMessageContainer.h"
#include "zaf/interfaces/IRootDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace program_driver;
using namespace std::chrono_literals;

// A macro of the show read: its menu entry, its shortcut and the text of its first step that shows a message.
struct StoredMacro
{
    std::string path;
    DWORD accelerator = 0;
    std::string message;
};

class DialogKeysProgramOnScreen : public StoredChangesOnScreen
{
protected:
    // The design view's cue list: a cell of Q1's row.
    static constexpr QPoint kFirstCueCell{608, 194};
    // The text typed into each dialog's field, Ctrl+Tab between its two parts.
    static constexpr const char *kBefore = "L2";
    static constexpr const char *kAfter = "col";

    std::string a() const { return shows.file("a.ksshow"); }
    std::string b() const { return shows.file("b.ksshow"); }

    // Two shows, each with two dimmers patched, Q1 and a text box around the plan's origin; a with what the
    // fill adds.
    void writeShows(const std::function<void(KestraneDocument &)> &moreInA = {})
    {
        writeShow(a(), 2, true, {255, 128}, [&](KestraneDocument &show) {
            AddTextBox(show);
            if (moreInA)
                moreInA(show);
        });
        writeShow(b(), 2, true, {255, 128}, AddTextBox);
    }
    // The program started with a and b, a in front filling the frame.
    void startWithBoth()
    {
        startWith({a(), b()});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(clickShow(0)) << ReadFile(bootLog());
        ASSERT_TRUE(enlargeShow()) << ReadFile(bootLog());
        picture("dialog-keys-started");
    }
    void endProgram()
    {
        program->Signal(SIGTERM);
        EXPECT_EQ(program->Wait(), 0) << ReadFile(runtime.file("err"));
        program.reset();
    }

    // Tools, Macros, Message...: the dialog, its field holding the keyboard.
    bool openMacroMessage() { return macroCommand(1) && windowShows("Macro Message", 300) && settle(); }
    // Tab from the message's field to OK, Return on it.
    bool okMacroMessage() { return focusedKey("Tab") && keysUntilGone("Macro Message", "Return"); }
    // Stop Recording: New Macro, its menu and entry typed (Show and the item), Tab to its Key box.
    bool stopIntoKeyBox(const std::string &item)
    {
        if (!macroCommand(0) || !windowShows("New Macro", 300))
            return false;
        return typeChecked("Show") && focusedKey("Tab") && typeChecked(item) && focusedKey("Tab");
    }

    // New Macro's Key box as the screen shows it, inside its frame.
    QImage keyBox() const
    {
        settle();
        const QRect dialog = windowRect("New Macro");
        if (dialog.isEmpty())
            return {};
        const auto x = [&](int units) { return dialog.left() + dialog.width() * units / 207; };
        const auto y = [&](int units) { return dialog.top() + dialog.height() * units / 90; };
        return screen().copy(QRect(QPoint(x(52), y(45)), QPoint(x(138), y(53))));
    }
    // From the Key box, Tab to OK: the box as it shows its shortcut without the keyboard. Then Shift+Tab back
    // into it and Shift+Tab out of it into Menu Item, as a user goes back to correct the item's name: the box
    // shows the same again. False when a key did not arrive.
    bool walkBackThroughTheKeyBox(const std::string &pictureName)
    {
        if (!focusedKey("Tab"))
            return false;
        const QImage shown = keyBox();
        if (!focusedKey("shift+Tab") || !focusedKey("shift+Tab"))
            return false;
        picture(pictureName);
        EXPECT_FALSE(shown.isNull());
        EXPECT_TRUE(keyBox() == shown)
            << "the Key box shows another shortcut after Shift+Tab out of it: " << pictureName;
        return true;
    }

    // The Show menu opened from the menu bar, as the screen shows it; null when it did not open.
    QImage showMenu()
    {
        const std::vector<std::string> before = visibleIds();
        if (!clickMenu(kShowTitle))
            return {};
        for (const std::string &id : visibleIds())
        {
            if (std::find(before.begin(), before.end(), id) != before.end())
                continue;
            std::map<std::string, int> place = geometryOf(id);
            picture("dialog-keys-show-menu");
            return screen().copy(QRect(place["X"], place["Y"], place["WIDTH"], place["HEIGHT"]));
        }
        return {};
    }
    // The menu's last rows, top to bottom, each as the part of the row right of the entries' texts, where an
    // entry's shortcut stands. A row is found by its entry's text (dark pixels in the entries' column), from
    // the top of the text, which starts with a capital letter in every row compared, down to the next row's.
    static std::vector<QImage> lastShortcuts(const QImage &menu, std::size_t rows)
    {
        const auto dark = [&](int x, int y) { return qGray(menu.pixel(x, y)) < 128; };
        const int textLeft = menu.width() / 8;
        const int shortcutLeft = menu.width() * 2 / 5;
        std::vector<int> tops;
        bool previous = false;
        for (int y = 0; y < menu.height(); ++y)
        {
            bool inked = false;
            for (int x = textLeft; x < shortcutLeft && !inked; ++x)
                inked = dark(x, y);
            if (inked && !previous)
                tops.push_back(y);
            previous = inked;
        }
        std::vector<QImage> found;
        if (tops.size() < rows || rows < 2)
            return found;
        const std::size_t first = tops.size() - rows;
        int pitch = menu.height();
        for (std::size_t i = first + 1; i < tops.size(); ++i)
            pitch = std::min(pitch, tops[i] - tops[i - 1]);
        for (std::size_t i = first; i < tops.size(); ++i)
        {
            const int top = std::max(0, tops[i] - 3);
            found.push_back(menu.copy(QRect(shortcutLeft, top, menu.width() - 4 - shortcutLeft, pitch)));
        }
        return found;
    }
    static bool blank(const QImage &part)
    {
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (qGray(part.pixel(x, y)) < 128)
                    return false;
        return true;
    }

    // The cue list's menu on Q1 and its last entry, Properties: the sheet, its first field (the name)
    // holding the keyboard, and Tab twice to the Notes.
    bool openCueNotes()
    {
        if (!click(kDesignTabX, kTabStripY) || !settle())
            return false;
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (!contextMenu(kFirstCueCell, "dialog-keys-cue-menu"))
                return false;
            if (key("Up Return") && windowShows("Q1 Properties", 100))
                return settle() && focusedKey("Tab") && focusedKey("Tab");
        }
        return false;
    }

    static std::vector<StoredMacro> Macros(KestraneDocument &show)
    {
        std::vector<StoredMacro> found;
        COMPtr<IContainer> macros;
        QueryAs<IRootDocument>(show.GetDocument())->GetMacros(macros.put());
        DWORD count = 0;
        if (!macros || FAILED(macros->GetCount(&count)))
            return found;
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IMacro> macro;
            if (FAILED(macros->GetItemAs(i, IMacro::iid, macro.putVoid())) || !macro)
                continue;
            StoredMacro stored;
            ORX::String path;
            macro->GetMenuPath(&path);
            stored.path = path.narrow();
            macro->GetAccelerator(&stored.accelerator);
            COMPtr<IMessageContainer> steps = QueryAs<IMessageContainer>(macro.get());
            DWORD stepCount = 0;
            if (steps)
                steps->GetCount(&stepCount);
            for (DWORD k = 0; k < stepCount && stored.message.empty(); ++k)
            {
                COMPtr<IMessage> step;
                ZAFId id = 0;
                void *data = nullptr;
                if (FAILED(steps->GetAt(k, step.put())) || !step || FAILED(step->GetId(&id)) ||
                    id != MacroStepId::MessageBox || FAILED(step->GetData(&data)) || !data)
                    continue;
                const BinStruct record = BinStruct::CopyOf(data);
                if (record.TypeWord() != MacroStepRecord::MessageBox)
                    continue;
                if (const ORX::String *text = record.GetString(0))
                    stored.message = text->narrow();
            }
            found.push_back(stored);
        }
        return found;
    }
    static const StoredMacro *MacroAt(const std::vector<StoredMacro> &macros, const std::string &path)
    {
        for (const StoredMacro &macro : macros)
            if (macro.path == path)
                return &macro;
        return nullptr;
    }
};

// New Macro's Key box keeps the shortcut pressed into it through Tab, Shift+Tab, Ctrl+Tab and Return, Shift
// held or not, and OK stores it however it is reached; Shift held without a key as the keyboard leaves the
// box is no shortcut. Each macro then plays from its shortcut in the program started anew with the saved
// show. Before any macro holds Ctrl+W or Ctrl+F4, Ctrl+W closes nothing and asks nothing, and Ctrl+F4 closes
// the show window in front as File, Close does: b, changed, asks whether to save it, Cancel keeps it open,
// and at the next Ctrl+F4 No closes it unsaved; a stays. A macro's shortcut on Ctrl+F4 wins over that window
// key, and one on Ctrl+W plays by its key with two show windows open: each plays, and no show's window
// closes.
TEST_F(DialogKeysProgramOnScreen, TheShortcutTypedIntoNewMacroIsStoredAndPlaysAfterTheShowIsOpenedAgain)
{
    struct Case
    {
        const char *name;
        const char *item;
        const char *shortcut;     // as xdotool presses it; none when empty
        DWORD stored;             // the accelerator the show file holds
        std::function<bool()> ok; // from the Key box holding the shortcut to the dialog gone
    };
    const auto ctrl = [](char letter) {
        return ShortcutKey(ShortcutKey::Ctrl, static_cast<DWORD>(letter)).Accelerator();
    };
    const std::vector<Case> cases = {
        {"Tab, then a click on OK", "J", "ctrl+j", ctrl('J'),
         [&] {
             return focusedKey("Tab") && clickInDialog("New Macro", 207, 90, 175, 14) &&
                    within(20s, [] { return visibleNamed("New Macro") == 0; });
         }},
        {"Return in the Key box", "K", "ctrl+k", ctrl('K'),
         [&] { return keysUntilGone("New Macro", "Return"); }},
        {"Tab, Shift+Tab back into the Key box, Return", "Q", "ctrl+q", ctrl('Q'),
         [&] {
             return focusedKey("Tab") && focusedKey("shift+Tab") && keysUntilGone("New Macro", "Return");
         }},
        {"Shift+Tab out of the Key box into Menu Item, Return", "I", "ctrl+i", ctrl('I'),
         [&] {
             return walkBackThroughTheKeyBox("dialog-keys-new-macro-shift-tab-out") &&
                    keysUntilGone("New Macro", "Return");
         }},
        {"an empty Key box walked through with Shift+Tab, Return", "E", "", 0,
         [&] {
             return walkBackThroughTheKeyBox("dialog-keys-new-macro-empty-walked") &&
                    keysUntilGone("New Macro", "Return");
         }},
        {"Ctrl+Tab in the Key box, Return", "Y", "ctrl+y", ctrl('Y'),
         [&] { return focusedKey("ctrl+Tab") && keysUntilGone("New Macro", "Return"); }},
        {"Shift+Return in the Key box, Return", "D", "ctrl+d", ctrl('D'),
         [&] { return focusedKey("shift+Return") && keysUntilGone("New Macro", "Return"); }},
        {"Ctrl+F4, the window key, Return in the Key box", "F", "ctrl+F4",
         ShortcutKey(ShortcutKey::Ctrl | ShortcutKey::FunctionKey, 4).Accelerator(),
         [&] { return keysUntilGone("New Macro", "Return"); }},
        {"Ctrl+W, Qt's own Close key, Return in the Key box", "W", "ctrl+w", ctrl('W'),
         [&] { return keysUntilGone("New Macro", "Return"); }},
    };
    // A macro an earlier version kept with Shift and no key as its shortcut: the show opens, and the macro
    // is kept as it was, played by no key.
    constexpr const char *kKeptPath = "Show|Kept";
    const DWORD keptShortcut = ShortcutKey(ShortcutKey::Shift, 0).Accelerator();
    writeShows([&](KestraneDocument &show) {
        COMPtr<IMacro> macro = macroOf(MacroSteps::Blackout);
        COMPtr<IModifyMacro> kept = QueryAs<IModifyMacro>(macro.get());
        ASSERT_TRUE(kept);
        ORX::String path(kKeptPath);
        kept->SetMenuPath(&path);
        kept->SetAccelerator(keptShortcut);
        COMPtr<IContainer> macros;
        ASSERT_EQ(QueryAs<IRootDocument>(show.GetDocument())->GetMacros(macros.put()), S_OK);
        ASSERT_EQ(macros->Append(macro.get()), S_OK);
    });
    const int cuesOfB = cuesIn(b());
    const auto bWritten = std::filesystem::last_write_time(b());
    ASSERT_NO_FATAL_FAILURE(startWithBoth());

    // No show has a macro on Ctrl+W or Ctrl+F4 yet. b, changed, in front: Ctrl+W closes nothing and asks
    // nothing. Ctrl+F4 asks whether to save it, and Cancel keeps it open and changed; at the next Ctrl+F4 No
    // closes it unsaved, and a stays.
    const auto questions = [&] { return logCount(kSaveQuestion) + logCount(kCloseQuestion); };
    const std::string toB = std::string(kSaveQuestion) + " to " + b();
    ASSERT_TRUE(frameKey("ctrl+Tab"));
    ASSERT_TRUE(record("", "dialog-keys-ctrl-f4-record")) << ReadFile(bootLog());
    const std::vector<std::string> main = namedKestrane();
    ASSERT_TRUE(frameKey("ctrl+w"));
    picture("dialog-keys-ctrl-w");
    ASSERT_EQ(questions(), 0) << "Ctrl+W asked whether to close b\n" << ReadFile(bootLog());
    EXPECT_EQ(namedKestrane(), main) << "a window came with Ctrl+W";
    EXPECT_EQ(showsClosed(), 0) << "Ctrl+W closed a show";
    ASSERT_TRUE(frameKey("ctrl+F4"));
    ASSERT_TRUE(answer(main, "Escape")) << "Ctrl+F4 asked nothing\n" << ReadFile(bootLog());
    EXPECT_EQ(logCount(toB), 1) << ReadFile(bootLog());
    settle();
    picture("dialog-keys-ctrl-f4-cancelled");
    EXPECT_EQ(showsClosed(), 0) << "Cancel closed the show";
    ASSERT_TRUE(frameKey("ctrl+F4"));
    ASSERT_TRUE(answer(main, "n")) << ReadFile(bootLog());
    EXPECT_EQ(logCount(toB), 2) << "b was no longer open and changed";
    ASSERT_TRUE(within(20s, [&] { return showsClosed() == 1; })) << ReadFile(bootLog());
    EXPECT_EQ(questions(), 2) << "a was asked about too";
    picture("dialog-keys-ctrl-f4-closed");

    // The macros, made in a.
    for (const Case &c : cases)
    {
        ASSERT_TRUE(startRecording()) << c.name << "\n" << ReadFile(bootLog());
        ASSERT_TRUE(openMacroMessage()) << c.name;
        ASSERT_TRUE(type(c.item)) << c.name;
        ASSERT_TRUE(okMacroMessage()) << c.name;
        ASSERT_TRUE(stopIntoKeyBox(c.item)) << c.name;
        if (*c.shortcut)
        {
            ASSERT_TRUE(focusedKey(c.shortcut)) << c.name;
        }
        picture(std::string("dialog-keys-new-macro-") + c.item);
        ASSERT_TRUE(c.ok()) << c.name;
    }
    // The Show menu's last entries are the macros, the kept one first: its shortcut column shows "Shift+";
    // each new macro's shows its shortcut, none for the one whose box was left empty.
    const QImage menu = showMenu();
    ASSERT_FALSE(menu.isNull());
    const std::vector<QImage> shortcuts = lastShortcuts(menu, cases.size() + 1);
    EXPECT_TRUE(closeMenus());
    ASSERT_EQ(shortcuts.size(), cases.size() + 1);
    EXPECT_FALSE(blank(shortcuts[0])) << "the kept macro's Shift+ is not in the menu";
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case &c = cases[i];
        EXPECT_EQ(blank(shortcuts[i + 1]), !*c.shortcut) << c.name << ": the menu shows another shortcut";
        EXPECT_FALSE(shortcuts[i + 1] == shortcuts[0]) << c.name << ": the menu shows Shift+";
    }
    ASSERT_TRUE(saveFront(a())) << ReadFile(bootLog());
    endProgram();
    EXPECT_EQ(std::filesystem::last_write_time(b()), bWritten) << "b was saved";
    EXPECT_EQ(cuesIn(b()), cuesOfB);

    std::vector<StoredMacro> stored;
    readShow(a(), [&](KestraneDocument &show) { stored = Macros(show); });
    for (const Case &c : cases)
    {
        const StoredMacro *macro = MacroAt(stored, std::string("Show|") + c.item);
        ASSERT_NE(macro, nullptr) << c.name;
        EXPECT_EQ(macro->accelerator, c.stored)
            << c.name << ": " << ShortcutKey::FromAccelerator(macro->accelerator).GetText().narrow();
        EXPECT_EQ(macro->message, c.item) << c.name;
    }
    const StoredMacro *kept = MacroAt(stored, kKeptPath);
    ASSERT_NE(kept, nullptr) << "the macro kept with Shift alone was lost";
    EXPECT_EQ(kept->accelerator, keptShortcut);

    // Opened again: each shortcut typed in the show's window plays its macro, whose message box shows, and
    // the show's window stays (no question whether to close it, nothing closed), Ctrl+F4's too.
    ASSERT_NO_FATAL_FAILURE(startWithBoth());
    const int asked = questions();
    for (const Case &c : cases)
    {
        if (!*c.shortcut)
            continue;
        const std::vector<std::string> before = namedKestrane();
        ASSERT_TRUE(frameKey(c.shortcut)) << c.name;
        EXPECT_TRUE(answer(before, "Return")) << c.name << ": the shortcut played no macro";
        settle();
        EXPECT_EQ(questions(), asked) << c.name << ": the show asked whether to close";
        EXPECT_EQ(showsClosed(), 0) << c.name;
    }
    // The macro's key holds in b as well, which has no macro of its name: it plays nothing there, as every
    // macro's shortcut does, and b's window stays.
    ASSERT_TRUE(frameKey("ctrl+Tab"));
    ASSERT_TRUE(frameKey("ctrl+F4"));
    settle();
    EXPECT_EQ(questions(), asked) << "b asked whether to close";
    EXPECT_EQ(showsClosed(), 0);
    EXPECT_TRUE(saveFront(b())) << "b is not in front";
    endProgram();
}

// Ctrl+Tab in a dialog's text types a tab there (a one-line field types none), and no show's window comes in
// front behind the dialog: the next command saves the dialog's show, and its file holds the text typed.
TEST_F(DialogKeysProgramOnScreen, CtrlTabInADialogsTextTypesATabAndTheNextCommandActsOnTheDialogsShow)
{
    struct Case
    {
        const char *name;
        std::function<bool()> open;   // the dialog for the show in front, its text holding the keyboard
        std::function<bool()> finish; // its text handed over and the dialog gone with OK
        std::function<std::string(KestraneDocument &)> read;
        std::string saved;
    };
    const std::string tabbed = std::string(kBefore) + "\t" + kAfter;
    const std::vector<Case> cases = {
        {"the cue sheet's Notes", [&] { return openCueNotes(); },
         [&] { return focusedKey("Tab") && keysUntilGone("Q1 Properties", "Return"); }, CueNotes, tabbed},
        {"the plan's Edit Text", [&] { return openEditText("dialog-keys-text-menu"); },
         [&] {
             return clickInDialog("Edit Text", 328, 201, 242, 187) &&
                    within(20s, [] { return visibleNamed("Edit Text") == 0; });
         },
         PlanText, tabbed},
        // Back on the design view, whose menu bar has the Tools menu where the test clicks it.
        {"the Macro Message",
         [&] { return click(kDesignTabX, kTabStripY) && settle() && startRecording() && openMacroMessage(); },
         [&] { return okMacroMessage() && stopIntoKeyBox("Tabbed") && keysUntilGone("New Macro", "Return"); },
         [](KestraneDocument &show) {
             const std::vector<StoredMacro> macros = Macros(show);
             const StoredMacro *macro = MacroAt(macros, "Show|Tabbed");
             return macro ? macro->message : std::string("(no macro)");
         },
         tabbed},
        {"Show Properties' Director",
         [&] {
             return opensWindow(kFileTitle, kShowPropertiesFromFoot, "Show Properties",
                                "dialog-keys-show-properties");
         },
         [&] { return keysUntilGone("Show Properties", "Return"); }, Director, std::string(kBefore) + kAfter},
    };
    writeShows();
    ASSERT_NO_FATAL_FAILURE(startWithBoth());
    for (const Case &c : cases)
    {
        ASSERT_TRUE(c.open()) << c.name << "\n" << ReadFile(bootLog());
        releaseModifiers();
        ASSERT_TRUE(type(kBefore)) << c.name;
        ASSERT_TRUE(focusedKey("ctrl+Tab")) << c.name;
        ASSERT_TRUE(type(kAfter)) << c.name;
        picture(std::string("dialog-keys-ctrl-tab-") + std::to_string(&c - cases.data()));
        ASSERT_TRUE(c.finish()) << c.name;
        // The next command, Save, acts on the dialog's show: a's file is written, b's is not.
        const auto bBefore = std::filesystem::last_write_time(b());
        EXPECT_TRUE(saveFront(a())) << c.name << ": the show in front is no longer a";
        EXPECT_EQ(std::filesystem::last_write_time(b()), bBefore) << c.name << ": b was saved";
    }
    // In the show's window Ctrl+Tab still goes to the other show's window: the next Save writes b.
    const auto aBefore = std::filesystem::last_write_time(a());
    ASSERT_TRUE(frameKey("ctrl+Tab"));
    EXPECT_TRUE(saveFront(b())) << "Ctrl+Tab in the show's window left a in front";
    EXPECT_EQ(std::filesystem::last_write_time(a()), aBefore) << "a was saved after Ctrl+Tab";
    endProgram();

    readShow(a(), [&](KestraneDocument &show) {
        for (const Case &c : cases)
            EXPECT_EQ(c.read(show), c.saved) << c.name;
    });
}

} // namespace
