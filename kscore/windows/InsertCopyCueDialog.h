#pragma once
// "Insert Copy of Existing Cue": asks for the number of a cue of the show. OK takes the number only when a
// cue has it; otherwise it says so and the dialog stays open with the text as typed. The cue list inserts
// the copy itself.

#include "kscore/document/ICueManager.h"
#include "kscore/lib/util/CueNumber.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"

namespace InsertCopyCueDialogId {
inline constexpr int Number = 103;
inline constexpr int NumberLimit = 255;
} // namespace InsertCopyCueDialogId

class InsertCopyCueDialog : public TDialog
{
public:
    // result: written on OK only.
    InsertCopyCueDialog(TWindow *parent, ICueManager *cues, CueNumber &result, TModule *module = nullptr);

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    ICueManager *mCues;
    CueNumber &mResult;
    TEdit *mNumber;
};

// True exactly when the dialog was closed with OK; the result then holds the chosen cue's number.
bool RunInsertCopyCueDialog(TWindow *parent, ICueManager *cues, CueNumber &result, TModule *module = nullptr);
