#pragma once

#include "latticor/LatticorExport.h"
#include "platform/OrxString.h"

#include <cstdint>

namespace NKGrid {

// One cell's value as the grid sees it: text to show and text to take. Handed out without a reference;
// every user brackets its use with AddRef and Release.
class LATTICOR_EXPORT CellData
{
public:
    virtual ~CellData();
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual ORX::String GetString() = 0;
    virtual void SetString(const ORX::String &text);

    // A value that will not take a text calls this from its store (after telling the user why), so the
    // editor that stored it stays on the cell with the text for the user to mend instead of moving on.
    void RefuseText() { mTextRefused = true; }
    // Whether the last store was refused; asking forgets it.
    bool TakeRefusal()
    {
        const bool refused = mTextRefused;
        mTextRefused = false;
        return refused;
    }

private:
    bool mTextRefused = false;
};

class LATTICOR_EXPORT CellStringData : public CellData
{
public:
    ORX::String GetString() override = 0;
    void SetString(const ORX::String &text) override = 0;
};

// Shows "On" or "Off"; text never changes it, only SetValue does.
class LATTICOR_EXPORT CellBoolData : public CellData
{
public:
    ORX::String GetString() override;
    virtual void SetValue(bool value) = 0;
    virtual bool GetValue() = 0;
};

// Shows six significant digits in general notation; unparsable text stores 0.
class LATTICOR_EXPORT CellDoubleData : public CellData
{
public:
    ORX::String GetString() override;
    void SetString(const ORX::String &text) override;
    virtual void SetValue(double value) = 0;
    virtual double GetValue() = 0;
};

// Shows the value as a signed 32-bit number (so 2^31 and above read negative); text is read as a
// decimal integer, unparsable text storing 0.
class LATTICOR_EXPORT CellUint32Data : public CellData
{
public:
    ORX::String GetString() override;
    void SetString(const ORX::String &text) override;
    virtual void SetValue(std::uint32_t value) = 0;
    virtual std::uint32_t GetValue() = 0;
};

// Adds the reference count to a cell base. A new object has count 0: the first Release after one
// AddRef destroys it, so a source may hand out a fresh object for every call.
template <class Base> class RefCounted : public Base
{
public:
    RefCounted() = default;
    RefCounted(const RefCounted &other) : Base(other), mRefs(other.mRefs) {}
    RefCounted &operator=(const RefCounted &) = delete;

    // The grid's own counted cells, not COM objects: no QueryInterface, no count returned.
    void AddRef() override { ++mRefs; }
    void Release() override
    {
        if (--mRefs == 0)
            delete this;
    }
    int RefCount() const { return mRefs; }

private:
    std::int32_t mRefs = 0;
};

extern template class LATTICOR_EXPORT RefCounted<CellStringData>;
extern template class LATTICOR_EXPORT RefCounted<CellUint32Data>;

} // namespace NKGrid
