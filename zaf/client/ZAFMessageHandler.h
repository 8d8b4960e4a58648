#pragma once
// Nodes of a tree of message handlers. A message sent from anywhere in a tree goes to the tree's
// root and then travels down, each node offering it to its children in the order they were added,
// until one consumes it. A parent holds one reference on each child; a child knows its parent
// without one and targets the root with its sender (holding it unless the root is its parent).

#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFMessageSender.h"

// An IMessageHandler whose operations are all E_NOTIMPL.
class UnimplementedIMessageHandler : public IMessageHandler
{
public:
    LONG HandleMessage(IMessage *message) override;
    HRESULT AddHandler(IMessageHandler *child) override;
    HRESULT RemoveHandler(IMessageHandler *child) override;
    HRESULT SetParent(IMessageHandler *parent) override;
    HRESULT GetParent(IMessageHandler **root) override;

protected:
    ~UnimplementedIMessageHandler() = default;
};

// QueryInterface, AddRef and Release are the embedding object's.
class ZAFMessageHandler : public UnimplementedIMessageHandler, public ZAFMessageSender
{
public:
    // A root: its sender targets the handler itself, without a reference.
    ZAFMessageHandler();

    // 1 when a child consumed the message, else 0.
    LONG HandleMessage(IMessage *message) override;
    // Appends the child (one reference) and makes this handler its parent; E_POINTER for none.
    HRESULT AddHandler(IMessageHandler *child) override;
    // Clears the child's parent and removes it, releasing it; E_FAIL (and nothing changed) when it
    // is not a child.
    HRESULT RemoveHandler(IMessageHandler *child) override;
    // Records the parent (no reference) and targets the root of the parent's tree.
    HRESULT SetParent(IMessageHandler *parent) override;
    // The root of the tree (this handler when it has no parent) with one reference.
    HRESULT GetParent(IMessageHandler **root) override;
    // False for a message that carries MsgFlag::NotBySender and was sent by this handler.
    virtual bool ShouldHandle(IMessage *message);

    // Marks the message as sent by this handler while it is sent.
    HRESULT Send(IMessageHandler *target, IMessage *message) override;

    // Clears every child's parent and releases them all.
    void DetachChildren();

    IMessageHandler *Parent() const { return mParent; }
    const InterfaceArray<IMessageHandler> &Children() const { return mChildren; }

protected:
    // Leaves the parent, detaches the children, then releases the root when it is held.
    ~ZAFMessageHandler() override;

private:
    IMessageHandler *Self() { return static_cast<IMessageHandler *>(this); }

    InterfaceArray<IMessageHandler> mChildren;
    IMessageHandler *mParent = nullptr;
};
