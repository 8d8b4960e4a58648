#pragma once
// The "Load Subpage" dialog: "<None>" and the name of every submaster page of the show, sorted, nothing
// selected at first. OK answers the name of the entry chosen from the list (empty with none); text typed
// into the field and not chosen from the list is not read. The caller loads the page on OK.

#include "platform/com/COMPtr.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "zaf/interfaces/IContainer.h"

namespace LoadSubPageDialogId {
inline constexpr int Pages = 101;
} // namespace LoadSubPageDialogId

class LoadSubPageDlg : public TDialog
{
public:
    // The longest name answered, in characters.
    static constexpr std::size_t kMaxName = 63;
    // pages: the show's container of submaster pages, held while the dialog lives.
    LoadSubPageDlg(TWindow *parent, IContainer *pages, ORX::String *name, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    COMPtr<IContainer> mPages;
    ORX::String *mName;
    TComboBox *mList;
};

// True when the dialog ended with OK; the name is written only then.
bool RunLoadSubPageDlg(TWindow *parent, IContainer *pages, ORX::String *name, TModule *module = nullptr);
