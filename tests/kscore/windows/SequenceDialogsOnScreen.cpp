// The sequence properties window and the period dialog on the X server over a real show's sequences: times
// typed in seconds become the sequence's timing (the first step time 1), the mode buttons, divisor,
// direction and repeat reach the sequence, a second sequence's properties load into the one window and
// write nothing into it, and the period dialog sets the source's period at once, Cancel or not. Pictures:
// build/artifacts/sequence-properties.png and step-source-properties.png.

#include "kscore/engine/ISequence.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/windows/PeriodicStepSourceDialog.h"
#include "kscore/windows/SequencePropertiesDialog.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/StripTestSupport.h"
#include "zaf/client/ZAFFileStorageDocument.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <array>
#include <functional>
#include <string>

namespace sequencedialogtest {
using namespace striptest;
using Id = SequencePropertiesDialog::Control;

// Holds two sequences with different times, so that a value written into the wrong one shows up in
// its timing.
class SequenceDialogsOnScreenTest : public StripTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: engine, show, frame and history are used by what follows.
        StripTest::SetUp();
        for (const char *name : {"Chase", "Ripple"})
        {
            sequences.push_back(engine->Containers().NewSequence(ORX::String(name)));
            ASSERT_TRUE(sequences.back());
        }
        // The two first step times differ on purpose. A time typed into the window makes the first
        // step time 1, so the 5 of the second sequence survives just as long as the window has
        // written no timing into it.
        ASSERT_EQ(sequences[0]->SetTiming(1, 500, 700), S_OK);
        ASSERT_EQ(sequences[1]->SetTiming(5, 800, 900), S_OK);
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, 200, 100, true);
        frame->Show(SW_SHOW);
    }
    void TearDown() override
    {
        // The properties window is one for the process and would be met by the next test, still on
        // a sequence of this one. It goes before the base class takes down the show and the frame.
        // Tests may therefore end with the window open.
        if (SequencePropertiesDialog *dialog = SequencePropertiesDialog::Instance())
            delete dialog;
        StripTest::TearDown();
    }
    // Opens the window for a sequence of the fixture's show; for another show the tests call
    // ShowSequencePropertiesWindow themselves. A second call while the window is open loads into
    // the same object, so a reference from the first call then refers to the newly loaded
    // sequence. The checks are EXPECT because a fatal ASSERT needs a function returning void.
    SequencePropertiesDialog &Open(ISequence *sequence)
    {
        EXPECT_EQ(ShowSequencePropertiesWindow(frame.get(), sequence, show), S_OK);
        SequencePropertiesDialog *dialog = SequencePropertiesDialog::Instance();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(ShowAndActivate(*dialog));
        return *dialog;
    }
    // First step time, up time and down time in that order, in milliseconds: the up field's "2.5"
    // is read back here as 2500 in the middle place.
    static std::array<DWORD, 3> Timing(ISequence *sequence)
    {
        std::array<DWORD, 3> times{};
        sequence->GetTiming(&times[0], &times[1], &times[2]);
        return times;
    }
    // Works for drop-down lists and line edits: what is not a combo box is taken for a line edit,
    // so the id must be one of the two.
    static std::string Text(TDialog &dialog, int id)
    {
        QWidget *item = dialog.GetDlgItemWidget(id);
        if (auto *combo = qobject_cast<QComboBox *>(item))
            return combo->currentText().toStdString();
        return qobject_cast<QLineEdit *>(item)->text().toStdString();
    }
    static bool Enabled(TDialog &dialog, int id) { return dialog.GetDlgItemWidget(id)->isEnabled(); }
    // The list stepped to the index with Down or Up through the X server, then the finishing key: Return or
    // Tab accepts what the list shows, Escape puts back what it showed before.
    static void Choose(TDialog &dialog, int id, int index, const std::string &finish = "Return")
    {
        auto *combo = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(id));
        // The keys go to whatever has the focus on the X server, so the list must have it before
        // they are sent.
        ASSERT_TRUE(FocusItem(dialog, id));
        // The number of key presses is counted from what the list shows now: from 0 to 2 it is
        // "Down Down ", from 7 to 2 five times "Up ". When the index is already shown, the
        // finishing key alone is sent, which is how a test chooses the same value again.
        const int before = combo->currentIndex();
        std::string keys;
        for (int step = before; step != index; step += index > before ? 1 : -1)
            keys += index > before ? "Down " : "Up ";
        ASSERT_TRUE(PressThroughServer(keys + finish));
        // xdotool has handed the keys to the X server: one round trip brings them in.
        SyncWithWindowSystem();
        // After Escape the list must be back at the index it had before the first key, not at the
        // one stepped to.
        const int shown = finish == "Escape" ? before : index;
        // The list may show the wanted index before Tab has been handled, so for Tab the wait goes
        // on until the focus has left as well; callers check the sequence right after this
        // returns.
        ASSERT_TRUE(RunUntil([&] {
            return combo->currentIndex() == shown && (finish != "Tab" || !combo->hasFocus());
        })) << "the list shows "
            << combo->currentIndex();
    }
    // A click on the box or button of a check box or radio button, through the X server.
    static bool ClickBoxThroughServer(TDialog &dialog, int id)
    {
        QWidget *box = dialog.GetDlgItemWidget(id);
        // Six pixels from the left edge falls on the box or button itself, while the middle of a
        // wide control may fall beside its text. An id without a control gives false instead of a
        // click.
        return box && ClickThroughServer(box, QPoint(6, box->height() / 2));
    }
    // The same spot as ClickBoxThroughServer, but the click is posted inside the process without
    // the X server. Pending events are run before it returns, so a caller can check the sequence
    // straight away.
    static void Click(TDialog &dialog, int id)
    {
        QWidget *button = dialog.GetDlgItemWidget(id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QApplication::processEvents();
    }

    // Index 0 is Chase and 1 is Ripple. These references keep both alive for the whole test, so
    // their timing can still be read after they have left the show.
    std::vector<COMPtr<ISequence>> sequences;
};

TEST_F(SequenceDialogsOnScreenTest, TypedTimesBecomeTheTimingWithTheFirstStepTimeOne)
{
    SequencePropertiesDialog &dialog = Open(sequences[0].get());
    EXPECT_EQ(dialog.GetCaption(), "Sequence Properties");
    struct Case
    {
        const char *name;
        int field;
        const char *text;
        std::array<DWORD, 3> timing;
    };
    // The cases build on each other, and each expects the times the earlier ones left: after "2.5"
    // and "3" the timing is 1, 2500, 3000. An up time of 25 s is cut to 20000 ms, while a down
    // time of 0 is taken as it is.
    const Case cases[] = {
        {"up 2.5 s", Id::UpEdit, "2.5", {1, 2500, 700}},
        {"down 3 s", Id::DownEdit, "3", {1, 2500, 3000}},
        {"up past the longest", Id::UpEdit, "25", {1, 20000, 3000}},
        {"down 0", Id::DownEdit, "0", {1, 20000, 0}},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(TypeInto(dialog, c.field, c.text)) << c.name;
        // The timing is read after the focus has left the field, since that is the point at which
        // a typed time counts as entered.
        ASSERT_TRUE(LeaveField()) << c.name;
        EXPECT_EQ(Timing(sequences[0].get()), c.timing) << c.name;
    }
    EXPECT_EQ(Timing(sequences[1].get()), (std::array<DWORD, 3>{5, 800, 900})) << "the other sequence";
    EXPECT_TRUE(::SavePicture(dialog, "sequence-properties.png"));
}

// A show's sequence: a direction stepped to with a key and thrown away with Escape, another accepted with
// Return; saved and reopened, the show holds the accepted one.
TEST_F(SequenceDialogsOnScreenTest, OnlyAnAcceptedChoiceIsSavedWithTheShow)
{
    // A show as the program makes it, whose file reads back.
    KestraneDocument *saved = NewShow();
    ASSERT_TRUE(saved);
    EngineContainers &containers = saved->GetLightingEngine()->Containers();
    // The sequence is made by an action run on the document, so it belongs to the show, is saved
    // with it and is found again as sequence 0 in the reopened file.
    ASSERT_EQ(saved->ExecuteAction(containers.CreateSequencesAction({ORX::String("Saved")}).get()), S_OK);
    ISequence *sequence = containers.GetSequence(0);
    ASSERT_NE(sequence, nullptr);
    // A known start, so that Backwards further down can come from nothing but the accepted choice.
    ASSERT_EQ(sequence->SetDirection(ISequence::kForwards), S_OK);
    ASSERT_EQ(ShowSequencePropertiesWindow(frame.get(), sequence, saved), S_OK);
    SequencePropertiesDialog *dialog = SequencePropertiesDialog::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ShowAndActivate(*dialog));
    const auto direction = [](ISequence *of) {
        DWORD held = 0;
        of->GetDirection(&held);
        return held;
    };
    // Index 2 is Random: two steps down from Forwards, then Escape. The sequence is read
    // afterwards, so a window that applied each step on the way without putting it back would fail
    // here.
    Choose(*dialog, Id::Direction, 2, "Escape");
    EXPECT_EQ(direction(sequence), ISequence::kForwards) << "Random stepped to and thrown away";
    Choose(*dialog, Id::Direction, 1, "Return");
    EXPECT_EQ(direction(sequence), ISequence::kBackwards) << "Backwards accepted";

    // The window is closed before its show, so that the close that follows meets no window still
    // showing the sequence.
    delete dialog;
    const TempDir folder("sequence-lists");
    const std::string path = folder.file("sequence.ksshow");
    ASSERT_EQ(saved->SaveAs(ORX::String(path), KestraneDocument::kShowFileType, 0, 0), S_OK);
    CloseShow(saved);
    HRESULT opened = S_OK;
    // Read from the file into a new show. The sequence pointer taken from the first show must not
    // be used from here on; the same sequence is fetched again by its index.
    KestraneDocument *reopened = OpenShow(path, &opened);
    ASSERT_TRUE(reopened) << std::hex << opened;
    ISequence *again = reopened->GetLightingEngine()->Containers().GetSequence(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(direction(again), ISequence::kBackwards);
    CloseShow(reopened);
}

// A divisor chosen as a user chooses it (Common, a show's source, the divisor, each taken with Return) is
// kept in the show file: opened again, the sequence shows it and moves on every third step of its source.
TEST_F(SequenceDialogsOnScreenTest, ADivisorChosenWithReturnIsSavedWithTheShowAndStepsTheSequenceOnEveryNth)
{
    KestraneDocument *saved = NewShow();
    ASSERT_TRUE(saved);
    EngineContainers &containers = saved->GetLightingEngine()->Containers();
    ASSERT_EQ(saved->ExecuteAction(containers.CreateSequencesAction({ORX::String("Divided")}).get()), S_OK);
    ISequence *sequence = containers.GetSequence(0);
    ASSERT_NE(sequence, nullptr);
    // Three steps, so that the index can be seen to move on twice and then wrap to 0 at the end of
    // the test. Each has its own empty scene.
    for (DWORD k = 0; k < 3; ++k)
    {
        COMPtr<Scene> look(CreateScene(saved->GetChannelMap()));
        ASSERT_EQ(sequence->AppendStep(static_cast<ILightSource *>(look.get())), S_OK);
    }
    // Saved first: what the dialog changes is what makes the show changed again.
    const TempDir folder("sequence-divisor");
    const std::string path = folder.file("divisor.ksshow");
    // kSaveAsTakePath makes this file the show's own, so that the plain Save further down writes
    // to the same path that is reopened.
    ASSERT_EQ(saved->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                            ZAFFileStorageDocument::kSaveAsTakePath, 0),
              S_OK);
    ASSERT_FALSE(saved->IsModified());
    ASSERT_EQ(ShowSequencePropertiesWindow(frame.get(), sequence, saved), S_OK);
    SequencePropertiesDialog *dialog = SequencePropertiesDialog::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ShowAndActivate(*dialog));
    ASSERT_TRUE(ClickBoxThroughServer(*dialog, Id::Common));
    // The divisor list is disabled while the sequence runs at its own rate. Choose needs to give
    // it the focus, so the test waits until the click on Common has enabled it.
    ASSERT_TRUE(RunUntil([&] { return Enabled(*dialog, Id::Divisor); }));
    // List positions count from 0: the third source, then the divisor shown as "3". The sequence
    // stores the position, 2, and not the number shown.
    Choose(*dialog, Id::StepSource, 2);
    Choose(*dialog, Id::Divisor, 2);
    COMPtr<IStepSource> third;
    // Position 2 of the show's sources is checked by name, so that "Periodic 3" in the strings
    // compared below is known to be the source chosen in the list.
    ASSERT_EQ(saved->GetStepSources()->GetItemAs(2, IStepSource::iid, third.putVoid()), S_OK);
    ORX::String sourceName;
    third->GetName(&sourceName);
    EXPECT_EQ(sourceName.narrow(), "Periodic 3");
    // Divisor, direction and source name in one string, so that a single comparison covers the
    // three, before saving and after reopening. Without a source the name is empty and the string
    // ends in a blank.
    const auto settings = [](ISequence *of) {
        // 99 is no value the test expects, so a getter that fails without writing shows up in the
        // string instead of passing for a 0.
        DWORD divisor = 99, direction = 99;
        of->GetDivisor(&divisor);
        of->GetDirection(&direction);
        COMPtr<IStepSource> source;
        of->GetStepSource(source.put());
        ORX::String name;
        if (source)
            source->GetName(&name);
        return std::to_string(divisor) + " " + std::to_string(direction) + " " + name.narrow();
    };
    ASSERT_EQ(settings(sequence), "2 0 Periodic 3") << "the divisor shown as 3 skips two source steps";
    EXPECT_TRUE(saved->IsModified()) << "closing would not ask to save the divisor";
    // Deleted by hand, not left to TearDown, because the show it was opened for is closed next.
    delete dialog;

    ASSERT_EQ(saved->Save(), S_OK);
    CloseShow(saved);
    HRESULT opened = S_OK;
    KestraneDocument *reopened = OpenShow(path, &opened);
    ASSERT_TRUE(reopened) << std::hex << opened;
    ISequence *again = reopened->GetLightingEngine()->Containers().GetSequence(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(settings(again), "2 0 Periodic 3");
    ASSERT_EQ(ShowSequencePropertiesWindow(frame.get(), again, reopened), S_OK);
    SequencePropertiesDialog *shown = SequencePropertiesDialog::Instance();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(ShowAndActivate(*shown));
    // The other half of the round trip: a stored 2 is shown as "3" when the window loads the
    // sequence.
    EXPECT_EQ(Text(*shown, Id::Divisor), "3");
    delete shown;

    // Its source's steps, given by hand with the source's timer stopped: the sequence moves on the first and
    // then on every third.
    COMPtr<IStepSource> source;
    again->GetStepSource(source.put());
    ASSERT_TRUE(source);
    // A running timer could add steps of its own between the calls below and shift the count.
    source->Stop();
    // The position is read through the Sequence class, as the test needs CurrentIndex. It starts
    // at 0, so the first movement seen is the one to 1.
    auto *stepped = static_cast<Sequence *>(again);
    ASSERT_EQ(stepped->CurrentIndex(), 0);
    std::vector<LONG> indices;
    // With the stored divisor 2, source step 1 moves the index from 0 to 1, steps 2 and 3 are
    // skipped, step 4 moves it to 2, 5 and 6 are skipped, and step 7 passes the last of the three
    // steps and wraps to 0.
    for (int k = 0; k < 7; ++k)
    {
        source->Step();
        indices.push_back(stepped->CurrentIndex());
    }
    EXPECT_EQ(indices, (std::vector<LONG>{1, 1, 1, 2, 2, 2, 0}));
    CloseShow(reopened);
}

// Each setting of the window goes to the sequence at once and marks its show changed, so that Save is offered
// and closing asks to save it; a choice of what the sequence already has marks nothing.
TEST_F(SequenceDialogsOnScreenTest, EverySettingTheWindowChangesMarksTheShowChanged)
{
    KestraneDocument *saved = NewShow();
    ASSERT_TRUE(saved);
    EngineContainers &containers = saved->GetLightingEngine()->Containers();
    ASSERT_EQ(saved->ExecuteAction(containers.CreateSequencesAction({ORX::String("Marked")}).get()), S_OK);
    ISequence *sequence = containers.GetSequence(0);
    ASSERT_NE(sequence, nullptr);
    // The folder must outlive the loop, since each case saves to the same file in it.
    const TempDir folder("sequence-marks");
    const std::string path = folder.file("marks.ksshow");
    ASSERT_EQ(ShowSequencePropertiesWindow(frame.get(), sequence, saved), S_OK);
    SequencePropertiesDialog *dialog = SequencePropertiesDialog::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ShowAndActivate(*dialog));
    struct Case
    {
        const char *name;
        // The lambdas run later, one by one in the loop. A failing ASSERT inside one leaves that
        // lambda alone; the loop still goes on to the check of the mark.
        std::function<void()> act;
        bool marks;
    };
    // The order matters. Common comes before the source and the divisor, whose lists are disabled
    // until then, and Rate comes before the period for the same reason. "The same divisor" relies
    // on the case before it having left the list at position 3, so that only Return is sent.
    const Case cases[] = {
        {"up time",
         [&] {
             ASSERT_TRUE(TypeInto(*dialog, Id::UpEdit, "2"));
             ASSERT_TRUE(LeaveField());
         },
         true},
        {"down time",
         [&] {
             ASSERT_TRUE(TypeInto(*dialog, Id::DownEdit, "3"));
             ASSERT_TRUE(LeaveField());
         },
         true},
        {"Repeat",
         [&] {
             // The setting is read first and the wait is for a change, so the case works whichever
             // way a new sequence starts.
             const bool before = sequence->GetLoop();
             ASSERT_TRUE(ClickBoxThroughServer(*dialog, Id::Repeat));
             ASSERT_TRUE(RunUntil([&] { return sequence->GetLoop() != before; }));
         },
         true},
        {"Common",
         [&] {
             ASSERT_TRUE(ClickBoxThroughServer(*dialog, Id::Common));
             // The click goes through the X server and takes effect some time later. The enabled
             // divisor list is the sign that it has arrived, and the next two cases need that
             // list.
             ASSERT_TRUE(RunUntil([&] { return Enabled(*dialog, Id::Divisor); }));
         },
         true},
        {"another source", [&] { Choose(*dialog, Id::StepSource, 1); }, true},
        {"divisor", [&] { Choose(*dialog, Id::Divisor, 3); }, true},
        {"the same divisor", [&] { Choose(*dialog, Id::Divisor, 3); }, false},
        {"direction", [&] { Choose(*dialog, Id::Direction, 1); }, true},
        {"Rate",
         [&] {
             ASSERT_TRUE(ClickBoxThroughServer(*dialog, Id::Rate));
             // The period field, disabled under Common, must be usable before the next case types
             // into it.
             ASSERT_TRUE(RunUntil([&] { return Enabled(*dialog, Id::RateEdit); }));
         },
         true},
        {"period",
         [&] {
             ASSERT_TRUE(TypeInto(*dialog, Id::RateEdit, "2"));
             ASSERT_TRUE(LeaveField());
         },
         true},
    };
    for (const Case &c : cases)
    {
        // Saved anew before each case, which clears the changed mark. Without this the first
        // change would leave the show marked, the later cases would pass without doing anything,
        // and "the same divisor" would fail.
        ASSERT_EQ(saved->SaveAs(ORX::String(path), KestraneDocument::kShowFileType,
                                ZAFFileStorageDocument::kSaveAsTakePath, 0),
                  S_OK)
            << c.name;
        ASSERT_FALSE(saved->IsModified()) << c.name;
        c.act();
        EXPECT_EQ(saved->IsModified(), c.marks) << c.name;
    }
    delete dialog;
}

TEST_F(SequenceDialogsOnScreenTest, ASecondSequenceLoadsIntoTheOneWindowAndNothingIsWrittenIntoIt)
{
    SequencePropertiesDialog &first = Open(sequences[0].get());
    // Set on the sequence directly, before the window loads it, so that the texts compared below
    // have to come from the loading and not from what the window showed for the first sequence.
    ASSERT_EQ(sequences[1]->SetDivisor(3), S_OK);
    ASSERT_EQ(sequences[1]->SetDirection(ISequence::kRandom), S_OK);
    SequencePropertiesDialog &second = Open(sequences[1].get());
    // The addresses are compared: the second call must reuse the object and not make another.
    EXPECT_EQ(&first, &second) << "one window in the process";
    EXPECT_EQ(second.GetSequence(), sequences[1].get());
    struct Case
    {
        const char *name;
        int id;
        std::string text;
    };
    const Case cases[] = {
        {"up time", Id::UpEdit, "0.8"},
        {"down time", Id::DownEdit, "0.9"},
        {"divisor", Id::Divisor, "4"},
        {"direction", Id::Direction, "Random"},
    };
    // Only the start of each text is compared, so "0.80" would do for "0.8". The divisor set as 3
    // is shown as "4", one more than what is stored.
    for (const Case &c : cases)
        EXPECT_EQ(Text(second, c.id).substr(0, c.text.size()), c.text) << c.name;
    // Filling the fields could set off the same handlers as typing. Had one of them written the
    // timing, the first step time would read 1 instead of 5.
    EXPECT_EQ(Timing(sequences[1].get()), (std::array<DWORD, 3>{5, 800, 900})) << "loading wrote nothing";
    EXPECT_EQ(Timing(sequences[0].get()), (std::array<DWORD, 3>{1, 500, 700}));
    // The operator's change goes to the sequence now shown.
    ASSERT_TRUE(TypeInto(second, Id::UpEdit, "1"));
    ASSERT_TRUE(LeaveField());
    // Typing the up time sets 1000 ms and turns the first step time from 5 to 1, while the down
    // time keeps its 900. The first sequence, loaded earlier in the same window, stays as it was.
    EXPECT_EQ(Timing(sequences[1].get()), (std::array<DWORD, 3>{1, 1000, 900}));
    EXPECT_EQ(Timing(sequences[0].get()), (std::array<DWORD, 3>{1, 500, 700}));
}

// The one window kept the first show and its step sources when asked for a sequence of another show, and
// outlived the show it was open for, holding it.
TEST_F(SequenceDialogsOnScreenTest, TheWindowOpensForTheShowOfItsSequenceAndClosesWithThatShow)
{
    // Opened first for the fixture's show, so that the call for the other show finds a window
    // already there.
    Open(sequences[0].get());
    KestraneDocument *other = NewShow();
    ASSERT_NE(other, nullptr);
    COMPtr<ISequence> wave = other->GetLightingEngine()->Containers().NewSequence(ORX::String("Wave"));
    ASSERT_TRUE(wave);
    // Called directly, as Open hands on the fixture's show and this sequence belongs to the other
    // one.
    ASSERT_EQ(ShowSequencePropertiesWindow(frame.get(), wave.get(), other), S_OK);
    SequencePropertiesDialog *dialog = SequencePropertiesDialog::Instance();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ShowAndActivate(*dialog));
    EXPECT_EQ(dialog->GetSequence(), wave.get());
    // A QPointer turns null when the widget is destroyed, so it can still be asked after the
    // dialog is gone, which the raw dialog pointer cannot.
    QPointer<QWidget> window(dialog->GetWidget());
    // The test lets go of its own reference before the show closes, so that it does not keep the
    // sequence alive through the close.
    wave.reset();
    CloseShow(other);
    // The window need not be gone when CloseShow returns; events are run until it is. Instance is
    // asked after that.
    EXPECT_TRUE(RunUntil([&window] { return window.isNull(); })) << "the window of the closed show stays";
    EXPECT_EQ(SequencePropertiesDialog::Instance(), nullptr);
    // The first show's sequences open as before.
    SequencePropertiesDialog &again = Open(sequences[1].get());
    EXPECT_EQ(again.GetSequence(), sequences[1].get());
}

// The window goes when its sequence leaves the show's effects: its adding undone, or a removal; the leaving
// of another effect changes nothing. Nothing typed into it afterwards can reach the sequence gone.
TEST_F(SequenceDialogsOnScreenTest, TheWindowGoesWhenItsSequenceLeavesTheShow)
{
    struct Case
    {
        const char *name;
        // Takes the first sequence out of the show, after the second one's removal and its undo.
        std::function<void()> remove;
    };
    // Undo takes out the first sequence because it is the last one added. The history holds the
    // adding of the second, the adding of the first and the removal of the second; once that
    // removal is undone, the next undo is the adding of the first.
    const Case cases[] = {
        {"its adding undone", [&] { ASSERT_EQ(history->Undo(), S_OK); }},
        {"deleted", [&] { ASSERT_EQ(show->DeleteEffect(sequences[0].get()), S_OK); }},
    };
    for (const Case &c : cases)
    {
        // Each case starts with an empty history, so the undo calls can reach only what this case
        // did.
        history->Clear();
        ASSERT_EQ(show->AddEffect(sequences[1].get()), S_OK) << c.name;
        ASSERT_EQ(show->AddEffect(sequences[0].get()), S_OK) << c.name;
        SequencePropertiesDialog &dialog = Open(sequences[0].get());
        QPointer<QWidget> window(dialog.GetWidget());
        // Another sequence leaves and comes back: the window stays with its own.
        ASSERT_EQ(show->DeleteEffect(sequences[1].get()), S_OK) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        // The same object, not merely some window: one closed and opened again could be at another
        // address.
        EXPECT_EQ(SequencePropertiesDialog::Instance(), &dialog) << c.name;
        ASSERT_FALSE(window.isNull()) << c.name;
        c.remove();
        EXPECT_TRUE(RunUntil([&window] { return window.isNull(); })) << c.name << ": the window stays";
        EXPECT_EQ(SequencePropertiesDialog::Instance(), nullptr) << c.name;
        // The fixture still holds the sequence, so it can be read after it left the show. Its
        // times must be those of SetUp, which shows that the closing window wrote nothing.
        EXPECT_EQ(Timing(sequences[0].get()), (std::array<DWORD, 3>{1, 500, 700})) << c.name;
        // Clean for the next case: neither sequence is an effect of the show.
        LONG position = -1;
        // IndexOf reports where the effect is; the -1 set beforehand stands for not found. The
        // first sequence has been removed by the case itself, so the second is the one that may
        // remain, and leaving it would disturb the AddEffect of the next case.
        show->GetEffects()->IndexOf(sequences[1].get(), &position);
        if (position >= 0)
        {
            ASSERT_EQ(show->DeleteEffect(sequences[1].get()), S_OK) << c.name;
        }
    }
}

TEST_F(SequenceDialogsOnScreenTest, ModeDivisorDirectionAndRepeatReachTheSequence)
{
    ISequence *sequence = sequences[0].get();
    SequencePropertiesDialog &dialog = Open(sequence);
    COMPtr<IStepSource> firstSource;
    // The first source of the show is the one the window offers when Common is clicked, so it is
    // fetched here to be compared with what the sequence then has.
    ASSERT_EQ(show->GetStepSources()->GetItemAs(0, IStepSource::iid, firstSource.putVoid()), S_OK);
    // Null means that the sequence runs at its own rate. The smart pointer returned keeps the
    // source alive while it is compared.
    auto source = [sequence] {
        COMPtr<IStepSource> now;
        sequence->GetStepSource(now.put());
        return now;
    };
    struct Case
    {
        const char *name;
        std::function<void()> act;
        std::function<bool()> holds;
        bool rateEnabled;
    };
    // One run through the window, each case starting from what the one before left. Divisor 8 is
    // list position 7, stored as 7; the next case steps from there up to position 2 and Escape
    // must bring back both the stored 7 and the text "8". Between Common and Rate again the rate
    // controls stay disabled.
    const Case cases[] = {
        {"as opened: its own rate", [] {}, [&] { return !source(); }, true},
        {"Common takes the chosen source", [&] { Click(dialog, Id::Common); },
         [&] { return source().get() == firstSource.get(); }, false},
        {"divisor 8", [&] { Choose(dialog, Id::Divisor, 7); },
         [&] {
             DWORD divisor = 0;
             sequence->GetDivisor(&divisor);
             return divisor == 7;
         },
         false},
        {"divisor 3 stepped to, Escape: 8 stays", [&] { Choose(dialog, Id::Divisor, 2, "Escape"); },
         [&] {
             DWORD divisor = 0;
             sequence->GetDivisor(&divisor);
             return divisor == 7 && Text(dialog, Id::Divisor) == "8";
         },
         false},
        {"Random stepped to, Escape: Forwards stays", [&] { Choose(dialog, Id::Direction, 2, "Escape"); },
         [&] {
             DWORD direction = 0;
             sequence->GetDirection(&direction);
             return direction == ISequence::kForwards;
         },
         false},
        {"Backwards, the focus leaving", [&] { Choose(dialog, Id::Direction, 1, "Tab"); },
         [&] {
             DWORD direction = 0;
             sequence->GetDirection(&direction);
             return direction == ISequence::kBackwards;
         },
         false},
        {"Repeat ticked", [&] { Click(dialog, Id::Repeat); }, [&] { return sequence->GetLoop(); }, false},
        {"Rate again", [&] { Click(dialog, Id::Rate); }, [&] { return !source(); }, true},
    };
    // Repeat must start unticked, since the click further down toggles it and the case expects it
    // on.
    sequence->SetLoop(false);
    // SetLoop went to the sequence past the open window, so the sequence is loaded again to bring
    // the check box in line with it.
    dialog.Load(sequence);
    for (const Case &c : cases)
    {
        c.act();
        EXPECT_TRUE(c.holds()) << c.name;
        // The two groups exclude each other: the rate field and slider are enabled exactly when
        // the source and divisor lists and their labels are not. This is checked after each
        // action, also those that should not touch it.
        EXPECT_EQ(Enabled(dialog, Id::RateEdit), c.rateEnabled) << c.name;
        EXPECT_EQ(Enabled(dialog, Id::RateSlider), c.rateEnabled) << c.name;
        for (int id : {Id::StepSource, Id::Divisor, Id::StepSourceLabel, Id::DivisorLabel})
            EXPECT_EQ(Enabled(dialog, id), !c.rateEnabled) << c.name << ", control " << id;
    }
}

TEST_F(SequenceDialogsOnScreenTest, ThePeriodDialogSetsThePeriodAtOnceAndCancelKeepsIt)
{
    COMPtr<IStepSource> own;
    // The sequence's own source, the one it has without a choice of a common source.
    ASSERT_EQ(sequences[0]->GetDefaultStepSource(own.put()), S_OK);
    COMPtr<IPeriodicStepSource> periodic = QueryAs<IPeriodicStepSource>(own.get());
    ASSERT_TRUE(periodic);
    // The class is needed for PeriodMs, which gives the period as the source holds it, independent
    // of what the dialog shows.
    auto *source = static_cast<PeriodicStepSource *>(periodic.get());
    struct Case
    {
        const char *name;
        const char *typed;
        int close;
        DWORD period;
    };
    // Typed as minutes, seconds and thousandths: "00:02.000" is 2000 ms. Ten milliseconds lie
    // below the shortest period and become 100. The cases share one source, so each must change
    // what the last one left.
    const Case cases[] = {
        {"a quarter second, OK", "00:00.250", IDOK, 250},
        {"two seconds, Cancel", "00:02.000", IDCANCEL, 2000},
        {"below the shortest", "00:00.010", IDOK, 100},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        {
            ScopedModalResponder scope(script);
            // The work is handed over before the dialog is run, because
            // RunPeriodicStepSourceDialog does not return until the dialog is closed. The script
            // runs the lambda while it is open.
            script.WorkDialog([&c](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog));
                EXPECT_EQ(dialog.GetCaption(), "Step Source Properties");
                ASSERT_TRUE(TypeInto(dialog, PeriodicStepSourceDialog::kPeriodEdit, c.typed));
                // Leaving the field enters the period, so it is already set when the button is
                // clicked. That is why the Cancel case expects 2000 and not the 250 of the case
                // before.
                ASSERT_TRUE(LeaveField());
                if (c.close == IDOK)
                {
                    EXPECT_TRUE(::SavePicture(dialog, "step-source-properties.png"));
                }
                // Ends the modal call; without it the test would stay inside the dialog.
                ClickButton(dialog, c.close);
            });
            EXPECT_EQ(RunPeriodicStepSourceDialog(frame.get(), own.get()), S_OK) << c.name;
        }
        // Shows that the dialog really came up and was worked; otherwise a period left by an
        // earlier case might be mistaken for a result.
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(source->PeriodMs(), c.period) << c.name;
    }
    // No responder is in place here, so the refusal has to come before any dialog is shown.
    EXPECT_EQ(RunPeriodicStepSourceDialog(frame.get(), sequences[0].get()), E_INVALIDARG)
        << "a sequence is no periodic source";
}

} // namespace sequencedialogtest
