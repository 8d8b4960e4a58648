/*
 * Layers COM reference counting over the untyped pointer storage of CArrayVoidP, which does the
 * growing and the shifting of slots.
 */
#include "zaf/client/InterfaceArray.h"

#include <vector>

IUnknownArray::IUnknownArray(DWORD capacity) : CArrayVoidP(capacity, 0, 0, true, true) {}

IUnknownArray::IUnknownArray(const IUnknownArray &source)
    : CArrayVoidP(source.GetCapacity(), source.GetSize(), 0, true, true)
{
    for (DWORD i = 0; i < source.GetSize(); ++i)
    {
        IUnknown *element = source.At(i);
        if (element)
            element->AddRef();
        Slots()[i] = element;
    }
}

IUnknownArray::~IUnknownArray()
{
    // Must happen here: once the base destructor runs, a virtual call no longer reaches this
    // class's DestroyRange.
    DestroyRange(0, GetSize());
}

void IUnknownArray::DestroyRange(DWORD from, DWORD to)
{
    // Counting one above the index lets the unsigned loop end at from = 0: the range 0 to 3 visits
    // 2, 1, 0.
    for (DWORD i = to; i > from; --i)
    {
        void *&slot = Slots()[i - 1];
        if (IUnknown *element = static_cast<IUnknown *>(slot))
        {
            // Nulled first, since Release may run a destructor that looks at this array again.
            slot = nullptr;
            element->Release();
        }
    }
}

void IUnknownArray::Add(IUnknown *element)
{
    if (element)
        element->AddRef();
    CArrayVoidP::Add(element);
}

void IUnknownArray::Append(DWORD count, IUnknown *const *elements)
{
    std::vector<void *> slots(count);
    for (DWORD i = 0; i < count; ++i)
    {
        if (elements[i])
            elements[i]->AddRef();
        slots[i] = elements[i];
    }
    AppendSlots(count, slots.data());
}

void IUnknownArray::AppendArray(const IUnknownArray &other)
{
    for (DWORD i = 0; i < other.GetSize(); ++i)
    {
        if (IUnknown *element = other.At(i))
            element->AddRef();
    }
    CArrayVoidP::AppendArray(other);
}

void IUnknownArray::RemoveAt(DWORD index)
{
    IUnknown *element = At(index);
    // The element was read before its slot is overwritten, and is released only once the array is
    // consistent again.
    CloseGap(index, 1);
    if (element)
        element->Release();
}

bool IUnknownArray::InsertRange(DWORD at, IUnknownArray &source, DWORD from, DWORD to, bool move)
{
    if (!CArrayVoidP::InsertRange(at, source, from, to, move))
        return false;
    // A move carries the source's references along with the pointers, so only copies need new
    // ones.
    if (!move)
    {
        for (DWORD i = at; i < at + (to - from); ++i)
        {
            if (IUnknown *element = At(i))
                element->AddRef();
        }
    }
    return true;
}
