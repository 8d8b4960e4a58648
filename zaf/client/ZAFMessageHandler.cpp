/*
 * Links handlers into a tree and passes messages down it, depth first, until a child answers
 * non-zero. AddHandler and RemoveHandler change the child array and call the child's SetParent,
 * which asks a new parent for its root and makes that the child's send target.
 */
#include "zaf/client/ZAFMessageHandler.h"

#include "platform/com/COMPtr.h"

LONG UnimplementedIMessageHandler::HandleMessage(IMessage *)
{
    return E_NOTIMPL;
}
HRESULT UnimplementedIMessageHandler::AddHandler(IMessageHandler *)
{
    return E_NOTIMPL;
}
HRESULT UnimplementedIMessageHandler::RemoveHandler(IMessageHandler *)
{
    return E_NOTIMPL;
}
HRESULT UnimplementedIMessageHandler::SetParent(IMessageHandler *)
{
    return E_NOTIMPL;
}
HRESULT UnimplementedIMessageHandler::GetParent(IMessageHandler **)
{
    return E_NOTIMPL;
}

ZAFMessageHandler::ZAFMessageHandler() : mChildren(32)
{
    SetTarget(Self(), false);
}

ZAFMessageHandler::~ZAFMessageHandler()
{
    if (IMessageHandler *parent = mParent)
    {
        mParent = nullptr;
        parent->RemoveHandler(Self());
    }
    DetachChildren();
    // Comes last because the RemoveHandler call above runs SetParent(nullptr), which sets the
    // target back to this handler.
    SetTarget(nullptr, false);
}

LONG ZAFMessageHandler::HandleMessage(IMessage *message)
{
    // A child may leave the tree while it handles the message: it is held for the call and the
    // walk re-reads the array.
    for (DWORD i = 0; i < mChildren.GetSize(); ++i)
    {
        COMPtr<IMessageHandler> child(mChildren[i]);
        if (child && child->HandleMessage(message) != 0)
            return 1;
    }
    return 0;
}

HRESULT ZAFMessageHandler::AddHandler(IMessageHandler *child)
{
    if (!child)
        return E_POINTER;
    mChildren.Add(child);
    child->SetParent(Self());
    return S_OK;
}

HRESULT ZAFMessageHandler::RemoveHandler(IMessageHandler *child)
{
    if (!child || mChildren.Find(child) < 0)
        return E_FAIL;
    // The parent is cleared before the array drops its reference: if that was the last one, the
    // child's destructor finds no parent and does not call back here.
    child->SetParent(nullptr);
    // Searched again because SetParent runs the child's code, which may have changed the array.
    const LONG index = mChildren.Find(child);
    if (index >= 0)
        mChildren.RemoveAt(static_cast<DWORD>(index));
    return S_OK;
}

HRESULT ZAFMessageHandler::SetParent(IMessageHandler *parent)
{
    mParent = parent;
    if (!parent)
    {
        SetTarget(Self(), false);
        return S_OK;
    }
    COMPtr<IMessageHandler> root;
    parent->GetParent(root.put());
    // The root is held only when it is not the direct parent. With A above B above C, C gets A
    // from B and holds it, while B targets A unheld.
    SetTarget(root.get(), root.get() != parent);
    return S_OK;
}

HRESULT ZAFMessageHandler::GetParent(IMessageHandler **root)
{
    if (!root)
        return E_POINTER;
    *root = Target();
    if (*root)
        (*root)->AddRef();
    return S_OK;
}

bool ZAFMessageHandler::ShouldHandle(IMessage *message)
{
    DWORD flags = 0;
    if (!message || FAILED(message->GetFlags(&flags)) || !(flags & MsgFlag::NotBySender))
        return true;
    // A match is reported as -1 (VARIANT_TRUE); starting from 0, a call that sets nothing lets the
    // message through.
    SHORT fromThisHandler = 0;
    message->IsFromSender(Self(), &fromThisHandler);
    return fromThisHandler != -1;
}

HRESULT ZAFMessageHandler::Send(IMessageHandler *target, IMessage *message)
{
    if (!message)
        return E_POINTER;
    message->SetSender(Self());
    const HRESULT result = ZAFMessageSender::Send(target, message);
    message->SetSender(nullptr);
    return result;
}

void ZAFMessageHandler::DetachChildren()
{
    for (DWORD i = 0; i < mChildren.GetSize(); ++i)
    {
        if (IMessageHandler *child = mChildren[i])
            child->SetParent(nullptr);
    }
    mChildren.RemoveAll();
}
