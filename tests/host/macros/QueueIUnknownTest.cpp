/*
 * Checks a queue of IUnknown pointers kept in a ring of slots. The caller adds a reference before
 * Push and the queue takes it over, releasing it on PopFront, Clear or destruction, so a balanced
 * count ends at 0. One slot always stays free, so equal read and write positions can mean empty;
 * the push that would use the last free slot doubles the block first and lays the entries out
 * again from slot 0.
 */
#include "host/macros/QueueIUnknown.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// An object that counts its references and knows its number.
class Counted final : public IUnknown
{
public:
    explicit Counted(int number) : number(number) {}
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    int number;
    // Release never deletes, because the objects live in a vector or on the stack, and their
    // counts are read after the queue let go.
    ULONG refs = 0;
};

TEST(QueueIUnknownTest, GrowsBeforeItFillsAndKeepsQueueOrderAcrossTheWrap)
{
    std::vector<Counted> objects;
    // The vector must be complete before the first push, since growing it later would move objects
    // whose addresses the queue holds.
    for (int i = 0; i < 16; ++i)
        objects.emplace_back(i);
    QueueIUnknown queue;
    int next = 0;
    auto push = [&] {
        objects[next].AddRef();
        queue.Push(&objects[next++]);
    };

    struct Step
    {
        const char *what;
        // Pops first, then pushes.
        int pushes;
        int pops;
        unsigned capacity;
        unsigned read;
        unsigned write;
        int front;
    };
    // Before the fifth step entries 2, 3 and 4 sit in slots 2, 3 and 0. Adding entry 5 would fill
    // the block, so it grows to eight slots, with the four entries in slots 0 to 3 and the write
    // position at 4.
    const Step steps[] = {
        {"first push makes four slots", 1, 0, 4, 0, 1, 0},
        {"three entries fill all but one slot", 2, 0, 4, 0, 3, 0},
        {"popping two moves the read position", 0, 2, 4, 2, 3, 2},
        {"two more pushes wrap the write position", 2, 0, 4, 2, 1, 2},
        {"a fourth entry doubles the block, entries in order from slot 0", 1, 0, 8, 0, 4, 2},
        {"pops, then pushes that wrap in the larger block", 4, 3, 8, 3, 0, 5},
        {"the eighth entry doubles again", 3, 0, 16, 0, 8, 5},
    };
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.what);
        for (int i = 0; i < step.pops; ++i)
            queue.PopFront();
        for (int i = 0; i < step.pushes; ++i)
            push();
        EXPECT_EQ(queue.Capacity(), step.capacity);
        EXPECT_EQ(queue.ReadPosition(), step.read);
        EXPECT_EQ(queue.WritePosition(), step.write);
        ASSERT_NE(queue.Front(), nullptr);
        EXPECT_EQ(static_cast<Counted *>(queue.Front())->number, step.front);
    }

    std::vector<int> order;
    while (!queue.IsEmpty())
    {
        order.push_back(static_cast<Counted *>(queue.Front())->number);
        queue.PopFront();
    }
    // The steps push 13 objects and pop 5, so 5 to 12 remain.
    EXPECT_EQ(order, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    for (const Counted &object : objects)
        EXPECT_EQ(object.refs, 0u) << object.number;
}

TEST(QueueIUnknownTest, ClearAndTheDestructorReleaseEveryEntry)
{
    Counted a(1), b(2);
    {
        QueueIUnknown queue;
        a.AddRef();
        queue.Push(&a);
        b.AddRef();
        queue.Push(&b);
        EXPECT_EQ(queue.Count(), 2u);
        queue.Clear();
        EXPECT_TRUE(queue.IsEmpty());
        EXPECT_EQ(queue.Front(), nullptr);
        EXPECT_EQ(a.refs, 0u);
        a.AddRef();
        queue.Push(&a);
        queue.PopFront();
        // The queue is already empty here. This extra pop must release nothing, or the count of a
        // would wrap below zero.
        queue.PopFront();
        b.AddRef();
        // Left in the queue on purpose, so that the end of the scope tests the destructor.
        queue.Push(&b);
    }
    EXPECT_EQ(a.refs, 0u);
    EXPECT_EQ(b.refs, 0u);
}
} // namespace
