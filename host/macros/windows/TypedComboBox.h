#pragma once
// Drop-down lists whose items each carry a 32-bit value of a type, kept in a parallel array in the
// order the items were added (the lists are unsorted, so an item's index is its value's index).

#include "platform/owl/TComboBox.h"

#include <cstdint>
#include <vector>

class TypedComboBoxBase : public TComboBox
{
public:
    TypedComboBoxBase(TWindow *parent, int resourceId) : TComboBox(parent, resourceId) {}

protected:
    void addValue(std::uint32_t value, const ORX::String &text)
    {
        mValues.push_back(value);
        AddString(text);
    }
    bool selectValue(std::uint32_t value)
    {
        for (std::size_t i = 0; i < mValues.size(); ++i)
            if (mValues[i] == value)
            {
                SetSelIndex(static_cast<int>(i));
                return true;
            }
        return false;
    }
    bool getValue(std::uint32_t &value) const
    {
        const int index = GetSelIndex();
        if (index < 0 || static_cast<std::size_t>(index) >= mValues.size())
            return false;
        value = mValues[static_cast<std::size_t>(index)];
        return true;
    }

private:
    std::vector<std::uint32_t> mValues;
};

template <typename T> class TypedComboBox : public TypedComboBoxBase
{
public:
    TypedComboBox(TWindow *parent, int resourceId) : TypedComboBoxBase(parent, resourceId) {}

    // Appends the value, then its text to the list.
    void Add(T value, const ORX::String &text) { addValue(static_cast<std::uint32_t>(value), text); }
    // Selects the first item of the value; false, and nothing changes, when there is none.
    bool Select(T value) { return selectValue(static_cast<std::uint32_t>(value)); }
    // The value of the selected item; false when nothing is selected.
    bool GetValue(T &value) const
    {
        std::uint32_t raw = 0;
        if (!getValue(raw))
            return false;
        value = static_cast<T>(raw);
        return true;
    }
};
