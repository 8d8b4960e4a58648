#pragma once
// A submaster page: a named show object (type 6, "Submaster Page") whose entries hand one scene cue, or
// nothing, to each of the engine's 32 submasters; entry i belongs to submaster i. Loading the page gives
// the entries to the submasters. A new page's entries are all empty.
//
// Record: u32 version 1, the name, then the entries in the framework container's form (u32 1, the count,
// the count negated, each entry as a shared object or the null form). A newer version throws XORX with
// kNewerVersion. The entries are read whole before the page changes: a damaged list, or one of another
// count than 32 (a page always has all 32 positions), fails the read and leaves the page as it was.

#include "kscore/engine/NamedPage.h"
#include "kscore/model/ISubMasterPage.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IPersistObject.h"

class SubMasterPage final : public NamedPage<ISubMasterPage, 6, IPersistObject, Mixin<ZAFObjectDiags>>
{
public:
    static constexpr DWORD kEntryCount = kSlotCount;
    static constexpr DWORD kVersion = 1;
    static constexpr WORD kClassIndex = 6;
    // The framework's code for data of a newer version than the program knows.
    static constexpr HRESULT kNewerVersion = static_cast<HRESULT>(0x80048205);

    // A page of that name (none: the class object's instance) with 32 empty entries, no reference yet.
    // Without a framework to make the entries container the page has no entries (GetEntries answers
    // E_FAIL).
    explicit SubMasterPage(const ORX::String &name = ORX::String()) : NamedPage(name) {}
    // An unnamed page, then Load (see ReadResult).
    explicit SubMasterPage(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }

    // ISubMasterPage
    HRESULT GetEntries(IContainer **out) override { return Slots(out); }

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // (the lighting objects' id category << 16) | 6.
    HRESULT GetClassId(ClassId *id) override;

    static ClassId SubMasterPageClassId();

private:
    ~SubMasterPage() override = default;

    HRESULT mReadResult = S_OK;
};
