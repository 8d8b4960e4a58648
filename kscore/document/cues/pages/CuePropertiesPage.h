#pragma once
// The "Cue" page of every cue's property sheet: the cue's name, prompt and notes, the submaster page it
// loads, its link time and its follow rule. The name, prompt, notes and time edits change the cue as soon as
// the user leaves them; the page list, the follow rule and the cue number are read when the page is
// applied. The page hands its sheet one "Modify cue properties" step from what the cue held when the page
// was made to what it holds when applied, so that Cancel restores everything and OK is one undo step.

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/pages/CuePageActions.h"
#include "kscore/lib/windows/KSPropertySheet.h"

class ADJEdit;
class TCheckBox;
class TComboBox;
class TEdit;

namespace CuePageId {
enum : int
{
    Name = 1068,
    Prompt = 1012,
    Notes = 1071,
    SubPage = 101,
    LinkTime = 106,
    AutoRun = 1135,
    LinkTo = 1136,
    CueNumber = 103,
};
} // namespace CuePageId

class CuePropertiesPage final : public KSPropertyPageBase
{
public:
    // The entries of the link-to list, by index: the follow rule's kind.
    static constexpr int kNextCue = 0;
    static constexpr int kSpecifiedCue = 1;
    // The longest sub page name the page stores.
    static constexpr std::size_t kMaxSubPage = 31;

    CuePropertiesPage(KSPropertySheet *sheet, ICue *cue, IKestraneDocument *document,
                      TModule *module = nullptr);
    ~CuePropertiesPage() override;

    int Apply() override;
    IAction *MakeChangeAction() override;

    void CmLinkToChosen();
    void CmAutoRunClicked();

    DECLARE_RESPONSE_TABLE(CuePropertiesPage);

protected:
    void SetupWindow() override;

private:
    void enableCueNumber();
    void enableLinkTime();

    COMPtr<ICue> mCue;
    COMPtr<ICueInformation> mInformation;
    // The show outlives the sheet that runs over it.
    IKestraneDocument *mDocument;
    ADJEdit *mName;
    ADJEdit *mPrompt;
    ADJEdit *mNotes;
    TComboBox *mSubPage;
    ADJEdit *mLinkTime;
    TCheckBox *mAutoRun;
    TComboBox *mLinkTo;
    TEdit *mCueNumber;
    CueProperties mBefore;
};
