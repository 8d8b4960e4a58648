#pragma once
// The context menu of one object of a framework container: "&Rename" asks for a new name and renames the
// object, "&Delete" takes it out of the container; each is one undoable step of the history it is given.

#include "platform/com/COMPtr.h"
#include "platform/owl/Geometry.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"

class TModule;
class TWindow;

class ObjectMenu
{
public:
    enum Command : UINT
    {
        kRename = 1,
        kDelete = 2,
    };
    // The undo name of a deletion.
    static constexpr const char *kDeleteName = "Remove Colour Entry";

    ObjectMenu(IUnknown *object, IContainer *container, IUndoHistory *history, TModule *module = nullptr);

    // Tracks the menu at the screen point over the parent and runs the chosen command; the command, 0 for
    // none.
    UINT Track(TWindow *parent, const TPoint &screen);
    // What a command does: false when it changed nothing (cancelled, or the object is not in the container).
    bool Run(TWindow *parent, UINT command);

private:
    COMPtr<IUnknown> mObject;
    COMPtr<IContainer> mContainer;
    COMPtr<IUndoHistory> mHistory;
    TModule *mModule;
};
