#pragma once
// The object list dialog: lists the objects of one of the show's containers (positions, modulators) by
// the text of one of their adjusters, and lets the operator add objects of the classes registered for a
// category, delete objects and run an object's own edit command (a double click). The list shows a working
// copy of the container; OK applies the deletions and then the additions to the show's container directly
// (its observers hear of each; nothing goes on the undo history), Cancel applies none. What an edit command
// changes, it changes at once in the object itself. The run tells its caller whether the show's objects
// changed (objects added or removed on OK, or renamed by their command, also before Cancel), so the show
// can count as changed: nothing on the undo history does that for it.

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
    // Whether the show's container or one of its objects was changed.
    bool Changed() const { return mChanged; }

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
    bool mChanged = false;
};

// Answers whether the show's objects changed (see above).
bool RunObjectsDialog(TWindow *parent, IContainer *container, const ORX::String &caption, DWORD adjusterId,
                      const GUID &category, IUnknown *context, TModule *module = nullptr);

// Gives the show's positions their rename prompt (the one-line text dialog); the program does it at start.
void InstallPositionNamePrompt();
