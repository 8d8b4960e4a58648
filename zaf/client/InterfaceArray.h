#pragma once
// Arrays of interface pointers that hold one reference on every non-null element. Elements are
// released last first when a range is destroyed and when the array dies.

#include "platform/Unknown.h"
#include "zaf/client/CArrayVoidP.h"

#include <vector>

class IUnknownArray : public CArrayVoidP
{
public:
    // Owning and doubling, with the default step.
    explicit IUnknownArray(DWORD capacity = 32);
    // Same capacity and elements, each with a reference of this array's own.
    IUnknownArray(const IUnknownArray &source);
    IUnknownArray &operator=(const IUnknownArray &) = delete;
    ~IUnknownArray() override;

    // Releases each non-null element of [from, to), highest first, and nulls its slot. The owning
    // flag is not consulted.
    void DestroyRange(DWORD from, DWORD to) override;

    // Takes a reference on a non-null element and appends it.
    void Add(IUnknown *element);
    // Takes a reference on each non-null one of count elements and appends them.
    void Append(DWORD count, IUnknown *const *elements);
    // Takes a reference on each non-null element of the other array and appends them.
    void AppendArray(const IUnknownArray &other);
    // Releases the element at index and closes the gap. The index is not tested.
    void RemoveAt(DWORD index);
    // As CArrayVoidP::InsertRange; when the pointers are copied rather than moved, each non-null
    // inserted element gains a reference.
    bool InsertRange(DWORD at, IUnknownArray &source, DWORD from, DWORD to, bool move);

    IUnknown *At(DWORD index) const { return static_cast<IUnknown *>((*this)[index]); }
    LONG Find(const IUnknown *element) const { return CArrayVoidP::Find(element); }
    bool Remove(IUnknown *element) { return CArrayVoidP::Remove(element); }
};

// The typed interface array. Elements are stored as their IUnknown face, which every interface
// begins with.
template <class T> class InterfaceArray : public IUnknownArray
{
public:
    explicit InterfaceArray(DWORD capacity = 32) : IUnknownArray(capacity) {}
    InterfaceArray(const InterfaceArray &source) = default;

    void Add(T *element) { IUnknownArray::Add(element); }
    void Append(DWORD count, T *const *elements)
    {
        std::vector<IUnknown *> faces(elements, elements + count);
        IUnknownArray::Append(count, faces.data());
    }
    T *At(DWORD index) const { return static_cast<T *>(IUnknownArray::At(index)); }
    T *operator[](DWORD index) const { return At(index); }
    LONG Find(const T *element) const { return IUnknownArray::Find(element); }
    bool Remove(T *element) { return IUnknownArray::Remove(element); }
};
