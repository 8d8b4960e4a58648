/*
 * Collects what to record, and where, into the caller's settings. SetupWindow loads the remembered
 * values and applyMode then fits labels, lists and visible fields to the chosen mode, as it does
 * again whenever the mode changes. Leaving a field can trigger work: the up time is copied down, a
 * cue number brings in that cue's times, and an unknown list name may become a new entry. CmOk
 * checks the input for the mode, lets the base class close, and only then writes the choice to the
 * settings and remembers it in the settings store.
 */
#include "kscore/dialogs/RecordDialog.h"

#include "kscore/dialogs/CueNumberMessages.h"
#include "kscore/engine/ISequence.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/model/ISubMasterPage.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/INameableObject.h"

#include <array>
#include <string>

namespace {
namespace Id = RecordDialogId;

constexpr DWORD kEditStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The lists the operator types new names into are editable; Record As and the fade type only offer their
// entries, so that OK always finds one of them chosen.
constexpr DWORD kTypedList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
// Neither list style has CBS_SORT, so entries stay in the order they are added. The code depends
// on this, because a selected index is used directly as the mode, submaster, page or sequence
// position.
constexpr DWORD kChoiceList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// Some items share a place and must not be shown together: the cue number edit and the index list
// both sit at 60, 25, and "Make defaults" covers the wait edit at 222, 61. applyMode decides which
// of them is visible.
const DialogItem kRecordItems[] = {
    {"static", -1, "&Record As:", 7, 9, 50, 8, SS_LEFT},
    {"combobox", Id::RecordAs, "", 60, 7, 104, 80, kChoiceList},
    {"static", Id::NumberLabel, "&Cue Number:", 7, 27, 50, 8, SS_LEFT},
    {"edit", Id::CueNumberEdit, "", 60, 25, 104, 12, kEditStyle},
    {"combobox", Id::IndexList, "", 60, 25, 104, 120, kTypedList},
    {"static", Id::PageLabel, "&Page:", 7, 45, 50, 8, SS_LEFT},
    {"combobox", Id::PageList, "", 60, 43, 104, 120, kTypedList},
    {"static", Id::NameLabel, "&Name:", 7, 63, 50, 8, SS_LEFT},
    {"edit", Id::Name, "", 60, 61, 104, 12, kEditStyle},
    {"static", Id::FadeTypeLabel, "&Fade Type:", 176, 9, 44, 8, SS_LEFT},
    {"combobox", Id::FadeType, "", 222, 7, 96, 60, kChoiceList},
    {"static", Id::UpTimeLabel, "&Up Time:", 176, 27, 44, 8, SS_LEFT},
    {"edit", Id::UpTime, "", 222, 25, 96, 12, kEditStyle},
    {"static", Id::DownTimeLabel, "&Dn Time:", 176, 45, 44, 8, SS_LEFT},
    {"edit", Id::DownTime, "", 222, 43, 96, 12, kEditStyle},
    {"static", Id::WaitLabel, "&Wait:", 176, 63, 44, 8, SS_LEFT},
    {"edit", Id::Wait, "", 222, 61, 96, 12, kEditStyle},
    {"button", Id::MakeDefaults, "Make defaults", 222, 61, 96, 14, WS_TABSTOP},
    {"button", Id::NewButton, "Button1", 60, 79, 60, 14, WS_TABSTOP},
    {"button", IDOK, "OK", 214, 97, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 268, 97, 50, 14, WS_TABSTOP},
};
const DialogResource kRecordDialog{
    "Record", 0, 0, 325, 118, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kRecordItems};

// Indexed by record mode, so the order must match the mode constants.
constexpr std::array<const char *, kRecordModeCount> kModeTexts = {"Cue", "Submaster", "Cue Pallete Entry",
                                                                   "Sub Scene", "Sequence Step"};
// The named-object type of the cue pallete entries.
constexpr LONG kPalleteEntryType = 8;
// The longest text read from the lists and carried from the up time to the down time.
constexpr std::size_t kListTextLength = 255;
constexpr std::size_t kTimeTextLength = 63;
// The wait the dialog takes over from a scene cue.
constexpr DWORD kCueWaitId = 0x8011801A;
constexpr DWORD kCueUpTimeId = 0x80118019;
constexpr DWORD kCueDownTimeId = 0x8011801B;

ORX::String Limited(const ORX::String &text, std::size_t length)
{
    return text.length() > length ? text.Left(length) : text;
}

// Gives an empty text when there is no site, the adjuster is not found or it reports nothing;
// CmCueNumberLeft takes empty to mean that the time is unknown.
ORX::String AdjusterText(IAdjusterSite *site, DWORD id)
{
    COMPtr<IAdjuster> adjuster;
    ORX::String text;
    if (site && SUCCEEDED(site->GetAdjuster(id, adjuster.put())) && adjuster)
        adjuster->GetText(&text);
    return text;
}

void ShowItem(TWindow *window, bool shown)
{
    window->Show(shown ? SW_SHOW : SW_HIDE);
}
} // namespace

DEFINE_RESPONSE_TABLE1(RecordDialog, TDialog)
EV_BN_CLICKED(Id::MakeDefaults, CmMakeDefaults), EV_CBN_SELENDOK(Id::RecordAs, CmModeChosen),
    EV_CHILD_NOTIFY(Id::IndexList, CBN_KILLFOCUS, CmIndexListLeft),
    EV_CHILD_NOTIFY(Id::PageList, CBN_KILLFOCUS, CmPageListLeft), EV_EN_KILLFOCUS(Id::UpTime, CmUpTimeLeft),
    EV_EN_KILLFOCUS(Id::CueNumberEdit, CmCueNumberLeft), END_RESPONSE_TABLE;

RecordDialog::RecordDialog(TWindow *parent, const RecordDialogShow &show, LONG submasterCount,
                           RecordSettings &settings, bool cueOnly, TModule *module)
    : TDialog(parent, kRecordDialog, module), mSettings(settings), mShow(show),
      mSubmasterCount(submasterCount), mCueOnly(cueOnly), mRecordAs(new TComboBox(this, Id::RecordAs)),
      mNumberLabel(new TStatic(this, Id::NumberLabel)), mCueNumber(new StringEdit(this, Id::CueNumberEdit)),
      mIndexList(new TComboBox(this, Id::IndexList)), mPageLabel(new TStatic(this, Id::PageLabel)),
      mPageList(new TComboBox(this, Id::PageList)), mNameLabel(new TStatic(this, Id::NameLabel)),
      mName(new StringEdit(this, Id::Name)), mFadeTypeLabel(new TStatic(this, Id::FadeTypeLabel)),
      mFadeType(new TComboBox(this, Id::FadeType)), mMakeDefaults(new TButton(this, Id::MakeDefaults)),
      mUpLabel(new TStatic(this, Id::UpTimeLabel)), mUpEdit(new ADJEdit(this, Id::UpTime, &mUp)),
      mDownLabel(new TStatic(this, Id::DownTimeLabel)), mDownEdit(new ADJEdit(this, Id::DownTime, &mDown)),
      mWaitLabel(new TStatic(this, Id::WaitLabel)), mWaitEdit(new ADJEdit(this, Id::Wait, &mWait)),
      mNewButton(new TButton(this, Id::NewButton))
{
}

// The edits point at adjusters that are members of this dialog. Members are destroyed before the
// TDialog base, so the edits are detached first and cannot reach an adjuster that is already gone.
RecordDialog::~RecordDialog()
{
    for (ADJEdit *edit : {mUpEdit, mDownEdit, mWaitEdit})
        edit->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

void RecordDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // Entries are added in mode order without gaps, which makes the list's selection index the
    // record mode itself. With mCueOnly set, the list holds just "Cue".
    mRecordAs->AddString(kModeTexts[kRecordCue]);
    if (!mCueOnly)
        for (LONG mode = kRecordSubmaster; mode < kRecordModeCount; ++mode)
            mRecordAs->AddString(kModeTexts[static_cast<std::size_t>(mode)]);
    mCueNumber->SetText(mSettings.number.GetQText());
    mFadeType->AddString("Auto Fade");
    mFadeType->AddString("Manual Fade");
    mFadeType->SetSelIndex(0);

    // Times never made defaults show the settings' own (a new recording's 5 s fades), not zero.
    LONG value = 0;
    mUp.SetClampedTime(getInt(kUpTimeKey, value) ? value : mSettings.upTime);
    mDown.SetClampedTime(getInt(kDownTimeKey, value) ? value : mSettings.downTime);
    if (getInt(kWaitKey, value))
        mSpare.SetClampedTime(value);
    if (getInt(kSpareKey, value))
        mWait.SetClampedTime(value);
    LONG fadeType = 0;
    // A stored fade type is taken only if it is an index of the list; otherwise the first entry,
    // "Auto Fade", is chosen.
    mFadeType->SetSelIndex(
        getInt(kFadeTypeKey, fadeType) && fadeType >= 0 && fadeType < mFadeType->GetCount() ? fadeType : 0);
    LONG mode = 0;
    // The check against the count also covers the cue-only dialog: a remembered mode 4 is not
    // below its count of 1, so mode 0, the cue, is selected.
    mRecordAs->SetSelIndex(getInt(kModeKey, mode) && mode >= 0 && mode < mRecordAs->GetCount() ? mode : 0);

    // Must be read before applyMode runs, which looks for this name when it fills the sequence
    // list.
    mLastSequence = getString(kSequenceKey);
    mLastPage = getString(kPageKey);
    mPageList->ClearList();
    DWORD pages = 0;
    if (mShow.submasterPages)
        mShow.submasterPages->GetCount(&pages);
    for (DWORD i = 0; i < pages; ++i)
    {
        COMPtr<ISubMasterPage> page;
        ORX::String pageName;
        if (SUCCEEDED(mShow.submasterPages->GetItemAs(i, ISubMasterPage::iid, page.putVoid())) && page)
            page->GetName(&pageName);
        // A page that cannot be fetched still gets an entry, with an empty name. Skipping it would
        // shift the later entries, and the selected index would no longer be the page's position
        // in the show.
        mPageList->AddString(pageName);
    }
    const int lastPage = mPageList->FindStringExact(mLastPage);
    mPageList->SetSelIndex(lastPage >= 0 ? lastPage : 0);

    // Setting a combo box selection from code sends no notification, so CmModeChosen does not run
    // and the first layout has to be applied here.
    applyMode(mRecordAs->GetSelIndex());
    // The hidden wait is never shown.
    ShowItem(mWaitLabel, false);
    ShowItem(mWaitEdit, false);
    // With a sequence already selected, the step's name is the next thing to type, so the focus
    // goes straight there.
    if (mRecordAs->GetSelIndex() == kRecordSequenceStep && mIndexList->GetSelIndex() >= 0)
    {
        mName->SetFocus();
        mFocusSet = true;
    }
}

// Refills the shared index list and shows the fields of the given mode. Called by SetupWindow and
// on each change of mode, so it has to set every label and visibility that another mode may have
// altered. A cue pallete entry and a sub scene need no list and fall to the default branch; a sub
// scene is left with little more than its name.
void RecordDialog::applyMode(LONG mode)
{
    // Reset first, because only the sequence step mode changes this label and it would otherwise
    // keep "Step Name:" afterwards.
    mNameLabel->SetText("Name:");
    switch (mode)
    {
    case kRecordCue:
        mNumberLabel->SetText("Cue Number:");
        break;
    case kRecordSubmaster:
        mNumberLabel->SetText("Submaster:");
        mNewButton->SetText("New Page");
        mIndexList->ClearList();
        // Texts count from 1 but indexes from 0: "Submaster 1" is index 0, and that index is what
        // CmOk hands over.
        for (LONG i = 1; i <= mSubmasterCount; ++i)
            mIndexList->AddString(ORX::String("Submaster " + std::to_string(i)));
        mIndexList->SetSelIndex(0);
        break;
    case kRecordSequenceStep: {
        mNewButton->SetText("New Sequence");
        mNumberLabel->SetText("Sequence:");
        mNameLabel->SetText("Step Name:");
        mIndexList->ClearList();
        DWORD effects = 0;
        if (mShow.effects)
            mShow.effects->GetCount(&effects);
        for (DWORD i = 0; i < effects; ++i)
        {
            COMPtr<IUnknown> effect;
            // Effects that are not sequences are left out, so the index counts sequences only. If
            // the show's effects are a non-sequence, sequence A and sequence B, then B has index 1
            // here although it is effect 2.
            if (FAILED(mShow.effects->GetItem(i, effect.put())) || !QueryAs<ISequence>(effect.get()))
                continue;
            COMPtr<INameableObject> named = QueryAs<INameableObject>(effect.get());
            IAutoORXString *sequenceName = named ? named->GetName() : nullptr;
            // An unnamed sequence is still listed, with an empty text, to keep the count of
            // sequences right.
            mIndexList->AddString(sequenceName ? *sequenceName : ORX::String());
        }
        // Names agreed to earlier follow the show's own sequences: with three sequences in the
        // show, index 3 is the first new name. Adding them here also keeps them when the mode is
        // switched away and back.
        for (const ORX::String &added : mSettings.newSequences)
            mIndexList->AddString(added);
        // The first entry is the fallback; the last recorded sequence replaces it when its name is
        // still in the list.
        mIndexList->SetSelIndex(0);
        const int last = mIndexList->FindStringExact(mLastSequence);
        if (last >= 0)
            mIndexList->SetSelIndex(last);
        break;
    }
    default:
        break;
    }
    const bool cue = mode == kRecordCue;
    const bool submaster = mode == kRecordSubmaster;
    const bool pallete = mode == kRecordPalleteEntry;
    const bool step = mode == kRecordSequenceStep;
    ShowItem(mNumberLabel, cue || submaster || step);
    ShowItem(mCueNumber, cue);
    ShowItem(mMakeDefaults, cue);
    ShowItem(mIndexList, submaster || step);
    ShowItem(mPageLabel, submaster);
    ShowItem(mPageList, submaster);
    for (TWindow *time : std::initializer_list<TWindow *>{mUpLabel, mUpEdit, mDownLabel, mDownEdit})
        ShowItem(time, cue || submaster || pallete);
    ShowItem(mFadeTypeLabel, cue || pallete);
    ShowItem(mFadeType, cue || pallete);
    ShowItem(mWaitLabel, false);
    ShowItem(mWaitEdit, false);
    ShowItem(mNewButton, false);
}

void RecordDialog::CmModeChosen()
{
    applyMode(mRecordAs->GetSelIndex());
}

// Runs each time the up time loses the focus and overwrites the down time with its text, so a
// differing down time has to be entered after the up time.
void RecordDialog::CmUpTimeLeft()
{
    mDownEdit->SetText(Limited(mUpEdit->GetText(), kTimeTextLength));
    // The whole text is selected so that typing in the down time field replaces the copied value.
    mDownEdit->SetSelection(0, -1);
    // The copied text is the down time's as if it had been typed there.
    mDownEdit->Commit();
}

// Takes over the times and fade type of an existing scene cue when its number has been entered, so
// that recording over it starts from its own values. A number with no cue, or a cue of another
// kind, leaves the fields alone.
void RecordDialog::CmCueNumberLeft()
{
    if (mRecordAs->GetSelIndex() != kRecordCue)
        return;
    const CueNumber number(mCueNumber->GetText());
    // The same number is looked up only once in a row. Without this, passing through the field
    // again would overwrite times edited since then.
    if (number == mLastNumberLooked)
        return;
    mLastNumberLooked = number;
    ICue *cue = number.IsValid() && mShow.cues ? mShow.cues->FindCue(number.value) : nullptr;
    COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue);
    if (!sceneCue)
        return;
    COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(cue);
    // A time the cue does not tell leaves the field as it is (an empty text would read as the longest time).
    const auto takeOver = [&site](DWORD id, std::initializer_list<TimeAdjuster *> into) {
        const ORX::String text = AdjusterText(site.get(), id);
        if (!text.empty())
            for (TimeAdjuster *adjuster : into)
                adjuster->SetText(text, true);
    };
    takeOver(kCueUpTimeId, {&mUp});
    takeOver(kCueDownTimeId, {&mDown});
    takeOver(kCueWaitId, {&mSpare, &mWait});
    // Type 0 selects "Auto Fade"; every other value selects "Manual Fade".
    mFadeType->SetSelIndex(sceneCue->GetFadeType() == 0 ? 0 : 1);
}

// A text that matches an entry is left alone. For a sequence step an unknown name is offered as a
// new sequence; submasters cannot be added, so an unknown text there falls back to the first one.
void RecordDialog::CmIndexListLeft()
{
    const ORX::String text = Limited(mIndexList->GetText(), kListTextLength);
    if (mIndexList->FindStringExact(text) >= 0)
        return;
    const LONG mode = mRecordAs->GetSelIndex();
    if (mode == kRecordSequenceStep && !text.empty())
        offerNewName(*mIndexList, "Would you like to create a new sequence called ", mSettings.newSequences);
    else if (mode == kRecordSubmaster)
        mIndexList->SetSelIndex(0);
}

void RecordDialog::CmPageListLeft()
{
    const ORX::String text = Limited(mPageList->GetText(), kListTextLength);
    if (mPageList->FindStringExact(text) >= 0 || text.empty())
        return;
    offerNewName(*mPageList, "Would you like to create a new sub page called ", mSettings.newPages);
}

// Asks before adding the typed name. On No, the list returns to its first entry. On Yes, the name
// is appended and selected, and also goes into the caller's vector at once, without waiting for
// OK. New entries thus stand in the vector in the same order as at the end of the list.
bool RecordDialog::offerNewName(TComboBox &list, const char *question, std::vector<ORX::String> &names)
{
    const ORX::String text = Limited(list.GetText(), kListTextLength);
    if (MessageBox(question + text, kMessageCaption, MB_YESNO) != IDYES)
    {
        list.SetSelIndex(0);
        return false;
    }
    list.SetSelIndex(list.AddString(text));
    names.push_back(text);
    return true;
}

// Writes the current times and fade type to the settings store immediately, whether or not the
// dialog later ends with OK. Mode, page and sequence are remembered by CmOk instead.
void RecordDialog::CmMakeDefaults()
{
    setInt(kUpTimeKey, mUp.Time());
    setInt(kDownTimeKey, mDown.Time());
    setInt(kWaitKey, mWait.Time());
    setInt(kSpareKey, mSpare.Time());
    setInt(kFadeTypeKey, mFadeType->GetSelIndex());
}

// Works in two stages. The switch checks what the chosen mode needs, and each failed check returns
// with the dialog still open and the settings untouched. Only when the base class has ended the
// dialog with IDOK are the values copied out.
void RecordDialog::CmOk()
{
    const LONG mode = mRecordAs->GetSelIndex();
    const ORX::String name = mName->GetText();
    const CueNumber number(mCueNumber->GetText());
    switch (mode)
    {
    case kRecordCue:
        if (!number.IsValid())
        {
            MessageBox(kInvalidCueNumberMessage, kMessageCaption, MB_OK);
            return;
        }
        // Anything but Yes keeps the dialog open so that another number can be entered. Without a
        // cue manager the question is skipped.
        if (mShow.cues && mShow.cues->FindCue(number.value) &&
            MessageBox("Cue " + number.GetQText() +
                           " already exists.  Would you like to record over the existing cue?",
                       kMessageCaption, MB_YESNO) != IDYES)
            return;
        break;
    case kRecordSubmaster:
        if (mPageList->GetSelIndex() < 0)
        {
            MessageBox("Must specify a page to record a submaster entry", kMessageCaption, MB_OK);
            return;
        }
        break;
    case kRecordPalleteEntry:
        // The name has to be unique only among named objects of the pallete entry type. Without an
        // object list there is nothing to compare with and the name is accepted.
        if (mShow.objects && !mShow.objects->IsNameUnique(kPalleteEntryType, name))
        {
            MessageBox("The name specified for the new Cue Pallette Entry already exists", kMessageCaption,
                       MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        break;
    case kRecordSubScene:
        if (name.empty())
        {
            MessageBox(ORX::String("Recording a ") + "Subscene " + "requires a name", kMessageCaption, MB_OK);
            return;
        }
        break;
    case kRecordSequenceStep:
        if (mIndexList->GetSelIndex() < 0)
        {
            MessageBox("Must select a sequence to record a step into", kMessageCaption, MB_OK);
            return;
        }
        break;
    // No mode selected, such as index -1: there is nothing to record, so the dialog stays open.
    default:
        return;
    }
    TDialog::CmOk();
    if (!IsModalEnded() || GetModalResult() != IDOK)
        return;

    // Each mode fills only the settings it uses and the rest keep what the caller put there. A sub
    // scene hands over just its mode and name.
    mSettings.mode = mode;
    mSettings.name = name;
    if (mode == kRecordCue || mode == kRecordPalleteEntry)
    {
        // A pallete entry has no cue number, so the caller's number is kept.
        if (mode == kRecordCue)
            mSettings.number = number;
        mSettings.downTime = mDown.Time();
        mSettings.upTime = mUp.Time();
        mSettings.waitTime = mWait.Time();
        mSettings.fadeType = mFadeType->GetSelIndex();
    }
    else if (mode == kRecordSubmaster)
    {
        // Both are zero-based list positions; a page index past the show's own pages refers to a
        // page name added during the dialog.
        mSettings.index = mIndexList->GetSelIndex();
        mSettings.pageIndex = mPageList->GetSelIndex();
        mLastPage = Limited(mPageList->GetString(mPageList->GetSelIndex()), kListTextLength);
        setString(kPageKey, mLastPage);
    }
    else if (mode == kRecordSequenceStep)
    {
        mSettings.index = mIndexList->GetSelIndex();
        mLastSequence = Limited(mIndexList->GetString(mIndexList->GetSelIndex()), kListTextLength);
        setString(kSequenceKey, mLastSequence);
    }
    // A cue-only visit offers no choice of mode, so it must not replace the mode remembered from
    // the full dialog.
    if (!mCueOnly)
        setInt(kModeKey, mode);
}

// True only when the store exists, the key could be made and the read succeeded. Callers use the
// value only then and otherwise fall back to a default.
bool RecordDialog::getInt(DWORD key, LONG &value) const
{
    const SettingsKey made(key, 0, nullptr);
    return mShow.settings && made && SUCCEEDED(mShow.settings->GetInt32(made.Get(), &value));
}

void RecordDialog::setInt(DWORD key, LONG value) const
{
    const SettingsKey made(key, 0, nullptr);
    if (mShow.settings && made)
        mShow.settings->SetInt32(made.Get(), value);
}

ORX::String RecordDialog::getString(DWORD key) const
{
    const SettingsKey made(key, 0, nullptr);
    ORX::String text;
    // A failed read may have touched the text, so it is emptied; callers treat empty as nothing
    // remembered.
    if (mShow.settings && made && FAILED(mShow.settings->GetString(made.Get(), &text)))
        text = {};
    return text;
}

void RecordDialog::setString(DWORD key, const ORX::String &text) const
{
    const SettingsKey made(key, 0, nullptr);
    // SetString takes a pointer to a modifiable string, so it is given a copy and the caller's
    // text stays const.
    ORX::String copy = text;
    if (mShow.settings && made)
        mShow.settings->SetString(made.Get(), &copy);
}

// Answers the dialog's result. The mode and the fields that go with it are written to the settings
// only when this is IDOK.
int RunRecordDialog(TWindow *parent, const RecordDialogShow &show, LONG submasterCount,
                    RecordSettings &settings, bool cueOnly, TModule *module)
{
    RecordDialog dialog(parent, show, submasterCount, settings, cueOnly, module);
    return dialog.Execute();
}
