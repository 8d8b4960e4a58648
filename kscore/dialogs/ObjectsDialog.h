#pragma once
// The object list dialog: lists the objects of one of the show's containers (positions, modulators) by
// the text of one of their adjusters, and lets the operator add objects of the classes registered for a
// category, delete objects and run an object's own edit command (a double click). The list shows a working
// copy of the container; OK applies the deletions and then the additions to the show's container directly
// (its observers hear of each; nothing goes on the undo history), Cancel applies none. What an edit command
// changes, it changes at once in the object itself.

#include "kscore/dialogs/AdjusterItemList.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"
#include "zaf/interfaces/IContainer.h"

#include <vector>

namespace ObjectsDialogId {
inline constexpr int List = 1019;
inline constexpr int Add = 102;
inline constexpr int Delete = 1020;
} // namespace ObjectsDialogId

class ObjectsDialog : public TDialog
{
public:
    // context: what the class objects that take one make their objects for (the show's document).
    ObjectsDialog(TWindow *parent, IContainer *container, const ORX::String &caption, DWORD adjusterId,
                  const GUID &category, IUnknown *context, TModule *module = nullptr);

    void CmOk() override;
    void CmAdd();
    void CmDelete();
    void CmEdit();

    AdjusterItemList &GetList() { return *mList; }

    DECLARE_RESPONSE_TABLE(ObjectsDialog);

protected:
    void SetupWindow() override;

private:
    COMPtr<IContainer> mContainer;
    ORX::String mCaptionText;
    COMPtr<IContainer> mWorking;
    std::vector<COMPtr<IUnknown>> mAdded;
    std::vector<COMPtr<IUnknown>> mRemoved;
    GUID mCategory;
    COMPtr<IUnknown> mContext;
    AdjusterItemList *mList;
};

void RunObjectsDialog(TWindow *parent, IContainer *container, const ORX::String &caption, DWORD adjusterId,
                      const GUID &category, IUnknown *context, TModule *module = nullptr);
