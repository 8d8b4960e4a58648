// Spin edits on a dialog: range and list stepping by keys and arrows, the arrows' enabling, completion
// on focus loss, and the repeat of a held arrow on a fake clock.

#include "host/controls/TSpinEdit.h"
#include "host/controls/TSpinner.h"
#include "platform/FakeClock.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/VirtualKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// Tests spin edits, a number range and a list of items, each with a spinner of two arrows beside
// it, on a small dialog. Keys, clicks and focus loss go in mainly as window messages; the tests
// read back the text, the arrows' state and the dialog's log of step messages. Key state, timers
// and keyboard settings are replaced through hooks, so held modifiers and repeat times do not
// depend on the machine. Ranges, formats and items are normally set before the dialog is created,
// and input follows after it. Tests with a table build a new dialog per case, and the others use
// the fixture's.
constexpr int kRangeId = 201;
constexpr int kListId = 202;

constexpr DialogItem kSpinItems[] = {
    {"edit", kRangeId, "", 10, 10, 60, 14, WS_TABSTOP},
    {"edit", kListId, "", 10, 30, 60, 14, WS_TABSTOP},
};
constexpr DialogResource kSpinDialog{"Spin", 0, 0, 120, 60, WS_POPUP | WS_CAPTION, 8, kSpinItems};

// Window timers on a fake clock: Advance delivers every WM_TIMER that falls due, in time order.
class FakeTimers : public SpinnerTimers
{
public:
    // Starting an id that is already running replaces it, with the delay counted from now. The
    // elapse serves as first delay and as period, and must be above 0 so that Advance gets past
    // its end time.
    void Start(TWindow &spinner, UINT_PTR id, UINT elapse) override
    {
        mRunning[id] = {&spinner, clock.NowMicros() / 1000 + elapse, elapse};
    }
    // Timers are kept by id alone and the window is ignored here, so spinners sharing one
    // FakeTimers need different ids.
    void Stop(TWindow &, UINT_PTR id) override { mRunning.erase(id); }

    // Runs the clock forward by ms milliseconds, delivering timers on the way. A handler may start
    // or stop timers during delivery, so the earliest one is looked up again after each message.
    void Advance(std::int64_t ms)
    {
        std::int64_t until = clock.NowMicros() / 1000 + ms;
        for (;;)
        {
            // The strict comparison lets the lower id go first when two timers are due at the same
            // time, because the map is walked in id order.
            auto next = mRunning.end();
            for (auto it = mRunning.begin(); it != mRunning.end(); ++it)
                if (next == mRunning.end() || it->second.due < next->second.due)
                    next = it;
            // A timer due exactly at the end time is still delivered; only later ones wait for the
            // next call.
            if (next == mRunning.end() || next->second.due > until)
                break;
            // The clock moves to the due time before the message goes out, so a handler that reads
            // the time or restarts its timer counts from there and not from the end of the
            // advance.
            clock.Advance((next->second.due - clock.NowMicros() / 1000) * 1000);
            // Id and window are copied and the next due time is set before sending: the handler
            // may stop the timer, which erases the entry, or restart it, and a later write would
            // then hit a removed entry or undo the restart.
            UINT_PTR id = next->first;
            TWindow *window = next->second.window;
            next->second.due += next->second.period;
            window->SendMessage(WM_TIMER, id);
        }
        // Covers what remains after the last delivery, so the clock ends exactly ms later even
        // when no timer was due.
        clock.Advance((until - clock.NowMicros() / 1000) * 1000);
    }
    // The fake clock counts microseconds, while due times and the log use milliseconds.
    std::int64_t NowMs() const { return clock.NowMicros() / 1000; }

    FakeClock clock;

private:
    struct Running
    {
        TWindow *window;
        std::int64_t due;
        UINT period;
    };
    std::map<UINT_PTR, Running> mRunning;
};

// A dialog holding both kinds of spin edit, which records the step messages they send to their
// parent. The edits are made in the constructor, so a test can configure them before Create.
class SpinDialog : public TDialog
{
public:
    explicit SpinDialog(TWindow *parent)
        : TDialog(parent, kSpinDialog), range(new TRangeSpinEdit(this, kRangeId, 12)),
          list(new TListSpinEdit(this, kListId, 12))
    {
        // The casts give both pointers the base type, which the braced list needs to have one
        // element type. The reader looks into held at the time of each query, so a test can change
        // the modifiers at any moment.
        for (TSpinEdit *edit : {static_cast<TSpinEdit *>(range), static_cast<TSpinEdit *>(list)})
            edit->SetKeyStateReader([this](UINT key) { return held.count(key) > 0; });
    }

    TRangeSpinEdit *range;
    TListSpinEdit *list;
    std::set<UINT> held;
    std::vector<std::string> log;
    // When set, log entries also carry the fake time; null leaves the time out.
    FakeTimers *timers = nullptr;

    // Entries read like "step 4 range at 285". The sender is told apart by its window handle
    // alone, so a control other than the range edit is logged as the list.
    void EvVScroll(UINT code, int, HWND control)
    {
        log.push_back("step " + std::to_string(code) + (control == range->GetHandle() ? " range" : " list") +
                      (timers ? " at " + std::to_string(timers->NowMs()) : ""));
    }

    DECLARE_RESPONSE_TABLE(SpinDialog);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(SpinDialog, TDialog)
    EV_WM_VSCROLL,
END_RESPONSE_TABLE;
// clang-format on

class SpinEditTest : public testing::Test
{
protected:
    // The dialog member has only stored its parent so far; the owner's window must exist before
    // Open creates the dialog's.
    void SetUp() override { ASSERT_TRUE(owner.Create()); }

    // Creates the dialog after the setup step, as a dialog's constructor would set ranges and items.
    void Open(const std::function<void(SpinDialog &)> &setup)
    {
        setup(dialog);
        ASSERT_TRUE(dialog.Create());
    }
    static TPoint Centre(const TRect &r) { return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // Puts the mouse button down on an arrow of the fixture's range edit and leaves it down, for
    // tests that go on with a move, a wait or a menu before Release.
    void Press(int button, UINT keys = 0)
    {
        TPoint at = Centre(dialog.range->GetSpinner()->ButtonRect(button));
        dialog.range->GetSpinner()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
    }
    void Release(const TPoint &at)
    {
        dialog.range->GetSpinner()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // Takes the spinner as a parameter, unlike Press and Release, so that it also works on the
    // dialogs tests build for themselves.
    void Click(TSpinner *spinner, int button)
    {
        TPoint at = Centre(spinner->ButtonRect(button));
        spinner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        spinner->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }

    // The application comes before the windows and so is destroyed after them; the dialog likewise
    // goes before its owner.
    TApplication application{"spinedittests"};
    TWindow owner;
    SpinDialog dialog{&owner};
};
} // namespace

TEST_F(SpinEditTest, RangeStepsStopOrWrapAtTheEnds)
{
    enum Action
    {
        UpKey,
        DownKey,
        UpArrow,
        DownArrow,
        LeaveField,
    };
    struct Case
    {
        const char *name;
        double minimum, maximum;
        const char *format;
        bool wrap;
        const char *text;
        std::set<UINT> held;
        Action action;
        const char *expected;
        bool upEnabled; // after the action
    };
    // With whole numbers Ctrl steps by 5, so 3 becomes 8, while 98 would reach 103 and stops at
    // 100, and 2 would reach -3 and stops at 0. The format ".2" makes the steps 0.01 and 0.05, so
    // 1.5 goes up to 1.51 or, with Ctrl, down to 1.45. Wrapping goes from 23 to 0 and back, and
    // keeps the up arrow enabled at the top.
    const Case cases[] = {
        {"at the top without wrap", 0, 23, nullptr, false, "23", {}, UpKey, "23", false},
        {"at the top with wrap", 0, 23, nullptr, true, "23", {}, UpArrow, "0", true},
        {"at the bottom with wrap", 0, 23, nullptr, true, "0", {}, DownArrow, "23", true},
        {"one step", 0, 23, nullptr, false, "22", {}, UpArrow, "23", false},
        {"Ctrl takes the big step", 0, 100, nullptr, false, "3", {VK_CONTROL}, UpKey, "8", true},
        {"Ctrl+Shift goes to the top",
         0,
         100,
         nullptr,
         false,
         "3",
         {VK_CONTROL, VK_SHIFT},
         UpKey,
         "100",
         false},
        {"a step past the end stops at it", 0, 100, nullptr, false, "98", {VK_CONTROL}, UpKey, "100", false},
        {"down stops at the bottom", 0, 100, nullptr, false, "2", {VK_CONTROL}, DownKey, "0", true},
        {"hundredths", 0, 5, ".2", false, "1.5", {}, UpKey, "1.51", true},
        {"hundredths with Ctrl", 0, 5, ".2", false, "1.5", {VK_CONTROL}, DownKey, "1.45", true},
        {"a suffix", 0, 59, " s", false, "7 s", {}, UpKey, "8 s", true},
        {"leaving clamps into the range", 0, 23, nullptr, false, "40", {}, LeaveField, "23", false},
        {"leaving reads only nine characters",
         0,
         2000000000,
         nullptr,
         false,
         "12345678901",
         {},
         LeaveField,
         "123456789",
         true},
        {"text that is no number reads as 0", 0, 23, nullptr, false, "abc", {}, LeaveField, "0", true},
    };
    for (const Case &c : cases)
    {
        // Hides the fixture's dialog, so that range, wrap and held keys start anew for each case.
        SpinDialog dialog(&owner);
        dialog.range->SetRange(c.minimum, c.maximum);
        dialog.range->SetFormat(c.format);
        dialog.range->wrap = c.wrap;
        ASSERT_TRUE(dialog.Create()) << c.name;
        // Set directly and so not yet checked against the range: "40" stays in a range up to 23
        // until the focus loss below clamps it.
        dialog.range->SetText(c.text);
        dialog.held = c.held;
        TSpinner *spinner = dialog.range->GetSpinner();
        switch (c.action)
        {
        case UpKey:
            dialog.range->SendMessage(WM_KEYDOWN, VK_UP);
            break;
        case DownKey:
            dialog.range->SendMessage(WM_KEYDOWN, VK_DOWN);
            break;
        case UpArrow:
            Click(spinner, TSpinEdit::kUp);
            break;
        case DownArrow:
            Click(spinner, TSpinEdit::kDown);
            break;
        case LeaveField:
            dialog.range->SendMessage(WM_KILLFOCUS);
            break;
        }
        // The text is compared exactly, so a step also has to write the suffix back, as in "7 s"
        // to "8 s".
        EXPECT_EQ(dialog.range->GetText(), c.expected) << c.name;
        EXPECT_EQ(spinner->IsButtonEnabled(TSpinEdit::kUp), c.upEnabled) << c.name;
    }
}

TEST_F(SpinEditTest, FormatsGiveStepsAndPrintfFormats)
{
    struct Case
    {
        const char *spec;
        double step;
        double bigStep;
        const char *printf;
        double value;
        const char *shown;
    };
    // Without decimals the fraction is cut towards zero: 7.9 shows 7 and -3.7 shows -3. With one
    // decimal the value is rounded, and 2.25, an exact tie in binary, goes to the even digit and
    // shows 2.2.
    const Case cases[] = {
        {".2", 0.01, 0.05, "%.2f", 1.5, "1.50"},
        {".1 s", 0.1, 0.5, "%.1f s", 2.25, "2.2 s"},
        {nullptr, 1.0, 5.0, "%ld", 7.9, "7"},
        {" min", 1.0, 5.0, "%ld min", -3.7, "-3 min"},
    };
    Open([](SpinDialog &) {});
    for (const Case &c : cases)
    {
        // A std::string cannot be built from a null pointer, so the case without a format gets a
        // name of its own.
        std::string name = c.spec ? c.spec : "(none)";
        dialog.range->SetFormat(c.spec);
        // Values such as 0.01 have no exact binary form, so the steps are compared within float
        // rounding.
        EXPECT_FLOAT_EQ(dialog.range->step, c.step) << name;
        EXPECT_FLOAT_EQ(dialog.range->bigStep, c.bigStep) << name;
        EXPECT_EQ(dialog.range->GetPrintfFormat(), c.printf) << name;
        EXPECT_EQ(dialog.range->FormatValue(c.value), c.shown) << name;
    }
}

TEST_F(SpinEditTest, StepsTellTheParent)
{
    Open([](SpinDialog &d) { d.range->SetRange(0, 10); });
    // The value goes from 0 to 1 and back to 0. Both steps send the same code, so the message
    // tells the parent of a step but not of its direction.
    dialog.range->SendMessage(WM_KEYDOWN, VK_UP);
    dialog.range->SendMessage(WM_KEYDOWN, VK_DOWN);
    dialog.range->SendMessage(WM_KEYDOWN, VK_DOWN);
    // The third is at the bottom without wrap: no step, no message.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"step 4 range", "step 4 range"}));
}

TEST_F(SpinEditTest, ListStepsThroughItsItemsAndCompletesTheFirstLetter)
{
    struct Case
    {
        const char *name;
        const char *typed; // null: the item shown at setup
        UINT key;          // 0: leave the field instead
        const char *expected;
        bool upEnabled;
        bool downEnabled;
    };
    // Leaving the field completes "s" or "S" to "Spot". The text "x" begins no item, so it stays
    // and has no neighbours to step to, which turns both arrows off. "WASH" counts as the first
    // item, so Down leads to the second.
    const Case cases[] = {
        {"down selects the second", nullptr, VK_DOWN, "Spot", true, false},
        {"up at the first does nothing", nullptr, VK_UP, "Wash", false, true},
        {"first letter, lower case", "s", 0, "Spot", true, false},
        {"first letter, upper case", "S", 0, "Spot", true, false},
        {"a text that begins no item stays", "x", 0, "x", false, false},
        {"an item in another case is the item", "WASH", VK_DOWN, "Spot", true, false},
    };
    for (const Case &c : cases)
    {
        SpinDialog dialog(&owner);
        dialog.list->AddItem("Wash");
        dialog.list->AddItem("Spot");
        ASSERT_TRUE(dialog.Create()) << c.name;
        // The first item added is shown on creation without being selected by the test.
        EXPECT_EQ(dialog.list->GetText(), "Wash") << c.name;
        if (c.typed)
        {
            // Typing ends with a key's release, after which the arrows follow the text.
            dialog.list->SetText(c.typed);
            dialog.list->SendMessage(WM_KEYUP, static_cast<WPARAM>(c.typed[0]));
        }
        if (c.key)
            dialog.list->SendMessage(WM_KEYDOWN, c.key);
        else
            dialog.list->SendMessage(WM_KILLFOCUS);
        EXPECT_EQ(dialog.list->GetText(), c.expected) << c.name;
        EXPECT_EQ(dialog.list->GetSpinner()->IsButtonEnabled(TSpinEdit::kUp), c.upEnabled) << c.name;
        EXPECT_EQ(dialog.list->GetSpinner()->IsButtonEnabled(TSpinEdit::kDown), c.downEnabled) << c.name;
    }
}

TEST_F(SpinEditTest, MenuOfValuesSetsTheChosenOne)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    // The choice is scripted in advance because the menu opens and is answered inside the
    // right-button message. The ids follow the values from the range's minimum, so the first id
    // plus 3 stands for the value 3.
    script.ChooseMenuItem(TSpinEdit::kMenuFirstId + 3);
    Open([](SpinDialog &d) {
        d.range->SetRange(0, 5);
        d.range->menuOnRightButton = true;
    });
    dialog.range->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
    ASSERT_EQ(script.PopupMenus().size(), 1u);
    const auto &items = script.PopupMenus()[0].GetItems();
    // Both ends of the range 0 to 5 are offered, which makes six entries.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[5].text, "5");
    // The check mark belongs to the value held when the menu opened, 0, and not to the 3 chosen
    // from it.
    EXPECT_TRUE(items[0].IsChecked());
    EXPECT_EQ(dialog.range->GetText(), "3");
}

TEST_F(SpinEditTest, HeldArrowRepeatsAfterTheFirstDelay)
{
    struct Case
    {
        const char *name;
        int keyboardDelay;
        int keyboardSpeed;
        std::vector<std::int64_t> stepsBy400; // times of the steps while held, then one at the release
    };
    // In the first case the repeat steps at 285 and then every 35 ms up to 390, and the release at
    // 400 adds the fifth step. In the slow case the first repeat falls on the release time itself,
    // so 450 appears twice: once from the timer, once from the release.
    const Case cases[] = {
        {"fast settings", 0, 31, {285, 320, 355, 390, 400}},
        {"defaults", 2, 31, {291, 326, 361, 396, 400}},
        {"slow repeat", 0, 20, {450, 450}},
    };
    for (const Case &c : cases)
    {
        FakeTimers timers;
        SpinDialog dialog(&owner);
        dialog.timers = &timers;
        dialog.range->SetRange(0, 1000);
        TSpinner *spinner = dialog.range->GetSpinner();
        spinner->SetTimers(&timers);
        // Gives the case's delay for "KeyboardDelay" and its speed for any other key, and ignores
        // the default passed in, so the machine's settings have no influence.
        spinner->SetSettingsReader([&c](const char *key, int) {
            return std::string(key) == "KeyboardDelay" ? c.keyboardDelay : c.keyboardSpeed;
        });
        ASSERT_TRUE(dialog.Create()) << c.name;
        TPoint at = Centre(spinner->ButtonRect(TSpinEdit::kUp));
        spinner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        // The last entry is the time of the release, so it also tells how long to hold.
        std::int64_t holdFor = c.stepsBy400.back();
        timers.Advance(holdFor);
        spinner->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        std::vector<std::string> expected;
        for (std::int64_t t : c.stepsBy400)
            expected.push_back("step 4 range at " + std::to_string(t));
        EXPECT_EQ(dialog.log, expected) << c.name;
        // Starting from 0 with steps of 1, the value equals the number of steps, which shows that
        // each logged message went with exactly one change.
        EXPECT_EQ(dialog.range->GetText(), std::to_string(c.stepsBy400.size())) << c.name;
        EXPECT_EQ(spinner->GetPressedButton(), -1) << c.name;
    }
}

TEST_F(SpinEditTest, ReleasingOffTheButtonGivesNoStep)
{
    FakeTimers timers;
    dialog.range->GetSpinner()->SetTimers(&timers);
    Open([](SpinDialog &d) { d.range->SetRange(0, 10); });
    TSpinner *spinner = dialog.range->GetSpinner();
    Press(TSpinEdit::kUp);
    // The coordinates are relative to the spinner, so negative ones lie above and left of it. They
    // travel as 16-bit halves of the message parameter and have to be read back with their sign.
    TPoint off(-20, -20);
    spinner->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(off.x, off.y));
    EXPECT_FALSE(spinner->IsDrawnPressed(TSpinEdit::kUp));
    // Off the button the repeat runs on but steps nothing.
    timers.Advance(1000);
    Release(off);
    EXPECT_EQ(dialog.range->GetText(), "0");
    // The parent must hear nothing either: an unchanged text alone would not rule out a step
    // message.
    EXPECT_TRUE(dialog.log.empty());
}

// An arrow held when a menu opens (the edit's own menu of values, from the right button) stops repeating and
// comes up; its release after the menu steps nothing.
TEST_F(SpinEditTest, AHeldArrowStopsWhenAMenuTakesTheMouse)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    // This answer must pick no value, because the text is compared at the end with the one from
    // before the menu.
    script.ChooseMenuItem(0);
    FakeTimers timers;
    dialog.range->GetSpinner()->SetTimers(&timers);
    Open([](SpinDialog &d) {
        d.range->SetRange(0, 1000);
        d.range->menuOnRightButton = true;
    });
    TSpinner *spinner = dialog.range->GetSpinner();
    Press(TSpinEdit::kUp);
    timers.Advance(400);
    // Keeps the value reached by repeating, so the last check does not depend on how many steps
    // fit into 400 ms.
    const std::string held = dialog.range->GetText().narrow();
    ASSERT_NE(held, "0") << "it repeats while held";
    dialog.range->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
    ASSERT_EQ(script.PopupMenus().size(), 1u);
    EXPECT_EQ(spinner->GetPressedButton(), -1);
    EXPECT_FALSE(spinner->IsDrawnPressed(TSpinEdit::kUp));
    timers.Advance(1000);
    // The release lands on the arrow itself, where it would give one more step if the press still
    // counted.
    Release(Centre(spinner->ButtonRect(TSpinEdit::kUp)));
    EXPECT_EQ(dialog.range->GetText().narrow(), held);
}

TEST_F(SpinEditTest, SpinnerTakesTheRightEndOfTheEdit)
{
    Open([](SpinDialog &) {});
    TRect edit = dialog.range->GetWindowRect();
    TRect spinner = dialog.range->GetSpinner()->GetWindowRect();
    EXPECT_EQ(spinner.Width(), 15);
    // The spinner starts exactly where the edit ends, with neither gap nor overlap.
    EXPECT_EQ(spinner.left, edit.right);
    EXPECT_EQ(spinner.top, edit.top);
    // An even height can be split into two arrows of the same size.
    EXPECT_EQ(spinner.Height() % 2, 0);
}

TEST_F(SpinEditTest, KeysAndFocusLossOnTheControlReachTheSpinEdit)
{
    Open([](SpinDialog &d) { d.range->SetRange(0, 10); });
    // Here the events enter through the Qt widget, which covers the translation to the messages
    // that other tests send directly.
    QWidget *edit = dialog.range->GetWidget();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &up);
    EXPECT_EQ(dialog.range->GetText(), "1");
    dialog.range->SetText("40");
    // Losing the focus has to bring 40 down to the range's maximum of 10, as the direct message
    // does.
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(edit, &leave);
    EXPECT_EQ(dialog.range->GetText(), "10");
}
