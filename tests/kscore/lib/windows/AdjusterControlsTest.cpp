// Adjuster controls as the user meets them: keys and clicks into the real widgets change the lamp's
// adjusters through undo steps, and the controls follow every change of their adjusters.

#include "kscore/lib/windows/AdjusterCheckBox.h"
#include "kscore/lib/windows/AdjusterComboBox.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/AdjusterSlider.h"
#include "kscore/lib/windows/AdjusterStatic.h"
#include "tests/kscore/lib/windows/AdjusterWindowTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using AdjusterControlsTest = AdjusterWindowTest;

// The handle's centre of a slider widget.
QPoint SliderHandle(QWidget *widget)
{
    // QSlider::initStyleOption is protected, so the option is filled here from the public getters.
    // The style works out the handle's rectangle from these fields alone, so one left out would
    // put the handle in another place than the one drawn.
    QStyleOptionSlider option;
    option.initFrom(widget);
    // The cast is unchecked: the widget handed in must be a QSlider.
    auto *slider = static_cast<QSlider *>(widget);
    option.orientation = slider->orientation();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.pageStep = slider->pageStep();
    option.singleStep = slider->singleStep();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    // A vertical slider has its minimum at the bottom unless its appearance is inverted, and the
    // style calls that upside down. With invertedAppearance false, a vertical slider gives false
    // != true, so true, and a horizontal one gives false != false, so false.
    option.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Vertical);
    return widget->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, widget)
        .center();
}
} // namespace

// Checks the conversion between an adjuster's value and the thumb, both ways, and then the ticks.
// The thumb counts from the left or from the top, so a vertical slider mirrors the value: 0.25 is
// 8000 of 32000 across, but 32000 - 8000 = 24000 down.
TEST_F(AdjusterControlsTest, SlidersShowThePositionOverTheirStepsAndTheAdjustersTicks)
{
    ADJ::Double position(Adjuster::StaticLifetime, 9, 9);
    position.SetRange(0, 1, 0.0001);
    struct Case
    {
        const char *name;
        bool horizontal;
        double value;
        // The expected thumb position, counted from the left end or from the top.
        int thumb;
    };
    const Case cases[] = {
        {"horizontal at a quarter", true, 0.25, 8000}, {"vertical at a quarter", false, 0.25, 24000},
        {"horizontal at the top", true, 1.0, 32000},   {"vertical at the top", false, 1.0, 0},
        {"vertical at the bottom", false, 0.0, 32000},
    };
    for (const Case &c : cases)
    {
        auto *slider = new AdjusterSlider(&frame, 100, c.horizontal, 10, 10, 200, 200);
        // Bound before Create, so the first check covers a slider that has to take its thumb
        // position over when its window is made.
        slider->SetAdjuster(&position);
        position.SetDouble(c.value, true);
        ASSERT_TRUE(slider->Create()) << c.name;
        EXPECT_EQ(slider->GetPosition(), c.thumb) << c.name << ", bound before its window";
        // No case uses 0.5, so going there first makes the return to c.value a real change, which
        // the slider has to follow with its window in place.
        position.SetDouble(0.5, true);
        position.SetDouble(c.value, true);
        EXPECT_EQ(slider->GetPosition(), c.thumb) << c.name << ", after a change";
        // The way back from thumb to value: a vertical thumb at 24000 must read as 0.25 again, not
        // as 0.75.
        EXPECT_DOUBLE_EQ(slider->ThumbValue(), c.value) << c.name;
        // The next case binds a new slider to the same adjuster, so this one goes first.
        delete slider;
    }

    struct TickCase
    {
        LONG maximum;
        int ticks;
    };
    // Ranges up to 100 and up to 1000 both get ten ticks, while a range of 0 to 4 gets only four.
    // For four ticks the positions checked are 0, 8000, 16000 and 24000.
    const TickCase tickCases[] = {{100, 10}, {1000, 10}, {4, 4}};
    auto *slider = new AdjusterSlider(&frame, 100, true, 10, 10, 300, 40);
    ASSERT_TRUE(slider->Create());
    slider->SetAdjuster(&lamp->level);
    for (const TickCase &c : tickCases)
    {
        // The slider stays bound from case to case, so it has to notice each new range by itself
        // and replace the ticks of the range before.
        lamp->level.SetRange(0, c.maximum, 0, "");
        EXPECT_EQ(slider->GetNumTics(), c.ticks + 2) << c.maximum << ": the adjuster's ticks and the ends";
        for (int i = 0; i < c.ticks; ++i)
            EXPECT_EQ(slider->GetTic(i), i * AdjusterSlider::kPositions / c.ticks)
                << c.maximum << " tick " << i;
    }
}

// Each increment is an undo step of its own. An arrow key makes one, and a click beside the thumb
// makes two: from 50 a page right ends at 52 with two steps in the history, not one step of 2.
TEST_F(AdjusterControlsTest, SliderStepsAreIncrementsAndAPageRightIsTwo)
{
    auto *slider = new AdjusterSlider(&frame, 100, true, 10, 10, 300, 40);
    slider->SetExecutor(history.get());
    slider->SetAdjuster(&lamp->level);
    ASSERT_TRUE(slider->Create());
    QWidget *widget = slider->GetWidget();
    struct Case
    {
        const char *name;
        // The action runs after the value, the history and the focus have been set up, so the key
        // cases can send their key to whatever widget has the focus.
        std::function<void()> act;
        LONG level;
        int steps;
    };
    const Case cases[] = {
        {"right arrow", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); }, 51, 1},
        {"left arrow", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left); }, 49, 1},
        {"a click right of the thumb pages right",
         [widget] {
             // The click lands five pixels from the right end, at the height of the handle, so it
             // hits the groove and not the thumb. The handle is looked up when the click is made.
             QTest::mouseClick(widget, Qt::LeftButton, {}, {widget->width() - 5, SliderHandle(widget).y()});
         },
         52, 2},
        {"a click left of the thumb pages left",
         [widget] {
             QTest::mouseClick(widget, Qt::LeftButton, {}, {5, SliderHandle(widget).y()});
         },
         48, 2},
    };
    for (const Case &c : cases)
    {
        // The value and the history are set back for each case, as the steps of the case before
        // would otherwise be counted in UndoSteps. The history is cleared after the value is set,
        // so it is empty when the action starts.
        lamp->level.SetDouble(50, true);
        history->Clear();
        ASSERT_TRUE(Focus(*slider)) << c.name;
        c.act();
        EXPECT_EQ(lamp->level.Value(), c.level) << c.name;
        EXPECT_EQ(UndoSteps(), c.steps) << c.name;
        // The cast cuts off the fraction, so the expected position is rounded down to a whole
        // step.
        EXPECT_EQ(slider->GetPosition(),
                  static_cast<int>(lamp->level.Position() * AdjusterSlider::kPositions))
            << c.name << ": the thumb follows the adjuster";
    }
}

// While the button is down the value changes with each move, but the site's report is held back
// until the release. The slider has no executor here, so this is about values and reports, not
// undo steps.
TEST_F(AdjusterControlsTest, ADragChangesTheAdjusterAtEveryStepAndTellsItsSiteOnce)
{
    auto *slider = new AdjusterSlider(&frame, 100, true, 10, 10, 300, 40);
    slider->SetAdjuster(&lamp->level);
    ASSERT_TRUE(slider->Create());
    QWidget *widget = slider->GetWidget();
    // Taken once, before the drag moves the thumb. The later points are offsets from where the
    // button went down, so the second move is 80 pixels from the start.
    const QPoint handle = SliderHandle(widget);
    // Whatever the lamp heard during the setup is dropped, so the list holds only what the drag
    // causes.
    lamp->reports.clear();
    QTest::mousePress(widget, Qt::LeftButton, {}, handle);
    QTest::mouseMove(widget, handle + QPoint(40, 0));
    // Kept so that the second move can be shown to raise the level again. Without it a slider that
    // stopped following after the first move would pass.
    const LONG dragged = lamp->level.Value();
    EXPECT_GT(dragged, 50) << "the level follows the thumb";
    QTest::mouseMove(widget, handle + QPoint(80, 0));
    EXPECT_GT(lamp->level.Value(), dragged);
    EXPECT_TRUE(lamp->reports.empty()) << "the lamp hears nothing while the thumb is dragged";
    QTest::mouseRelease(widget, Qt::LeftButton, {}, handle + QPoint(80, 0));
    EXPECT_EQ(lamp->reports, std::vector<DWORD>{Lamp::kLevelId}) << "and once at the end";
}

// An edit gives its text to the adjuster at Return, at Tab and when a click moves the focus. The
// adjuster has the last word: the edit then shows the value that was really taken.
TEST_F(AdjusterControlsTest, AnEditHandsItsTextOverOnEnterAndWhenTheFocusLeaves)
{
    auto *edit = new ADJEdit(&frame, 100, 10, 10, 150, 22);
    // The second edit is there to receive the focus, first by Tab and later by a click.
    auto *next = new ADJEdit(&frame, 101, 10, 40, 150, 22);
    edit->SetExecutor(history.get());
    edit->SetAdjuster(&lamp->level);
    next->SetAdjuster(&lamp->name);
    ASSERT_TRUE(edit->Create());
    ASSERT_TRUE(next->Create());
    EXPECT_EQ(edit->GetText().narrow(), "50");
    EXPECT_EQ(next->GetText().narrow(), "Spot 1");
    struct Case
    {
        const char *name;
        std::vector<Stroke> strokes;
        LONG level;
        int steps;
        const char *shown;
        // True when the focus must end in the second edit; otherwise it must still be in the
        // first.
        bool movesOn;
    };
    // Typing 150 gives 100, the end of the range, and the edit shows "100" instead of what was
    // typed; that is still one step. Return on unchanged text makes no step at all, so the undo
    // history gets no empty entries.
    const Case cases[] = {
        {"Enter",
         {Press(Qt::Key_A, Qt::ControlModifier), Type("75"), Press(Qt::Key_Return)},
         75,
         1,
         "75",
         false},
        {"Tab moves on",
         {Press(Qt::Key_A, Qt::ControlModifier), Type("60"), Press(Qt::Key_Tab)},
         60,
         1,
         "60",
         true},
        {"beyond the range",
         {Press(Qt::Key_A, Qt::ControlModifier), Type("150"), Press(Qt::Key_Return)},
         100,
         1,
         "100",
         false},
        {"the text as it was", {Press(Qt::Key_End), Press(Qt::Key_Return)}, 50, 0, "50", false},
    };
    for (const Case &c : cases)
    {
        // Each case starts from 50, with the edit following the adjuster back to it. The last case
        // depends on this, as it enters the text it finds.
        lamp->level.SetDouble(50, true);
        history->Clear();
        // The Tab case leaves the focus in the second edit, so it is fetched back before each
        // case.
        ASSERT_TRUE(Focus(*edit)) << c.name;
        ASSERT_TRUE(Strike(c.strokes)) << c.name;
        EXPECT_EQ(lamp->level.Value(), c.level) << c.name << ": " << Describe(c.strokes);
        EXPECT_EQ(UndoSteps(), c.steps) << c.name;
        EXPECT_EQ(edit->GetText().narrow(), c.shown) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), c.movesOn ? next->GetWidget() : edit->GetWidget()) << c.name;
    }
    // A click elsewhere takes the focus away: the text goes over as well.
    ASSERT_TRUE(Focus(*edit));
    // Neither Return nor Tab is struck, so until the click below the 33 is only text in the edit.
    ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("33")}));
    QTest::mouseClick(next->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(lamp->level.Value(), 33);
}

// The colour adjuster takes only the names of its choices. A refused text leaves the value and the
// undo history alone, and the edit goes back to the name of the choice held.
TEST_F(AdjusterControlsTest, TextTheAdjusterRefusesIsReplacedByItsOwn)
{
    auto *edit = new ADJEdit(&frame, 100, 10, 10, 150, 22);
    edit->SetExecutor(history.get());
    edit->SetAdjuster(&lamp->colour);
    ASSERT_TRUE(edit->Create());
    ASSERT_TRUE(Focus(*edit));
    ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("Purple"), Press(Qt::Key_Return)}));
    EXPECT_EQ(edit->GetText().narrow(), "Red");
    EXPECT_EQ(UndoSteps(), 0);
    // No new call to Focus: the refused Return has left the focus in the edit, and the user can
    // simply type again. Blue is the third choice, so index 2.
    ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("Blue"), Press(Qt::Key_Return)}));
    EXPECT_EQ(lamp->colour.SelectedIndex(), 2);
}

TEST_F(AdjusterControlsTest, AComboBoxTakesTheUsersChoiceAsOneStep)
{
    auto *combo = new AdjusterComboBox(&frame, 100, 10, 10, 150, 22);
    combo->SetExecutor(history.get());
    combo->SetAdjuster(&lamp->colour);
    ASSERT_TRUE(combo->Create());
    ASSERT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetString(2), "Blue");
    EXPECT_EQ(combo->GetSelIndex(), 0);
    ASSERT_TRUE(Focus(*combo));
    // A key on the closed list only changes what it shows: Return takes it as one step, Escape puts the
    // adjuster's choice back.
    struct Case
    {
        const char *name;
        std::vector<Qt::Key> keys;
        // What the list shows and what the adjuster holds are checked apart, since they differ
        // until Return.
        int shown;
        LONG held;
        int steps;
    };
    // The cases build on each other and nothing is reset between them. Down shows 1 while the
    // adjuster holds 0, and Escape goes back to 0. The last case then shows 1, 2, 1 and 2, and
    // Return hands over only the final 2, as a single step.
    const Case cases[] = {
        {"Down: shown only", {Qt::Key_Down}, 1, 0, 0},
        {"then Escape: the choice put back", {Qt::Key_Escape}, 0, 0, 0},
        {"Down, Down, Up, Down, Return: one step",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return},
         2,
         2,
         1},
    };
    for (const Case &c : cases)
    {
        for (Qt::Key key : c.keys)
            QTest::keyClick(combo->GetWidget(), key);
        EXPECT_EQ(combo->GetSelIndex(), c.shown) << c.name;
        EXPECT_EQ(lamp->colour.SelectedIndex(), c.held) << c.name;
        EXPECT_EQ(UndoSteps(), c.steps) << c.name;
    }
    // The undo changes the adjuster and not the list, so the list can only get back to 0 by
    // following its adjuster.
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(combo->GetSelIndex(), 0) << "the list follows the undone choice";

    // A list whose adjuster has no choices is empty, and sizes as its caller preset.
    UTIL::RefPtr<ADJ::DiscreteData> none(new ADJ::DiscreteData);
    // A local that ends with this test, while the list belongs to the frame. It is therefore
    // unbound on the last line, with the adjuster still there.
    ADJ::Discrete empty(Adjuster::StaticLifetime, none.get(), 7, 7);
    combo->SetAdjuster(&empty);
    combo->ShowRange();
    EXPECT_EQ(combo->GetCount(), 0);
    // Three different numbers, so a field that is overwritten or mixed up with another shows in
    // the checks.
    ControlLayoutSize preset{1, 2, 3};
    combo->GetLayoutSize(kFormMetrics, preset);
    EXPECT_EQ(preset.rowHeight, 1);
    EXPECT_EQ(preset.windowHeight, 2);
    EXPECT_EQ(preset.preferredWidth, 3);
    combo->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

// The mouse and the space bar must lead to the same result: a toggle to 1, a toggle back to 0, and
// one undo step for each.
TEST_F(AdjusterControlsTest, ACheckBoxTogglesItsAdjusterByMouseAndByKeyboard)
{
    auto *check = new AdjusterCheckBox(&frame, 100, "Enabled", 10, 10, 150, 22);
    check->SetExecutor(history.get());
    check->SetAdjuster(&lamp->enabled);
    ASSERT_TRUE(check->Create());
    struct Case
    {
        const char *name;
        std::function<void()> toggle;
    };
    const Case cases[] = {
        {"a click", [check] { ClickCheckBox(*check); }},
        {"the space bar", [check] { QTest::keyClick(check->GetWidget(), Qt::Key_Space); }},
    };
    for (const Case &c : cases)
    {
        // The count of 2 at the end must come from the two toggles alone, so each case starts with
        // an empty history.
        history->Clear();
        lamp->enabled.SetDouble(0.0, true);
        // The space bar goes to the check box's own widget, but the box is given the focus first,
        // as it would have when a user presses the key.
        ASSERT_TRUE(Focus(*check)) << c.name;
        c.toggle();
        EXPECT_EQ(check->GetCheck(), static_cast<UINT>(BST_CHECKED)) << c.name;
        EXPECT_EQ(lamp->enabled.Value(), 1) << c.name << ": the box and the value agree";
        c.toggle();
        EXPECT_EQ(lamp->enabled.Value(), 0) << c.name;
        EXPECT_EQ(UndoSteps(), 2) << c.name;
    }
    // Any value but 0 shows checked; a click sets 0.
    ADJ::Double half(Adjuster::StaticLifetime, 8, 8);
    half.SetRange(0, 1, 0.01);
    half.SetDouble(0.5, true);
    check->SetAdjuster(&half);
    EXPECT_EQ(check->GetCheck(), static_cast<UINT>(BST_CHECKED));
    // The box was checked at 0.5, so one click clears it and the value goes to 0, not on to 1.
    ClickCheckBox(*check);
    EXPECT_EQ(half.Value(), 0.0);
    // The click was made through the history's executor on an adjuster that is local to this test.
    // The binding is undone and the history emptied while that adjuster still exists, so neither
    // is left referring to it.
    check->SetAdjuster(static_cast<Adjuster *>(nullptr));
    history->Clear();
}

// These controls work in one direction only: they follow the adjuster, and input into them does
// not reach it. One label is bound before its window exists and the other after, as both orders
// must show the name.
TEST_F(AdjusterControlsTest, LabelsAndSpinnersShowButNeverChangeTheirAdjuster)
{
    auto *label = new AdjusterStatic(&frame, 100, 10, 10, 150, 22);
    auto *early = new AdjusterStatic(&frame, 101, 10, 40, 150, 22);
    auto *spinner = new AdjusterSpinner(&frame, 102, 10, 70, 150, 22);
    early->SetAdjuster(&lamp->fade);
    ASSERT_TRUE(label->Create());
    ASSERT_TRUE(early->Create());
    ASSERT_TRUE(spinner->Create());
    EXPECT_FALSE(label->IsWindowEnabled()) << "unbound";
    EXPECT_FALSE(spinner->IsWindowEnabled()) << "unbound";
    label->SetAdjuster(&lamp->level);
    EXPECT_EQ(label->GetText().narrow(), "Level");
    EXPECT_TRUE(label->IsWindowEnabled());
    EXPECT_EQ(early->GetText().narrow(), "Fade time") << "bound before its window, as a form's row is";
    lamp->fade.SetName("Fade");
    // Sent by hand after the name is set; the label is checked only once it has had this
    // broadcast.
    lamp->fade.Notify(kAdjusterStateChanged, nullptr);
    EXPECT_EQ(early->GetText().narrow(), "Fade") << "the state broadcast shows the name again";

    // Return and Tab are the two keys at which an edit hands its text over. The spinner gets both
    // after the typed 77, and the level must still be 50.
    spinner->SetAdjuster(&lamp->level);
    EXPECT_EQ(spinner->GetText().narrow(), "50");
    ASSERT_TRUE(Focus(*spinner));
    ASSERT_TRUE(Strike(
        {Press(Qt::Key_A, Qt::ControlModifier), Type("77"), Press(Qt::Key_Return), Press(Qt::Key_Tab)}));
    EXPECT_EQ(lamp->level.Value(), 50);
    // The typing has not cut the binding: a change made on the adjuster still reaches the text.
    lamp->level.SetDouble(61, true);
    EXPECT_EQ(spinner->GetText().narrow(), "61");
}

// Counts references. The only reference of the test's own is the AddRef below, so the final
// Release returns 0 just when the control has given back everything it took.
TEST_F(AdjusterControlsTest, AControlLetsItsAdjusterGoAsItFoundIt)
{
    auto *counted = new ADJ::Int(Adjuster::CountedLifetime, 3, 3);
    counted->AddRef();
    auto *edit = new ADJEdit(&frame, 100, 10, 10, 150, 22);
    ASSERT_TRUE(edit->Create());
    // The cast picks the overload for an IAdjuster. Binding the same adjuster a second time must
    // leave one reference held, not two; otherwise the last Release would return 1.
    edit->SetAdjuster(static_cast<IAdjuster *>(counted));
    edit->SetAdjuster(static_cast<IAdjuster *>(counted));
    delete edit;
    EXPECT_EQ(counted->Release(), 0u) << "the control held one reference while bound, none after";
}

namespace {
// A control that notes, as the window layer deletes it, whether it still points at an adjuster.
template <class Control> class NotingControl final : public Control
{
public:
    // The notes and the name come first, and everything after them is forwarded unchanged to the
    // constructor of the control it derives from.
    template <class... Args>
    NotingControl(std::vector<std::string> &notes, const char *name, Args &&...args)
        : Control(std::forward<Args>(args)...), mNotes(notes), mName(name)
    {
    }
    // This body runs before the destructor of the base control, so GetAdjuster still tells how the
    // control was bound when its deletion began.
    ~NotingControl() override
    {
        mNotes.push_back(mName + (this->GetAdjuster() ? " still bound" : " unbound"));
    }

private:
    // Written to in the destructor, so the vector must outlive the control.
    std::vector<std::string> &mNotes;
    const std::string mName;
};

// A page as the dialogs build theirs: the adjusters are members, the controls child windows that the
// window layer deletes after the members are gone.
class MemberAdjusterPage final : public TWindow
{
public:
    // The choices are added and one is selected before the list is bound, so the list has to show
    // index 1 from the start.
    MemberAdjusterPage(TWindow *parent, std::vector<std::string> &notes)
        : TWindow(parent), choices(new ADJ::DiscreteData),
          choice(Adjuster::StaticLifetime, choices.get(), 4, 4)
    {
        Attr.Style = WS_CHILD | WS_VISIBLE;
        Attr.W = 300;
        Attr.H = 200;
        choices->AddItem("Open", 1);
        choices->AddItem("Shut", 2);
        choice.SelectIndex(1);
        text.SetText("Spot", true);
        level.SetRange(0, 100, 40, "");
        // Each control gets the page as its parent, so the page's window layer owns it and the
        // pointers kept below are only for access.
        edit = new NotingControl<ADJEdit>(notes, "edit", this, 1, 10, 10, 150, 22);
        check = new NotingControl<AdjusterCheckBox>(notes, "check box", this, 2, "Flag", 10, 40, 150, 22);
        slider = new NotingControl<AdjusterSlider>(notes, "slider", this, 3, true, 10, 70, 150, 30);
        label = new NotingControl<AdjusterStatic>(notes, "label", this, 5, 10, 110, 150, 22);
        combo = new NotingControl<AdjusterComboBox>(notes, "list", this, 6, 10, 140, 150, 22);
        edit->SetAdjuster(&text);
        check->SetAdjuster(&flag);
        slider->SetAdjuster(&level);
        label->SetAdjuster(&level);
        combo->SetAdjuster(&choice);
    }

    // C++ ends the members of a class before its base runs its destructor. These adjusters are
    // therefore gone by the time TWindow deletes the child controls, which is the order the page
    // is here to produce.
    ADJ::StringAdjuster text{Adjuster::StaticLifetime, 1, 1};
    ADJ::Bool flag{Adjuster::StaticLifetime, 2, 2, true};
    ADJ::Int level{Adjuster::StaticLifetime, 3, 3};
    // Declared before the adjuster that uses it: members are made in the order of their
    // declaration, and the adjuster's initializer reads this pointer.
    UTIL::RefPtr<ADJ::DiscreteData> choices;
    ADJ::Discrete choice;
    AdjusterControl *edit;
    AdjusterCheckBox *check;
    AdjusterControl *slider;
    AdjusterControl *label;
    AdjusterComboBox *combo;
};
} // namespace

// An adjuster that ends must unbind its controls itself, since they may live longer and would
// otherwise keep a pointer to it. Shown for a page deleted as a whole, and then for two controls
// bound to an adjuster in an inner scope.
TEST_F(AdjusterControlsTest, AdjustersThatEndBeforeTheirControlsLeaveThemUnbound)
{
    // Declared before the page, as the controls hold a reference to it and write to it while they
    // are deleted.
    std::vector<std::string> notes;
    auto *page = new MemberAdjusterPage(&frame, notes);
    ASSERT_TRUE(page->Create());
    ASSERT_TRUE(Focus(page->edit->GetControlWindow()));
    ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type("Wash"), Press(Qt::Key_Return)}));
    EXPECT_EQ(page->text.Text().narrow(), "Wash") << "the page's controls work on its member adjusters";
    // The flag starts out true, so one click takes it to 0.
    ClickCheckBox(*page->check);
    EXPECT_EQ(page->flag.Value(), 0);
    EXPECT_EQ(page->combo->GetSelIndex(), 1);

    // The page's members end first, then the window layer deletes its children.
    delete page;
    // The children go in the reverse order of their creation, the list first and the edit last. A
    // control whose adjuster failed to let go would read "still bound".
    EXPECT_EQ(notes, (std::vector<std::string>{"list unbound", "label unbound", "slider unbound",
                                               "check box unbound", "edit unbound"}));

    // A control that outlives its adjuster is unbound and can be bound again.
    auto *edit = new ADJEdit(&frame, 100, 10, 10, 150, 22);
    auto *label = new AdjusterStatic(&frame, 101, 10, 40, 150, 22);
    ASSERT_TRUE(edit->Create());
    ASSERT_TRUE(label->Create());
    {
        // Bound to two controls at once, so its end has to reach both and not only the one bound
        // last.
        ADJ::StringAdjuster ending(Adjuster::StaticLifetime, 7, 7);
        edit->SetAdjuster(&ending);
        label->SetAdjuster(&ending);
    }
    EXPECT_EQ(edit->GetAdjuster(), nullptr);
    EXPECT_EQ(label->GetAdjuster(), nullptr);
    // The new binding shows its text at once, so nothing of the ended adjuster is left in the
    // edit.
    edit->SetAdjuster(&lamp->name);
    EXPECT_EQ(edit->GetText().narrow(), "Spot 1");
    edit->SetAdjuster(static_cast<Adjuster *>(nullptr));
}
