/*
 * Edits a cue's properties on a dialog page and turns the outcome into one undo step. The
 * constructor takes a snapshot of the cue and ties the name, prompt, notes and time edits to the
 * cue's own adjusters. SetupWindow fills the remaining controls from that snapshot, and Apply
 * writes those controls to the cue. MakeChangeAction pairs the first snapshot with a fresh reading
 * of the cue, so it has to run after Apply to include them.
 */
#include "kscore/document/cues/pages/CuePropertiesPage.h"

#include "kscore/lib/util/CueNumber.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/model/ISubMasterPage.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TEdit.h"

namespace {
constexpr DWORD kEditStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
const DialogItem kCuePageItems[] = {
    {"static", -1, "&Cue Name:", 7, 9, 56, 8, SS_LEFT},
    {"edit", CuePageId::Name, "", 66, 7, 227, 12, kEditStyle},
    {"static", -1, "&Prompt:", 7, 27, 56, 8, SS_LEFT},
    {"edit", CuePageId::Prompt, "", 66, 25, 227, 12, kEditStyle},
    {"static", -1, "&Notes:", 7, 45, 56, 8, SS_LEFT},
    {"edit", CuePageId::Notes, "", 66, 43, 227, 48, WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE},
    {"static", -1, "&Load Sub Page:", 7, 101, 56, 8, SS_LEFT},
    {"combobox", CuePageId::SubPage, "", 66, 99, 120, 100, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT},
    {"button", -1, "Follow", 7, 121, 286, 56, BS_GROUPBOX},
    // The check box's text stands on its left: a label of its own before a box without text.
    {"static", -1, "Auto Run Next:", 14, 136, 56, 8, SS_LEFT},
    {"button", CuePageId::AutoRun, "", 72, 135, 10, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "Time:", 100, 136, 24, 8, SS_LEFT},
    {"edit", CuePageId::LinkTime, "", 126, 134, 60, 12, kEditStyle},
    {"static", -1, "Link To:", 14, 156, 40, 8, SS_LEFT},
    {"combobox", CuePageId::LinkTo, "", 56, 154, 80, 60, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"static", -1, "Cue:", 150, 156, 20, 8, SS_LEFT},
    {"edit", CuePageId::CueNumber, "", 172, 154, 60, 12, kEditStyle},
};
const DialogResource kCuePage{"Cue", 0, 0, 300, 222, WS_CHILD | WS_CAPTION, 8, kCuePageItems};

const ORX::String kNoPage("<None>");

// An unchecked downcast, valid only for an interface whose object really is an Adjuster.
Adjuster *adjusterOf(IAdjuster *adjuster)
{
    return static_cast<Adjuster *>(adjuster);
}
} // namespace

// Both handlers only enable or disable a neighbouring control; the chosen values are not read
// until Apply.
DEFINE_RESPONSE_TABLE1(CuePropertiesPage, KSPropertyPageBase)
EV_CBN_SELENDOK(CuePageId::LinkTo, CmLinkToChosen),
    EV_BN_CLICKED(CuePageId::AutoRun, CmAutoRunClicked), END_RESPONSE_TABLE;

CuePropertiesPage::CuePropertiesPage(KSPropertySheet *sheet, ICue *cue, IKestraneDocument *document,
                                     TModule *module)
    : KSPropertyPageBase(sheet, kCuePage, u"Cue", module), mCue(cue), mDocument(document),
      mName(new ADJEdit(this, CuePageId::Name)), mPrompt(new ADJEdit(this, CuePageId::Prompt)),
      mNotes(new ADJEdit(this, CuePageId::Notes)), mSubPage(new TComboBox(this, CuePageId::SubPage)),
      mLinkTime(new ADJEdit(this, CuePageId::LinkTime)), mAutoRun(new TCheckBox(this, CuePageId::AutoRun)),
      mLinkTo(new TComboBox(this, CuePageId::LinkTo)), mCueNumber(new TEdit(this, CuePageId::CueNumber)),
      mBefore(CueProperties::Of(cue))
{
    if (mCue)
        mCue->GetCueInformation(mInformation.put());
    if (mInformation)
    {
        mName->SetAdjuster(mInformation->GetNameAdjuster());
        mPrompt->SetAdjuster(mInformation->GetPromptAdjuster());
        mNotes->SetAdjuster(mInformation->GetNotesAdjuster());
    }
    COMPtr<IAdjuster> linkTime;
    if (mCue && SUCCEEDED(mCue->GetFollowTimeAdjuster(linkTime.put())) && linkTime)
        mLinkTime->SetAdjuster(adjusterOf(linkTime.get()));
}

// The edits let their adjusters go before the cue and its information do.
CuePropertiesPage::~CuePropertiesPage()
{
    // The edits still exist at this point, because the base window class deletes its child
    // controls only after this body has run.
    for (ADJEdit *edit : {mName, mPrompt, mNotes, mLinkTime})
        edit->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

void CuePropertiesPage::SetupWindow()
{
    KSPropertyPageBase::SetupWindow();
    mSubPage->AddString(kNoPage);
    IContainer *pages = mDocument ? mDocument->GetSubmasterPages() : nullptr;
    DWORD count = 0;
    if (pages && pages->GetCount(&count) == S_OK)
        for (DWORD n = 0; n < count; ++n)
        {
            COMPtr<ISubMasterPage> page;
            ORX::String name;
            // A page that cannot be fetched or named is left out, and the box sorts its entries,
            // so a position in the box is not a page index. That is why Apply goes by the text.
            if (pages->GetItemAs(n, ISubMasterPage::iid, page.putVoid()) == S_OK && page &&
                page->GetName(&name) == S_OK)
                mSubPage->AddString(name);
        }
    // Searched only once the names are all in, since each addition to a sorted list can shift
    // positions. A name that is not found gives a negative result, and the first entry is
    // selected.
    const int chosen = mSubPage->FindStringExact(mBefore.subPage);
    mSubPage->SetSelIndex(chosen >= 0 ? chosen : 0);

    // The order matters: positions in this list are compared with kNextCue and kSpecifiedCue and
    // stored as the follow kind. The box has no CBS_SORT style, which could break that match.
    mLinkTo->AddString("Next Cue");
    mLinkTo->AddString("Specified Cue");
    mAutoRun->SetCheck(mBefore.follow.autoFollow ? BST_CHECKED : BST_UNCHECKED);
    // For a kind that is neither of the two the list stays without a selection, and Apply stores
    // -1 if the user chooses nothing.
    if (mBefore.follow.kind == kNextCue || mBefore.follow.kind == kSpecifiedCue)
        mLinkTo->SetSelIndex(mBefore.follow.kind);
    mCueNumber->SetText(CueNumber(mBefore.follow.number).GetQText());
    // Setting a check or a selection from code sends no click or selection notice, so the handlers
    // do not run and both states are set here.
    enableCueNumber();
    enableLinkTime();
}

void CuePropertiesPage::enableCueNumber()
{
    // With nothing chosen neither branch applies, and the number box keeps the state it has.
    const int chosen = mLinkTo->GetSelIndex();
    if (chosen == kSpecifiedCue)
        mCueNumber->EnableWindow(true);
    else if (chosen == kNextCue)
        mCueNumber->EnableWindow(false);
}

void CuePropertiesPage::enableLinkTime()
{
    mLinkTime->EnableWindow(mAutoRun->GetCheck() == BST_CHECKED);
}

void CuePropertiesPage::CmLinkToChosen()
{
    enableCueNumber();
}

void CuePropertiesPage::CmAutoRunClicked()
{
    enableLinkTime();
}

int CuePropertiesPage::Apply()
{
    // A page whose window was never made has nothing of its own to read.
    if (mCue && IsCreated())
    {
        const int page = mSubPage->GetSelIndex();
        // The box also accepts typed text. Then no entry is selected, the index is negative, and
        // the text in the edit part is taken instead.
        ORX::String name = page >= 0 ? mSubPage->GetString(page) : mSubPage->GetText();
        // "<None>" is no page: the cue keeps the empty name, so that OK on an unchanged page changes nothing.
        if (name == kNoPage)
            name = ORX::String();
        if (name.length() > kMaxSubPage)
            name = name.Left(kMaxSubPage);
        mCue->SetSubPage(name);

        CueFollowAction follow;
        follow.autoFollow = mAutoRun->GetCheck() == BST_CHECKED;
        // Read even when the box is disabled, so a cue number survives while "Next Cue" is chosen.
        follow.number = CueNumber(mCueNumber->GetText()).value;
        const int target = mLinkTo->GetSelIndex();
        follow.kind = target >= 0 ? target : -1;
        mCue->SetFollowAction(follow);
    }
    // Comes last, so a change action made from here on finds the control values already in the
    // cue.
    return KSPropertyPageBase::Apply();
}

IAction *CuePropertiesPage::MakeChangeAction()
{
    // An unchanged cue gives two equal snapshots, and the action is made all the same.
    return mCue ? new CuePropertiesAction(mCue.get(), mBefore, CueProperties::Of(mCue.get())) : nullptr;
}
