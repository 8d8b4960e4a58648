#pragma once
// "Record Copy Cue": asks which cue to copy and under which number the copy is recorded. OK takes the two
// numbers only when the cue to copy exists and the new number is a cue number; otherwise it says why and
// the dialog stays open. The command that opens it makes the copy.

#include "kscore/dialogs/StringEdit.h"
#include "kscore/document/ICueManager.h"
#include "kscore/lib/util/CueNumber.h"
#include "platform/owl/TDialog.h"

namespace RecordCopyCueDialogId {
inline constexpr int Resource = 231;
inline constexpr int CopyCue = 103;
inline constexpr int RecordAs = 106;
} // namespace RecordCopyCueDialogId

class RecordCopyCueDialog : public TDialog
{
public:
    // copy: in, the cue to copy (none: an empty field); recordAs: in, the proposed number. Both are written
    // on OK only.
    RecordCopyCueDialog(TWindow *parent, ICueManager *cues, CueNumber &copy, CueNumber &recordAs,
                        TModule *module = nullptr);

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    ICueManager *mCues;
    CueNumber &mCopy;
    CueNumber &mRecordAs;
    StringEdit *mCopyEdit;
    StringEdit *mRecordAsEdit;
};

// True exactly when the dialog was closed with OK.
bool RunRecordCopyCueDialog(TWindow *parent, ICueManager *cues, CueNumber &copy, CueNumber &recordAs,
                            TModule *module = nullptr);
