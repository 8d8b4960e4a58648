#pragma once
// A time of a sequence or of one of its steps that may follow another's: a step made by its sequence
// follows the sequence's value while it was set to that value, and keeps following it when the sequence's
// value changes. The effective value is the value of the first holder up the chain that does not follow.
//
// Threads: set on the GUI thread, read by the engine thread while it steps, so the value and the flag are
// atomics; the parent is fixed at construction and kept alive by the holder, so a step that outlives its
// sequence (in the undo history) still resolves.

#include "platform/Types.h"

#include <atomic>
#include <memory>

class InheritableValue final
{
public:
    using Parent = std::shared_ptr<const InheritableValue>;

    InheritableValue() = default;
    explicit InheritableValue(Parent parent) : mParent(std::move(parent)) {}
    InheritableValue(const InheritableValue &) = delete;
    InheritableValue &operator=(const InheritableValue &) = delete;

    DWORD Resolve() const
    {
        const InheritableValue *holder = this;
        while (holder->Inherits() && holder->mParent)
            holder = holder->mParent.get();
        return holder->Own();
    }

    // A value equal to the parent's effective value makes the holder follow the parent (its own value
    // stays as it was); any other value is its own from now on.
    void Set(DWORD value)
    {
        if (mParent && value == mParent->Resolve())
        {
            mInherit.store(true, std::memory_order_relaxed);
            return;
        }
        mValue.store(value, std::memory_order_relaxed);
        mInherit.store(false, std::memory_order_relaxed);
    }

    DWORD Own() const { return mValue.load(std::memory_order_relaxed); }
    bool Inherits() const { return mInherit.load(std::memory_order_relaxed); }
    const Parent &ParentValue() const { return mParent; }

private:
    std::atomic<DWORD> mValue{0};
    Parent mParent;
    std::atomic<bool> mInherit{false};
};
