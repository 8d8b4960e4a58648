#pragma once
// "Copy Attributes": the values of chosen attribute types copied from one channel into the target channel,
// as one undoable step of the show. The sources are the channels laid out like the target (the target
// itself among them), by number; the types are the target's, named as the channel map names them, all
// ticked at first. OK without a chosen source copies nothing; Cancel copies nothing.

#include "platform/owl/TCheckList.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TListBox.h"

#include <vector>

struct IKestraneDocument;

namespace CopyAttributesDialogId {
inline constexpr int Sources = 1123;
inline constexpr int Types = 1124;
inline constexpr int SelectAll = 102;
inline constexpr int UnselectAll = 1125;
} // namespace CopyAttributesDialogId

class CopyAttributesDialog : public TDialog
{
public:
    // The target is a 0-based channel index.
    CopyAttributesDialog(IKestraneDocument *show, TWindow *parent, DWORD target, TModule *module = nullptr);

    void CmOk() override;
    void CmSelectAll();
    void CmUnselectAll();

    // What the lists hold, in their order: channel indexes and attribute types.
    const std::vector<DWORD> &Sources() const { return mSources; }
    const std::vector<DWORD> &Types() const { return mTypes; }

protected:
    void SetupWindow() override;

private:
    void checkAll(bool checked);

    IKestraneDocument *mShow;
    DWORD mTarget;
    TListBox *mSourceList;
    TCheckList *mTypeList;
    std::vector<DWORD> mSources;
    std::vector<DWORD> mTypes;

    DECLARE_RESPONSE_TABLE(CopyAttributesDialog);
};

// Runs the dialog for the target channel over the parent; its result is of no use to the caller.
void RunCopyAttributesDialog(DWORD target, TWindow *parent, IKestraneDocument *show,
                             TModule *module = nullptr);
