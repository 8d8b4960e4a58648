#pragma once
// An intrusive doubly linked list whose nodes know their list. Element classes derive from
// DListNode; a node unlinks itself when it is destroyed. An owning list deletes its nodes when it
// is emptied or destroyed.

#include <functional>

class DListBase;

class DListNode
{
public:
    DListNode() = default;
    virtual ~DListNode();
    DListNode(const DListNode &) = delete;
    DListNode &operator=(const DListNode &) = delete;

    // Takes the node out of its list, if it is in one: joins its neighbours and lets a walk in
    // progress continue with the node that followed this one.
    void Unlink();

    DListNode *Next() const { return next; }
    DListNode *Prev() const { return prev; }
    DListBase *List() const { return list; }

private:
    friend class DListBase;

    DListNode *next = nullptr;
    DListNode *prev = nullptr;
    DListBase *list = nullptr;
};

class DListBase
{
public:
    // Answers 1 to stop a walk.
    using Callback = std::function<unsigned(DListNode *)>;

    DListBase() = default;
    virtual ~DListBase();
    DListBase(const DListBase &) = delete;
    DListBase &operator=(const DListBase &) = delete;

    // A node that is in a list already is taken out of it first. Null nodes are ignored.
    void AddTail(DListNode *node);
    // Inserts after the reference node, or at the head when there is none.
    void InsertAfter(DListNode *node, DListNode *reference);
    // Inserts before the reference node, or at the tail when there is none.
    void InsertBefore(DListNode *node, DListNode *reference);
    // Takes a node of this list out without deleting it.
    void Unlink(DListNode *node);
    // Takes a node of this list out and deletes it when asked.
    void Remove(DListNode *node, bool deleteNode);
    // Deletes every node when the list owns its nodes, else unlinks them all.
    void RemoveAll();
    // Calls the callback for each node from the head; 1 as soon as a call answers 1, else 0. The
    // callback may unlink or delete the node it is given.
    unsigned ForEach(const Callback &callback);

    bool OwnsNodes() const { return ownsNodes != 0; }
    void SetOwnsNodes(bool owns) { ownsNodes = owns ? 1 : 0; }
    DListNode *Head() const { return head; }
    DListNode *Tail() const { return tail; }
    unsigned Count() const { return count; }

private:
    friend class DListNode;

    void Link(DListNode *node, DListNode *before, DListNode *after);

    unsigned ownsNodes = 1;
    DListNode *tail = nullptr;
    DListNode *head = nullptr;
    // The node a ForEach walk is on; moved to its predecessor when that node is unlinked.
    DListNode *cursor = nullptr;
    unsigned count = 0;
};

// A list of one node class.
template <class T> class DList : public DListBase
{
public:
    T *Head() const { return static_cast<T *>(DListBase::Head()); }
    T *Tail() const { return static_cast<T *>(DListBase::Tail()); }
    static T *Next(const T *node) { return static_cast<T *>(node->Next()); }
    static T *Prev(const T *node) { return static_cast<T *>(node->Prev()); }
    unsigned ForEach(const std::function<unsigned(T *)> &callback)
    {
        return DListBase::ForEach([&callback](DListNode *node) { return callback(static_cast<T *>(node)); });
    }
};
