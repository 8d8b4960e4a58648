#pragma once
// Arrays of object pointers. An owning CIArray deletes its elements when they are removed with
// destruction and when the array dies, last first; a non-owning one only forgets them.

#include "zaf/client/CArrayVoidP.h"

template <class T> class CIArray : public CArrayVoidP
{
public:
    explicit CIArray(DWORD capacity = 0, DWORD initialSize = 0, DWORD growStep = 8, bool ownsElements = true,
                     bool growByDoubling = true)
        : CArrayVoidP(capacity, initialSize, growStep, ownsElements, growByDoubling)
    {
    }
    ~CIArray() override { DestroyRange(0, GetSize()); }

    // Deletes each non-null element of [from, to), highest first, when the array owns its
    // elements; the slots keep their pointers until the caller drops them.
    void DestroyRange(DWORD from, DWORD to) override
    {
        if (!OwnsElements())
            return;
        for (DWORD i = to; i > from; --i)
            delete static_cast<T *>(Slots()[i - 1]);
    }

    void Add(T *element) { CArrayVoidP::Add(element); }
    T *At(DWORD index) const { return static_cast<T *>(Slots()[index]); }
    T *operator[](DWORD index) const { return At(index); }
    LONG Find(const T *element) const { return CArrayVoidP::Find(element); }
    bool Remove(T *element) { return CArrayVoidP::Remove(element); }
};

// A CIArray kept in the order of the element type's less-than.
template <class T> class CISArray : public CIArray<T>
{
public:
    using CIArray<T>::CIArray;

    // Inserts the element after every element that is not greater than it.
    void Add(T *element)
    {
        DWORD low = 0;
        DWORD high = this->GetSize();
        while (low < high)
        {
            const DWORD middle = low + (high - low) / 2;
            if (*element < *this->At(middle))
                high = middle;
            else
                low = middle + 1;
        }
        this->InsertAt(low, element);
    }
};
