#pragma once
// A submaster page: a named show object (type 6, "Submaster Page") whose entries hand one scene cue, or
// nothing, to each of the engine's 32 submasters; entry i belongs to submaster i. Loading the page gives
// the entries to the submasters. The entries container always holds exactly 32 positions, empty ones
// included, so an entry index is a submaster index.

#include "kscore/lib/naming/NameableObject.h"
#include "kscore/model/ISubMasterPage.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IKSObject.h"

class SubMasterPage final : public ComObject<NameableObject, ISubMasterPage, IKSObject>
{
public:
    static constexpr LONG kObjectType = 6;
    static constexpr DWORD kEntryCount = 32;

    // A page of that name with 32 empty entries, no reference yet. Without a framework to make the
    // entries container the page has no entries (GetEntries answers E_FAIL).
    explicit SubMasterPage(const ORX::String &name);

    // ISubMasterPage
    using NameableObject::GetName;
    HRESULT GetName(ORX::String *out) override;
    HRESULT GetEntries(IContainer **out) override;

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

private:
    ~SubMasterPage() override = default;

    COMPtr<IContainer> mEntries;
};
