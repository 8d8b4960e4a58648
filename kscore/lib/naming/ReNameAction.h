#pragma once
// The undoable renames: of a nameable object on its own, and of an item of a container, whose
// container then tells its observers that the item changed. A new name equal to the old one does nothing:
// DoIt answers false, so the undo history keeps no step and the show is not marked changed.

#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/INameableObject.h"

class ReNameAction : public ActionBase
{
public:
    // The old name is the object's name now.
    ReNameAction(INameableObject *object, const ORX::String &newName);
    ReNameAction(INameableObject *object, IAutoORXString *newName);

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    ORX::String mOldName;
    ORX::String mNewName;
    COMPtr<INameableObject> mObject;
};

class ReNameIndexItemAction : public ActionBase
{
public:
    // The item is the container's item at the position now, and the old name its name now; a
    // position that holds no nameable item gives an action that does nothing.
    ReNameIndexItemAction(IIndex *container, DWORD position, const ORX::String &newName);

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    void Rename(const ORX::String &name);

    ORX::String mOldName;
    ORX::String mNewName;
    COMPtr<INameableObject> mItem;
    COMPtr<IIndex> mContainer;
    DWORD mPosition;
};
