#pragma once
// Command groups: the commands of one owner (a document class, a view class, the application). A
// group holds a reference on each of its commands and stamps each with the owner's handler, context
// and id category as it joins. CommandGroupClass (class 0x80000014) makes them.

#include "platform/com/ComPart.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IZAFCommand.h"

class CommandGroupImpl final : public ComObject<IZAFCommandGroup>
{
public:
    // The handler and context are kept without references: their owner outlives the group.
    CommandGroupImpl(WORD category, IUnknown *handler, IUnknown *context);

    // E_FAIL when the command is in the group already; E_INVALIDARG for a command that the command
    // class did not make.
    HRESULT AddCommand(IZAFCommand *command) override;
    HRESULT Reserved4(void *) override { return S_OK; }

private:
    WORD mCategory;
    InterfaceArray<IZAFCommand> mCommands{32};
    IUnknown *mHandler;
    IUnknown *mContext;
};

class CommandGroupClass final : public ZAFClassObjectBase<IZAFCommandGroupClass>
{
public:
    CommandGroupClass();

    // The category is the dynamic id of the GUID, 0 without one; E_FAIL when a GUID is given and the
    // framework's dynamic ids cannot be reached.
    HRESULT CreateGroup(const GUID *category, IUnknown *handler, IUnknown *context,
                        IZAFCommandGroup **out) override;
};
