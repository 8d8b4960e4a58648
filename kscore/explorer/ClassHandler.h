#pragma once
// The base of the show's explorer node classes: a node class answers the host's node-class interfaces from
// its class id and three capability flags (bit 0 its nodes may be deleted, bit 1 renamed, bit 2 they have
// properties), and makes its nodes through the host's universal node class, which it borrows: the
// universal class keeps every registered node class, so it outlives them. GUI thread only.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IExplorerNode.h"

class ClassHandler : public ComObject<IExplorerContainerClass, Also<IExplorerNodeClass>>
{
public:
    enum : DWORD
    {
        kCanDelete = 1,
        kCanRename = 2,
        kHasProperties = 4,
    };

    ClassHandler(IUniversalNodeClass &nodes, DWORD classId, DWORD flags)
        : mNodes(nodes), mClassId(classId), mFlags(flags)
    {
    }

    DWORD GetClassId() override { return mClassId; }
    BOOL CanDelete() override { return (mFlags & kCanDelete) != 0; }
    BOOL CanRename() override { return (mFlags & kCanRename) != 0; }
    BOOL HasProperties() override { return (mFlags & kHasProperties) != 0; }
    // No child class unless a container class names one.
    DWORD GetChildClassId(IUnknown *) override { return 0; }

protected:
    ~ClassHandler() override = default;
    IUniversalNodeClass &Nodes() { return mNodes; }

private:
    IUniversalNodeClass &mNodes;
    DWORD mClassId;
    DWORD mFlags;
};
