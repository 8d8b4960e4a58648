#pragma once
// A client command group: a framework command group of one command category and the ZAFCommand
// wrappers added to it, which the group owns. The framework group stamps each command with the group's
// handler and context where it has none, and a message id below 0x10000 with the category's dynamic id
// in its upper half.

#include "zaf/client/CIArray.h"
#include "zaf/client/ZAFCommand.h"

// The framework's command-group class object (class 0x80000014), fetched from the object factory on
// first use and kept without a reference, as the framework keeps its class objects for the life of
// the process; null while it cannot be had, and asked for again on the next call.
IZAFCommandGroupClass *GetCommandGroupClass();

class ZAFCommandGroup
{
public:
    // A null category gives category 0; handler and context are kept by the framework group without
    // references, so their owner outlives the group's commands.
    ZAFCommandGroup(const GUID *category, IUnknown *handler, IUnknown *context);
    ZAFCommandGroup(const ZAFCommandGroup &) = delete;
    ZAFCommandGroup &operator=(const ZAFCommandGroup &) = delete;

    // The group owns the command from now on (also when this fails) and adds its framework command to
    // the framework group: E_FAIL when the command is in the group already or either side has no
    // framework object.
    HRESULT Add(ZAFCommand *command);

    // The framework group, no reference added; null when the group class could not be reached.
    IZAFCommandGroup *GetGroup() const { return mGroup.get(); }
    DWORD GetCount() const { return mCommands.GetSize(); }

private:
    COMPtr<IZAFCommandGroup> mGroup;
    // Destroyed before the group: the wrappers are deleted last first, then the group is released.
    CIArray<ZAFCommand> mCommands{0, 0, 8, true, true};
};
