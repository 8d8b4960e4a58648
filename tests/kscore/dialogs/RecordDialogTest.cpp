// The Record dialog over a show of the engine and the cue list: each case sets the show up, types and
// clicks into the dialog as the operator does, answers its questions, and checks what the record command
// gets back and what the show's settings remember.

#include "kscore/dialogs/RecordDialog.h"
#include "kscore/dialogs/RecordCopyCueDialog.h"
#include "kscore/dialogs/ShowDialogs.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "tests/kscore/document/LargeShow.h"
#include "zaf/client/FrameworkServices.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {
namespace Id = RecordDialogId;

// Reads what a field shows according to its widget kind: a line edit's text, a combo box's current
// text, and for anything else, such as a label, the dialog's own item text. qobject_cast gives
// null for a widget of another kind and for no widget at all, so such an id falls through to the
// last return.
std::string Text(TDialog &dialog, int id)
{
    QWidget *item = dialog.GetDlgItemWidget(id);
    if (auto *edit = qobject_cast<QLineEdit *>(item))
        return edit->text().toStdString();
    if (auto *list = qobject_cast<QComboBox *>(item))
        return list->currentText().toStdString();
    return dialog.GetDlgItemText(id).narrow();
}

// Lists the entries of a combo box from top to bottom. The null test sits in the loop condition,
// so an item that is no combo box gives an empty vector instead of a crash, and a comparison with
// a non-empty list then fails.
std::vector<std::string> Entries(TDialog &dialog, int id)
{
    std::vector<std::string> entries;
    auto *list = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(id));
    for (int i = 0; list && i < list->count(); ++i)
        entries.push_back(list->itemText(i).toStdString());
    return entries;
}

// isVisible() is true just when the widget's parents are shown too, so the answer means something
// after ShowAndActivate and not before. The id must belong to an existing item, because the
// pointer is used unchecked.
bool Shown(TDialog &dialog, int id)
{
    return dialog.GetDlgItemWidget(id)->isVisible();
}

// Picks the Record As entry with the keyboard, as the operator does.
void ChooseMode(TDialog &dialog, LONG mode)
{
    ASSERT_TRUE(FocusItem(dialog, Id::RecordAs));
    // Home goes to the first entry, so the result does not depend on the mode the dialog opened
    // with. The mode then serves as the number of Down presses: 3 presses lead from "Cue" to "Sub
    // Scene". This needs the full list, where entry index and mode value agree.
    ASSERT_TRUE(Strike({Press(Qt::Key_Home)}));
    for (LONG i = 0; i < mode; ++i)
        ASSERT_TRUE(Strike({Press(Qt::Key_Down)}));
    // Proves that the keys arrived. A failing ASSERT leaves this helper but not the case that
    // called it, so later failures in the same case may just follow from this one.
    ASSERT_EQ(qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(Id::RecordAs))->currentIndex(), mode);
}

// Gives the cases a show and typed access to its settings. The fixture makes no show itself: a
// test must fill show before it calls the helpers below, which use it unchecked. The using lines
// make the inherited members public because the table's lambdas are not members of the class.
class RecordDialogTest : public DialogTest
{
public:
    // Reached from the cases of the table.
    using DialogTest::owner;
    using DialogTest::script;

    // Returns nullopt when the settings have no readable value under the key. That keeps "never
    // stored" apart from a stored 0, which matters for the mode, where 0 is Cue.
    std::optional<LONG> StoredInt(DWORD key)
    {
        LONG value = 0;
        const SettingsKey made(key, 0, nullptr);
        if (FAILED(show->settings->GetInt32(made.Get(), &value)))
            return std::nullopt;
        return value;
    }
    std::optional<std::string> StoredString(DWORD key)
    {
        ORX::String text;
        const SettingsKey made(key, 0, nullptr);
        if (FAILED(show->settings->GetString(made.Get(), &text)))
            return std::nullopt;
        return text.narrow();
    }
    // The ASSERT makes these setters return void. It ends the setter alone, so after a failure the
    // case still runs, with the failure already recorded.
    void Store(DWORD key, LONG value)
    {
        const SettingsKey made(key, 0, nullptr);
        ASSERT_EQ(show->settings->SetInt32(made.Get(), value), S_OK);
    }
    void Store(DWORD key, const char *text)
    {
        const SettingsKey made(key, 0, nullptr);
        ORX::String copy = text;
        ASSERT_EQ(show->settings->SetString(made.Get(), &copy), S_OK);
    }
    // Bundles plain pointers into the current show for RunRecordDialog. They own nothing, so the
    // result must not be kept after show is reset or replaced.
    RecordDialogShow Parts()
    {
        return {show->manager.get(), show->SubmasterPages(), show->Effects(), show->objects.get(),
                show->settings.get()};
    }

    // Null until a test makes it. The table test replaces it for each case, so no cue, page or
    // setting passes from one case to the next.
    std::unique_ptr<DialogShow> show;
};

// Runs one table of cases through the same steps: prepare fills a fresh show, work drives the
// dialog while RunRecordDialog is inside its modal loop, and check looks at the outcome after it
// has returned. To add a case, add an entry; the loop at the end needs no change.
TEST_F(RecordDialogTest, WhatTheOperatorRecords)
{
    struct Case
    {
        const char *name;
        // May be nullptr, which makes an empty std::function; the loop tests for that before the
        // call. The same holds for check, but work is called unconditionally and must be set.
        std::function<void(RecordDialogTest &)> prepare;
        bool cueOnly;
        // Works the dialog; it ends with OK or Cancel (an unended dialog is cancelled).
        std::function<void(TDialog &)> work;
        // The answers to the questions asked, in order.
        std::vector<int> answers;
        // What RunRecordDialog returns. Cases whose work leaves the dialog open after a refusal
        // expect IDCANCEL.
        int result;
        // The exact texts of the message boxes in the order they appear. An empty list demands
        // that no box appears, so an unexpected question fails the case.
        std::vector<std::string> messages;
        // Receives the settings after a cancelled dialog as well, so a case can prove that a
        // refused entry did not reach them.
        std::function<void(RecordDialogTest &, const RecordSettings &)> check;
    };
    const Case cases[] = {
        {"with the cue-only flag only Cue is offered and the stored mode stays",
         [](RecordDialogTest &t) { t.Store(RecordDialog::kModeKey, 3); },
         true,
         [](TDialog &d) {
             EXPECT_EQ(Entries(d, Id::RecordAs), std::vector<std::string>{"Cue"});
             EXPECT_EQ(Text(d, Id::RecordAs), "Cue");
             ClickButton(d, IDOK);
         },
         {},
         IDOK,
         {},
         [](RecordDialogTest &t, const RecordSettings &s) {
             EXPECT_EQ(s.mode, kRecordCue);
             // OK normally stores the mode chosen, which would be 0 for Cue. The 3 put there by
             // prepare must survive, so a cue-only recording does not change what the next full
             // dialog opens with.
             EXPECT_EQ(t.StoredInt(RecordDialog::kModeKey), 3);
         }},
        {"a stored mode is chosen again and OK stores the mode chosen",
         [](RecordDialogTest &t) { t.Store(RecordDialog::kModeKey, 3); },
         false,
         [](TDialog &d) {
             EXPECT_EQ(Entries(d, Id::RecordAs),
                       (std::vector<std::string>{"Cue", "Submaster", "Cue Pallete Entry", "Sub Scene",
                                                 "Sequence Step"}));
             // The stored value is the zero-based position in the list above: 3 is the fourth
             // entry.
             EXPECT_EQ(Text(d, Id::RecordAs), "Sub Scene");
             ChooseMode(d, kRecordCue);
             ClickButton(d, IDOK);
         },
         {},
         IDOK,
         {},
         [](RecordDialogTest &t, const RecordSettings &s) {
             EXPECT_EQ(s.mode, kRecordCue);
             EXPECT_EQ(t.StoredInt(RecordDialog::kModeKey), 0);
         }},
        {"a show without cues proposes Q1",
         nullptr,
         false,
         [](TDialog &d) {
             EXPECT_EQ(Text(d, Id::CueNumberEdit), "Q1");
             ClickButton(d, IDOK);
         },
         {},
         IDOK,
         {},
         [](RecordDialogTest &, const RecordSettings &s) { EXPECT_EQ(s.number.value, 100); }},
        {"after Q3.5 the proposal is Q4",
         [](RecordDialogTest &t) {
             t.show->AddScene(100);
             t.show->AddScene(350);
         },
         false,
         [](TDialog &d) {
             // Cue numbers are held in hundredths, so Q3.5 is 350. The proposal is the next whole
             // number after it, 400, and not 450 or 351.
             EXPECT_EQ(Text(d, Id::CueNumberEdit), "Q4");
             ClickButton(d, IDOK);
         },
         {},
         IDOK,
         {},
         [](RecordDialogTest &, const RecordSettings &s) { EXPECT_EQ(s.number.value, 400); }},
        {"lx12.25 records cue 1225 with the fields' times, the settings' own while none were made defaults",
         nullptr,
         false,
         [](TDialog &d) {
             EXPECT_EQ(Text(d, Id::UpTime), "00:05.000");
             EXPECT_EQ(Text(d, Id::DownTime), "00:05.000");
             // The letters are dropped and the rest is taken in hundredths: 12.25 becomes 1225.
             // Times are held in milliseconds, so the untouched 00:05.000 comes back as 5000.
             ASSERT_TRUE(TypeInto(d, Id::CueNumberEdit, "lx12.25"));
             ASSERT_TRUE(TypeInto(d, Id::Name, "Sunset"));
             // Return, pressed while the name field has the focus, has to act as OK: nothing else
             // in this case ends the dialog with IDOK.
             ASSERT_TRUE(Strike({Press(Qt::Key_Return)}));
         },
         {},
         IDOK,
         {},
         [](RecordDialogTest &, const RecordSettings &s) {
             EXPECT_EQ(s.number.value, 1225);
             EXPECT_EQ(s.name.narrow(), "Sunset");
             EXPECT_EQ(s.upTime, 5000);
             EXPECT_EQ(s.downTime, 5000);
             EXPECT_EQ(s.fadeType, 0);
             EXPECT_EQ(s.GetActionName().narrow(), "Record Cue");
         }},
        {"12.3.4 is not a cue number",
         nullptr,
         false,
         [](TDialog &d) {
             ASSERT_TRUE(TypeInto(d, Id::CueNumberEdit, "12.3.4"));
             ClickButton(d, IDOK);
             EXPECT_FALSE(d.IsModalEnded());
             EXPECT_EQ(Text(d, Id::CueNumberEdit), "12.3.4");
         },
         {IDOK},
         IDCANCEL,
         {"The cue number entered is not valid, examples of valid cue numbers are Q1, q1, 1.2, LX3.5"},
         [](RecordDialogTest &t, const RecordSettings &s) {
             // Still the number proposed for an empty show, Q1. The refused text must not have
             // changed the settings, and the cancelled dialog must not have stored a mode.
             EXPECT_EQ(s.number.value, 100);
             EXPECT_EQ(t.StoredInt(RecordDialog::kModeKey), std::nullopt);
         }},
        {"an existing scene cue's number takes over its times and fade type, once",
         [](RecordDialogTest &t) {
             t.show->AddScene(100);
             // The values after the number are up time, down time, wait time and fade type. All
             // four differ from the dialog's starting values or from each other, so a mixed-up
             // field would show.
             t.show->AddScene(200, 3000, 7000, 1500, 1);
             t.show->AddOtherCue(500);
         },
         false,
         [](TDialog &d) {
             // A cue of another kind gives nothing.
             ASSERT_TRUE(TypeInto(d, Id::CueNumberEdit, "Q5"));
             // The number is looked up when the field is left, not while typing, so the focus has
             // to move before the times are read.
             ASSERT_TRUE(LeaveField());
             EXPECT_EQ(Text(d, Id::UpTime), "00:05.000");
             ASSERT_TRUE(TypeInto(d, Id::CueNumberEdit, "Q2"));
             ASSERT_TRUE(LeaveField());
             EXPECT_EQ(Text(d, Id::UpTime), "00:03.000");
             EXPECT_EQ(Text(d, Id::DownTime), "00:07.000");
             EXPECT_EQ(Text(d, Id::FadeType), "Manual Fade");
             // Leaving the up time also sets the down time, which is why the case ends with 9000
             // for both and not with the cue's own 7000. The wait time of 1500 stays as taken
             // over.
             ASSERT_TRUE(TypeInto(d, Id::UpTime, "9"));
             ASSERT_TRUE(LeaveField());
             // The same number again takes nothing over.
             ASSERT_TRUE(TypeInto(d, Id::CueNumberEdit, "q2"));
             ASSERT_TRUE(LeaveField());
             EXPECT_EQ(Text(d, Id::UpTime), "00:09.000");
             ClickButton(d, IDOK);
         },
         {IDYES},
         IDOK,
         {"Cue Q2 already exists.  Would you like to record over the existing cue?"},
         [](RecordDialogTest &, const RecordSettings &s) {
             EXPECT_EQ(s.number.value, 200);
             EXPECT_EQ(s.upTime, 9000);
             EXPECT_EQ(s.downTime, 9000);
             EXPECT_EQ(s.waitTime, 1500);
             EXPECT_EQ(s.fadeType, 1);
         }},
        {"No to recording over keeps the dialog open",
         [](RecordDialogTest &t) { t.show->AddScene(100); },
         false,
         [](TDialog &d) {
             ASSERT_TRUE(TypeInto(d, Id::CueNumberEdit, "1"));
             ClickButton(d, IDOK);
             EXPECT_FALSE(d.IsModalEnded());
         },
         {IDNO},
         IDCANCEL,
         {"Cue Q1 already exists.  Would you like to record over the existing cue?"},
         nullptr},
        {"leaving the up time sets the down time to it",
         nullptr,
         false,
         [](TDialog &d) {
             // The down time is typed first on purpose: its 4 seconds must be overwritten when the
             // up time is left. "1:12.5" is one minute and 12.5 seconds, 60000 + 12500 = 72500
             // milliseconds.
             ASSERT_TRUE(TypeInto(d, Id::DownTime, "4"));
             ASSERT_TRUE(LeaveField());
             ASSERT_TRUE(TypeInto(d, Id::UpTime, "1:12.5"));
             ASSERT_TRUE(LeaveField());
             EXPECT_EQ(Text(d, Id::DownTime), "01:12.500");
             ClickButton(d, IDOK);
         },
         {},
         IDOK,
         {},
         [](RecordDialogTest &, const RecordSettings &s) {
             EXPECT_EQ(s.upTime, 72500);
             EXPECT_EQ(s.downTime, 72500);
         }},
        {"Sequence Step: Yes adds the typed sequence name",
         [](RecordDialogTest &t) {
             t.show->AddSequence("Chase A");
             t.show->AddSequence("Chase B");
         },
         false,
         [](TDialog &d) {
             ChooseMode(d, kRecordSequenceStep);
             EXPECT_EQ(Entries(d, Id::IndexList), (std::vector<std::string>{"Chase A", "Chase B"}));
             EXPECT_EQ(d.GetDlgItemText(Id::NumberLabel), "Sequence:");
             EXPECT_EQ(d.GetDlgItemText(Id::NameLabel), "Step Name:");
             ASSERT_TRUE(TypeInto(d, Id::IndexList, "Wave"));
             // Leaving the field with an unknown name raises the question. The scripted Yes adds
             // the name at the end of the list, before OK is pressed.
             ASSERT_TRUE(LeaveField());
             EXPECT_EQ(Entries(d, Id::IndexList), (std::vector<std::string>{"Chase A", "Chase B", "Wave"}));
             ASSERT_TRUE(TypeInto(d, Id::Name, "Crest"));
             ClickButton(d, IDOK);
         },
         {IDYES},
         IDOK,
         {"Would you like to create a new sequence called Wave"},
         [](RecordDialogTest &t, const RecordSettings &s) {
             EXPECT_EQ(s.mode, kRecordSequenceStep);
             // The index counts the listed sequences and the new ones together: Chase A is 0,
             // Chase B is 1, Wave is 2. The names still to be created come separately in
             // newSequences.
             EXPECT_EQ(s.index, 2);
             ASSERT_EQ(s.newSequences.size(), 1u);
             EXPECT_EQ(s.newSequences[0].narrow(), "Wave");
             EXPECT_EQ(s.name.narrow(), "Crest");
             EXPECT_EQ(s.upTime, 5000) << "the times stay";
             // The sequence is remembered by name rather than by index.
             EXPECT_EQ(t.StoredString(RecordDialog::kSequenceKey), "Wave");
             EXPECT_EQ(t.StoredInt(RecordDialog::kModeKey), kRecordSequenceStep);
         }},
        {"Sequence Step: No selects the first sequence; the remembered one is chosen first",
         [](RecordDialogTest &t) {
             t.show->AddSequence("Chase A");
             t.show->AddSequence("Chase B");
             t.Store(RecordDialog::kModeKey, kRecordSequenceStep);
             t.Store(RecordDialog::kSequenceKey, "chase b");
         },
         false,
         [](TDialog &d) {
             // The stored "chase b" finds "Chase B", so the remembered name is matched without
             // regard to case.
             EXPECT_EQ(Text(d, Id::IndexList), "Chase B");
             // With a sequence chosen the step's name is asked for first.
             EXPECT_TRUE(RunUntil([&d] { return d.GetDlgItemWidget(Id::Name)->hasFocus(); }));
             ASSERT_TRUE(TypeInto(d, Id::IndexList, "Wave"));
             ASSERT_TRUE(LeaveField());
             // After No the choice falls back to the first entry, not to Chase B, which was
             // selected before the typing. Starting from the second sequence is what makes the two
             // outcomes distinguishable.
             EXPECT_EQ(Text(d, Id::IndexList), "Chase A");
             ClickButton(d, IDOK);
         },
         {IDNO},
         IDOK,
         {"Would you like to create a new sequence called Wave"},
         [](RecordDialogTest &, const RecordSettings &s) {
             EXPECT_EQ(s.index, 0);
             EXPECT_TRUE(s.newSequences.empty());
         }},
        {"Sequence Step without sequences refuses",
         nullptr,
         false,
         [](TDialog &d) {
             ChooseMode(d, kRecordSequenceStep);
             ClickButton(d, IDOK);
             EXPECT_FALSE(d.IsModalEnded());
         },
         {IDOK},
         IDCANCEL,
         {"Must select a sequence to record a step into"},
         nullptr},
        {"Sub Scene refuses an empty name, then records the typed one",
         nullptr,
         false,
         [](TDialog &d) {
             ChooseMode(d, kRecordSubScene);
             // A sub scene takes just a name here, so the fields for number, sequence or
             // submaster, page, times and defaults must be out of sight.
             for (int id : {Id::CueNumberEdit, Id::IndexList, Id::PageList, Id::UpTime, Id::DownTime,
                            Id::FadeType, Id::MakeDefaults})
                 EXPECT_FALSE(Shown(d, id)) << id;
             EXPECT_TRUE(Shown(d, Id::Name));
             // The refusal must leave the dialog usable: the same dialog records after a name is
             // typed, so one scripted message answer is enough for two presses of OK.
             ClickButton(d, IDOK);
             EXPECT_FALSE(d.IsModalEnded());
             ASSERT_TRUE(TypeInto(d, Id::Name, "Glow"));
             ClickButton(d, IDOK);
         },
         {IDOK},
         IDOK,
         {"Recording a Subscene requires a name"},
         [](RecordDialogTest &, const RecordSettings &s) {
             EXPECT_EQ(s.mode, kRecordSubScene);
             EXPECT_EQ(s.name.narrow(), "Glow");
             EXPECT_EQ(s.GetActionName().narrow(), "Record SubScene");
         }},
        {"Submaster: the remembered page, a typed new page and a typed submaster that is none",
         [](RecordDialogTest &t) {
             // After the new show's own page "Main".
             t.show->AddSubmasterPage("Spare");
             t.Store(RecordDialog::kPageKey, "SPARE");
         },
         false,
         [](TDialog &d) {
             ChooseMode(d, kRecordSubmaster);
             // The 32 is the submaster count that the loop below passes to RunRecordDialog.
             // "Submaster 40" lies outside it and falls back to the first entry without a message,
             // unlike an unknown page name, which raises a question.
             EXPECT_EQ(Entries(d, Id::IndexList).size(), 32u);
             EXPECT_EQ(Text(d, Id::IndexList), "Submaster 1");
             EXPECT_EQ(Text(d, Id::PageList), "Spare");
             ASSERT_TRUE(TypeInto(d, Id::IndexList, "Submaster 40"));
             ASSERT_TRUE(LeaveField());
             EXPECT_EQ(Text(d, Id::IndexList), "Submaster 1");
             ASSERT_TRUE(TypeInto(d, Id::PageList, "Encore"));
             ASSERT_TRUE(LeaveField());
             EXPECT_EQ(Text(d, Id::PageList), "Encore");
             ClickButton(d, IDOK);
         },
         {IDYES},
         IDOK,
         {"Would you like to create a new sub page called Encore"},
         [](RecordDialogTest &t, const RecordSettings &s) {
             EXPECT_EQ(s.mode, kRecordSubmaster);
             EXPECT_EQ(s.index, 0);
             // Pages count like sequences, existing ones first: Main is 0, Spare is 1 and the new
             // Encore is 2.
             EXPECT_EQ(s.pageIndex, 2);
             ASSERT_EQ(s.newPages.size(), 1u);
             EXPECT_EQ(s.newPages[0].narrow(), "Encore");
             EXPECT_EQ(t.StoredString(RecordDialog::kPageKey), "Encore");
         }},
        {"Make defaults: the times and fade type come back in the next dialog",
         [](RecordDialogTest &t) {
             // The first dialog runs to its end inside prepare, on the show that the case's own
             // dialog then uses. It is cancelled after Make defaults, which proves that the button
             // stores the values at once and does not wait for OK.
             t.script.WorkDialog([](TDialog &d) {
                 ASSERT_TRUE(ShowAndActivate(d));
                 ASSERT_TRUE(TypeInto(d, Id::UpTime, "2"));
                 ASSERT_TRUE(LeaveField());
                 // Has to come after the up time has been left, because leaving that field would
                 // replace the 4 seconds with 2. Moving the focus to the fade type then leaves the
                 // down time.
                 ASSERT_TRUE(TypeInto(d, Id::DownTime, "4"));
                 ASSERT_TRUE(FocusItem(d, Id::FadeType));
                 ASSERT_TRUE(Strike({Press(Qt::Key_Down)}));
                 EXPECT_EQ(Text(d, Id::FadeType), "Manual Fade");
                 ClickButton(d, Id::MakeDefaults);
                 EXPECT_FALSE(d.IsModalEnded());
                 ClickButton(d, IDCANCEL);
             });
             RecordSettings first(CueNumber(100));
             EXPECT_EQ(RunRecordDialog(&t.owner, t.Parts(), 32, first, false), IDCANCEL);
             EXPECT_EQ(t.StoredInt(RecordDialog::kUpTimeKey), 2000);
             EXPECT_EQ(t.StoredInt(RecordDialog::kDownTimeKey), 4000);
             EXPECT_EQ(t.StoredInt(RecordDialog::kFadeTypeKey), 1);
             EXPECT_EQ(t.StoredInt(RecordDialog::kModeKey), std::nullopt) << "Cancel remembers no mode";
         },
         false,
         [](TDialog &d) {
             EXPECT_EQ(Text(d, Id::UpTime), "00:02.000");
             EXPECT_EQ(Text(d, Id::DownTime), "00:04.000");
             EXPECT_EQ(Text(d, Id::FadeType), "Manual Fade");
             ClickButton(d, IDOK);
         },
         {},
         IDOK,
         {},
         [](RecordDialogTest &, const RecordSettings &s) {
             EXPECT_EQ(s.upTime, 2000);
             EXPECT_EQ(s.downTime, 4000);
             EXPECT_EQ(s.fadeType, 1);
         }},
        {"Cue Pallete Entry refuses a name that is taken",
         [](RecordDialogTest &t) { t.show->AddPalleteEntry("Warm"); },
         false,
         [](TDialog &d) {
             ChooseMode(d, kRecordPalleteEntry);
             ASSERT_TRUE(TypeInto(d, Id::Name, "Warm"));
             // The entry "Warm" exists already, so this OK is refused and the dialog stays open.
             // The second name is free and goes through without another question.
             ClickButton(d, IDOK);
             EXPECT_FALSE(d.IsModalEnded());
             ASSERT_TRUE(TypeInto(d, Id::Name, "Cool"));
             ClickButton(d, IDOK);
         },
         {IDOK},
         IDOK,
         {"The name specified for the new Cue Pallette Entry already exists"},
         [](RecordDialogTest &, const RecordSettings &s) {
             EXPECT_EQ(s.mode, kRecordPalleteEntry);
             EXPECT_EQ(s.name.narrow(), "Cool");
         }},
    };
    for (const Case &c : cases)
    {
        // Adds the case's name to any failure reported in this pass, including those from inside
        // the dialog lambda.
        SCOPED_TRACE(c.name);
        // Destroys the old show before the new one is built. Assigning the new one alone would
        // construct it while the old one still lives.
        show.reset();
        show = std::make_unique<DialogShow>();
        if (c.prepare)
            c.prepare(*this);
        // Must be queued before RunRecordDialog, which does not return until the dialog has ended.
        // Capturing c by reference is fine because the dialog runs within the same pass of the
        // loop.
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetCaption(), "Record");
            c.work(dialog);
        });
        for (int answer : c.answers)
            script.AnswerMessageBox(answer);
        // The script keeps the message boxes of earlier cases, so the count is taken here and just
        // the boxes after it are compared with this case's messages.
        const std::size_t boxes = script.MessageBoxes().size();
        // Worked out after prepare, since the proposal depends on the cues prepare has added: none
        // gives 100, cues 100 and 350 give 400.
        RecordSettings settings(RecordSettings::NextWholeNumber(show->manager.get()));
        EXPECT_EQ(RunRecordDialog(&owner, Parts(), 32, settings, c.cueOnly), c.result);
        std::vector<std::string> said;
        for (std::size_t i = boxes; i < script.MessageBoxes().size(); ++i)
        {
            said.push_back(script.MessageBoxes()[i].text.narrow());
            EXPECT_EQ(script.MessageBoxes()[i].caption.narrow(), "Kestrane");
        }
        EXPECT_EQ(said, c.messages);
        if (c.check)
            c.check(*this, settings);
        EXPECT_TRUE(script.Finished());
    }
    // The streamed text is evaluated when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}
} // namespace

namespace {
// Saves the dialog in two modes. The show gets a cue, so the proposed number is Q2, and a
// sequence, so the list of the second mode has something to show.
TEST_F(RecordDialogTest, ThePicturesOfTheDialog)
{
    show = std::make_unique<DialogShow>();
    show->AddScene(100);
    show->AddSequence("Chase A");
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(TypeInto(dialog, Id::Name, "Sunset"));
        ASSERT_TRUE(TypeInto(dialog, Id::UpTime, "3.5"));
        // Leaving the up time brings the down time to 3.5 seconds as well, so the picture shows
        // both fields settled.
        ASSERT_TRUE(LeaveField());
        EXPECT_TRUE(SavePicture(dialog, "record-dialog-cue.png"));
        ChooseMode(dialog, kRecordSequenceStep);
        ASSERT_TRUE(TypeInto(dialog, Id::Name, "Step one"));
        EXPECT_TRUE(SavePicture(dialog, "record-dialog-sequence-step.png"));
        ClickButton(dialog, IDCANCEL);
    });
    RecordSettings settings(RecordSettings::NextWholeNumber(show->manager.get()));
    EXPECT_EQ(RunRecordDialog(&owner, Parts(), 32, settings, false), IDCANCEL);
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace

namespace {
// Checks the step after the dialog: CreateSceneCue turns filled-in settings into a cue. The
// settings are set by hand, so no dialog runs here.
TEST_F(RecordDialogTest, TheSettingsMakeTheNewSceneCue)
{
    show = std::make_unique<DialogShow>();
    ASSERT_TRUE(show->framework);
    // The show's scene-cue class as the core registers it with the framework.
    RegisterSceneCueClass();
    COMPtr<ICueClass> found;
    // Confirms that the class can be found before any cue is made, so a failed registration shows
    // up here and not as an empty cue in the cases.
    ASSERT_EQ(
        GetObjectFactory()->GetClassObject(SceneCueClass::SceneCueClassId(), ICueClass::iid, found.putVoid()),
        S_OK);
    struct Case
    {
        LONG fadeType;
        LONG up;
        LONG down;
        const char *name;
        LONG number;
    };
    // The cases include a zero up time, an empty name and a down time of 1 millisecond. Number
    // 99999 is cue 999.99 in hundredths.
    const Case cases[] = {
        {0, 2000, 3000, "Dusk", 250}, {1, 0, 12500, "", 100}, {1, 99000, 1, "Blackout", 99999}};
    for (const Case &c : cases)
    {
        RecordSettings settings{CueNumber(c.number)};
        settings.fadeType = c.fadeType;
        settings.upTime = c.up;
        settings.downTime = c.down;
        settings.name = c.name;
        COMPtr<ISceneCue> made = settings.CreateSceneCue(show->show.get());
        ASSERT_TRUE(made) << c.name;
        // GetTime and Information are called on the concrete class, so the cast relies on the made
        // object being a SceneCue.
        auto *cue = static_cast<SceneCue *>(made.get());
        EXPECT_EQ(made->GetFadeType(), c.fadeType == 0 ? 0u : 1u) << c.name;
        EXPECT_EQ(cue->GetTime(SceneCue::kUpTime), c.up) << c.name;
        EXPECT_EQ(cue->GetTime(SceneCue::kDownTime), c.down) << c.name;
        // The dialog has no fields for these three times; they follow the up time and not the down
        // time. For "Dusk" each is 2000, not 3000.
        for (SceneCue::Time time : {SceneCue::kColourTime, SceneCue::kBeamTime, SceneCue::kFocusTime})
            EXPECT_EQ(cue->GetTime(time), c.up) << c.name;
        ORX::String name;
        cue->Information()->GetName(&name);
        EXPECT_EQ(name.narrow(), c.name);
        EXPECT_EQ(cue->Information()->GetNumber(), c.number);
    }
    // A show that makes no scene cue gives none.
    RecordSettings settings{CueNumber(100)};
    EXPECT_FALSE(settings.CreateSceneCue(nullptr));
}
} // namespace

namespace {
// Uses the overloads that take the show itself and find its parts through RecordDialogShowOf. The
// pointers are compared first, then the dialogs prove that the settings found this way last from
// one dialog to the next.
TEST_F(RecordDialogTest, TheShowDocumentHandsTheDialogsItsParts)
{
    show = std::make_unique<DialogShow>();
    const RecordDialogShow parts = RecordDialogShowOf(show->show.get());
    EXPECT_EQ(parts.cues, show->document->GetCueManager());
    EXPECT_EQ(parts.submasterPages, show->SubmasterPages());
    EXPECT_EQ(parts.effects, show->Effects());
    EXPECT_NE(parts.objects, nullptr);
    EXPECT_NE(parts.settings, nullptr);
    // Make defaults on the show: a second dialog on the same show finds them.
    script.WorkDialog([](TDialog &d) {
        ASSERT_TRUE(ShowAndActivate(d));
        ASSERT_TRUE(TypeInto(d, Id::UpTime, "7"));
        ASSERT_TRUE(LeaveField());
        ClickButton(d, Id::MakeDefaults);
        ClickButton(d, IDCANCEL);
    });
    // Must be queued after the first dialog's work, as the two runs below take them in that order.
    script.WorkDialog([](TDialog &d) {
        EXPECT_EQ(Text(d, Id::UpTime), "00:07.000");
        // The first dialog was cancelled, so the show still has no cue and the number proposed is
        // 100 again.
        EXPECT_EQ(Text(d, Id::CueNumberEdit), "Q1");
        ClickButton(d, IDOK);
    });
    RecordSettings first(RecordSettings::NextWholeNumber(show->document->GetCueManager()));
    EXPECT_EQ(RunRecordDialog(&owner, show->show.get(), 32, first, false), IDCANCEL);
    RecordSettings second(RecordSettings::NextWholeNumber(show->document->GetCueManager()));
    // OK fills in the settings but adds no cue to the show; that is left to the caller. The copy
    // dialog below relies on this, as it expects an empty cue list.
    EXPECT_EQ(RunRecordDialog(&owner, show->show.get(), 32, second, false), IDOK);
    EXPECT_EQ(second.upTime, 7000);
    // The show's cue list is empty: no cue can be copied.
    script.WorkDialog([](TDialog &d) {
        ASSERT_TRUE(ShowAndActivate(d));
        ASSERT_TRUE(TypeInto(d, RecordCopyCueDialogId::CopyCue, "Q1"));
        ClickButton(d, IDOK);
        EXPECT_FALSE(d.IsModalEnded());
    });
    script.AnswerMessageBox(IDOK);
    CueNumber copy(CueNumber::kInvalid), recordAs(100);
    // The refused number leaves the dialog open with its work done, so it ends as cancelled and
    // the call returns false.
    EXPECT_FALSE(RunRecordCopyCueDialog(&owner, show->show.get(), copy, recordAs));
    ASSERT_FALSE(script.MessageBoxes().empty());
    EXPECT_EQ(script.MessageBoxes().back().text.narrow(), "No cue exists with this number");
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace
