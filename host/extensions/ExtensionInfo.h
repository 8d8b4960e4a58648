#pragma once
// The manager's answers about its extensions: one ExtensionInfo per entry, copied when asked, and
// the enumerator over a collection of them.

#include "host/extensions/ExtensionEntry.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <vector>

class ExtensionInfo final : public SharedComObject<IExtensionInfo>, public ZAFObjectDiags
{
public:
    explicit ExtensionInfo(const ExtensionEntry &entry);

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        return SharedComObject::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return SharedComObject::AddRef(); }
    ULONG Release() override { return SharedComObject::Release(); }

    HRESULT GetTitle(ORX::String *title) override;
    // The file version of the library, all ones when its record could not be read.
    HRESULT GetVersion(DWORD *mostSignificant, DWORD *leastSignificant) override;
    HRESULT GetInfoText1(ORX::String *text) override;
    HRESULT GetInfoText2(ORX::String *text) override;
    HRESULT GetInfoText3(ORX::String *text) override;
    HRESULT GetPath(ORX::String *path) override;
    HRESULT GetExtensionObject(IUnknown **out) override;
    HRESULT GetFlags(DWORD *flags) override;
    HRESULT GetClassId(const GUID **classId) override;
    HRESULT GetErrorText(ORX::String *text) override;

private:
    ORX::String mTitle;
    ORX::String mPath;
    ORX::String mErrorText;
    const GUID *mClassId;
    DWORD mFlags;
    AppVersion mVersion;
};

// Walks a collection of infos it owns; answers only IUnknown to QueryInterface.
class ExtensionInfoEnumerator final : public IEnumExtensionInfo
{
public:
    explicit ExtensionInfoEnumerator(std::vector<COMPtr<IExtensionInfo>> infos) : mInfos(std::move(infos)) {}

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;
    HRESULT Next(ULONG count, IExtensionInfo **out, ULONG *fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumExtensionInfo **out) override;

private:
    ~ExtensionInfoEnumerator() = default;

    ULONG mRefs = 1;
    std::vector<COMPtr<IExtensionInfo>> mInfos;
    std::size_t mPosition = 0;
};
