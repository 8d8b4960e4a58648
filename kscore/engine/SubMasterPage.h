#pragma once
// A submaster page: a named show object (type 6, "Submaster Page") whose entries hand one scene cue, or
// nothing, to each of the engine's 32 submasters; entry i belongs to submaster i. Loading the page gives
// the entries to the submasters. A new page's entries are all empty.

#include "kscore/engine/NamedPage.h"
#include "kscore/model/ISubMasterPage.h"

class SubMasterPage final : public NamedPage<ISubMasterPage, 6>
{
public:
    static constexpr DWORD kEntryCount = kSlotCount;

    // A page of that name with 32 empty entries, no reference yet. Without a framework to make the
    // entries container the page has no entries (GetEntries answers E_FAIL).
    explicit SubMasterPage(const ORX::String &name) : NamedPage(name) {}

    // ISubMasterPage
    HRESULT GetEntries(IContainer **out) override { return Slots(out); }

private:
    ~SubMasterPage() override = default;
};
