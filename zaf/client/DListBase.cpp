/*
 * Keeps the head, the tail, the count and each node's links in step: insertions go through Link
 * and removals through DListNode::Unlink. An insertion unlinks the node first, so a node is in one
 * list at most and can be moved straight from another. ForEach shares its position with Unlink
 * through cursor; a list has one cursor, which holds the place of one walk at a time.
 */
#include "zaf/client/DListBase.h"

DListNode::~DListNode()
{
    Unlink();
}

void DListNode::Unlink()
{
    DListBase *owner = list;
    if (!owner)
        return;
    if (prev)
        prev->next = next;
    else
        owner->head = next;
    if (next)
        next->prev = prev;
    else
        owner->tail = prev;
    // Only the node a walk stands on moves the walk; unlinking any other node leaves it alone.
    if (owner->cursor == this)
        owner->cursor = prev;
    --owner->count;
    next = nullptr;
    prev = nullptr;
    list = nullptr;
}

DListBase::~DListBase()
{
    RemoveAll();
}

void DListBase::Link(DListNode *node, DListNode *before, DListNode *after)
{
    node->prev = before;
    node->next = after;
    node->list = this;
    if (before)
        before->next = node;
    else
        head = node;
    if (after)
        after->prev = node;
    else
        tail = node;
    ++count;
}

void DListBase::AddTail(DListNode *node)
{
    if (!node)
        return;
    node->Unlink();
    Link(node, tail, nullptr);
}

void DListBase::InsertAfter(DListNode *node, DListNode *reference)
{
    // A node cannot be its own reference: once unlinked, it would be joined to itself.
    if (!node || node == reference || (reference && reference->list != this))
        return;
    // Unlink comes before the neighbour is read: if the node already follows the reference,
    // reference->next would otherwise be the node itself.
    node->Unlink();
    Link(node, reference, reference ? reference->next : head);
}

void DListBase::InsertBefore(DListNode *node, DListNode *reference)
{
    if (!node || node == reference || (reference && reference->list != this))
        return;
    node->Unlink();
    Link(node, reference ? reference->prev : tail, reference);
}

void DListBase::Unlink(DListNode *node)
{
    if (node && node->list == this)
        node->Unlink();
}

void DListBase::Remove(DListNode *node, bool deleteNode)
{
    if (!node || node->list != this)
        return;
    node->Unlink();
    if (deleteNode)
        delete node;
}

void DListBase::RemoveAll()
{
    while (head)
    {
        // The node's destructor unlinks it, which moves head on and lets the loop end.
        if (ownsNodes)
            delete head;
        else
            head->Unlink();
    }
}

unsigned DListBase::ForEach(const Callback &callback)
{
    DListNode *node = head;
    while (node)
    {
        // Set before the call so that Unlink can step it back. Afterwards the node may be deleted,
        // so it is followed only if cursor still equals it. In A, B, C, unlinking B moves cursor
        // to A, whose next is C.
        cursor = node;
        if (callback(node) == 1)
        {
            cursor = nullptr;
            return 1;
        }
        // The callback may have unlinked the node: the walk then goes on from its predecessor,
        // or from the head when it was the first node.
        node = cursor == node ? node->next : (cursor ? cursor->next : head);
    }
    cursor = nullptr;
    return 0;
}
