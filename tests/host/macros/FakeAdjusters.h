/*
 * Stands in for real adjusters and records what a test or a dialog does to them. A spec goes to
 * the factory, which refuses it or makes an adjuster holding the spec and, for some specs, a list
 * of choices. The adjuster's state is its text and the index of its selected choice: the number
 * calls go through the text, the selection calls through the index, and neither changes the other.
 * An adjuster deletes itself when its count reaches zero, whereas the factory does not count and
 * lives as long as the test's own variable.
 */
#pragma once
// Adjusters for the macro editor's tests: a text value that reads as a number, with optional choices,
// and a factory that makes them from their spec texts ("IADJ(0,255)", "SADJ", a spec starting "NONE"
// makes none). Header-only, as the host's test list takes only the test files of this folder.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAdjusterFactory.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace macrotest {
class FakeAdjuster final : public IAdjuster
{
public:
    FakeAdjuster(DWORD id, ORX::String spec) : spec(std::move(spec)), mId(id) {}

    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        // The object deletes itself here, so it must come from new, and left is a local copy
        // because mRefs is gone by the return.
        if (left == 0)
            delete this;
        return left;
    }
    DWORD GetId() override { return mId; }
    HRESULT GetName(ORX::String *name) override
    {
        *name = spec;
        return S_OK;
    }
    HRESULT SetText(const ORX::String &value, DWORD) override
    {
        text = value;
        return S_OK;
    }
    HRESULT GetText(ORX::String *value) override
    {
        *value = text;
        return S_OK;
    }
    HRESULT SetValue(const PropertyValue &) override { return E_NOTIMPL; }
    HRESULT SetDouble(double value) override
    {
        // std::to_string writes six decimals, so 40 becomes "40.000000", then "40." without its
        // zeros and "40" without the point; 0.5 becomes "0.5".
        std::string number = std::to_string(value);
        number.erase(number.find_last_not_of('0') + 1);
        if (!number.empty() && number.back() == '.')
            number.pop_back();
        text = ORX::String(number);
        return S_OK;
    }
    HRESULT GetValue(PropertyValue *) override { return E_NOTIMPL; }
    // Text that does not start with a number, the empty text included, reads as 0.
    double GetDouble() override { return std::atof(text.narrow().c_str()); }
    HRESULT SetPosition(double, bool) override { return E_NOTIMPL; }
    double GetPosition() override { return 0; }
    double Position() override { return 0; }
    LONG TickCount() override { return 0; }
    double TickPosition(LONG) override { return 0; }
    HRESULT GetSelectedData(DWORD *data) override
    {
        // Without choices the call is unsupported; with choices but no selection it answers
        // S_FALSE and leaves the output untouched.
        if (choices.empty())
            return E_NOTIMPL;
        if (selected < 0)
            return S_FALSE;
        *data = choices[static_cast<std::size_t>(selected)].first;
        return S_OK;
    }
    HRESULT SelectData(DWORD data) override
    {
        if (choices.empty())
            return E_NOTIMPL;
        // Data that matches no choice keeps the earlier selection and still answers S_OK; among
        // equal data the last match wins.
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].first == data)
                selected = static_cast<LONG>(i);
        return S_OK;
    }
    HRESULT GetFirstChoice(DWORD *, ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetNextChoice(DWORD *, ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetChoice(LONG index, DWORD *data, ORX::String *choice) override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= choices.size())
            return S_FALSE;
        *data = choices[static_cast<std::size_t>(index)].first;
        *choice = ORX::String(choices[static_cast<std::size_t>(index)].second);
        return S_OK;
    }
    HRESULT SelectIndex(LONG index) override
    {
        selected = index;
        return S_OK;
    }
    HRESULT GetSelectedIndex(LONG *index) override
    {
        if (choices.empty())
            return E_NOTIMPL;
        *index = selected;
        return S_OK;
    }
    HRESULT GetSelectedChoice(DWORD *, ORX::String *) override { return E_NOTIMPL; }
    IAction *MakeSetTextAction(const ORX::String &, DWORD) override { return nullptr; }
    IAction *MakeSetDoubleAction(double, DWORD) override { return nullptr; }
    IAction *MakeSetPositionAction(double, DWORD) override { return nullptr; }
    IAction *MakeIncrementAction(DWORD) override { return nullptr; }
    IAction *MakeDecrementAction(DWORD) override { return nullptr; }
    IAction *MakeSelectDataAction(DWORD, DWORD) override { return nullptr; }
    HRESULT Configure(const ORX::String &) override { return S_OK; }

    ORX::String spec;
    ORX::String text;
    std::vector<std::pair<DWORD, std::string>> choices;
    // An index into choices, where -1 means that nothing is selected yet.
    LONG selected = -1;

private:
    DWORD mId;
    // Starts at zero, so whoever makes an adjuster must take the first reference.
    ULONG mRefs = 0;
};

// Makes a FakeAdjuster for every spec but those starting "NONE"; "DISC" ones get three choices with
// data 10, 20 and 30. Every adjuster made is kept, so a test can look at it afterwards.
class FakeAdjusterFactory final : public IAdjusterFactory
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IAdjusterFactory::iid || iid == IID_IUnknown)
        {
            *out = static_cast<IAdjusterFactory *>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The fixed counts keep Release from ever destroying the factory, which is why QueryInterface
    // can hand out the pointer without AddRef.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateAdjuster(DWORD, DWORD, DWORD, DWORD, IAdjuster **) override { return E_FAIL; }
    HRESULT CreateAdjusterFromSpec(const ORX::String &spec, DWORD, DWORD adjusterId, IAdjuster **out) override
    {
        *out = nullptr;
        // rfind with position 0 tests the start of the text only, so a "NONE" further in does not
        // count.
        if (spec.narrow().rfind("NONE", 0) == 0)
            return E_FAIL;
        auto *adjuster = new FakeAdjuster(adjusterId, spec);
        if (spec.narrow().rfind("DISC", 0) == 0)
            adjuster->choices = {{10, "Ten"}, {20, "Twenty"}, {30, "Thirty"}};
        // Raises the new adjuster's count from zero to one before the pointer is stored and handed
        // out.
        adjuster->AddRef();
        made.push_back(COMPtr<FakeAdjuster>(adjuster));
        *out = adjuster;
        return S_OK;
    }
    HRESULT RegisterClass(IAdjusterClass *) override { return E_NOTIMPL; }

    std::vector<COMPtr<FakeAdjuster>> made;
};
} // namespace macrotest
