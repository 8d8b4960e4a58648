#pragma once
// The manager's answers about its extensions: one ExtensionInfo per entry, copied when asked, and
// the manager hands out an enumerator over a collection of them.

#include "host/extensions/ExtensionEntry.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <vector>

class ExtensionInfo final : public SharedComObject<IExtensionInfo, Mixin<ZAFObjectDiags>>
{
public:
    explicit ExtensionInfo(const ExtensionEntry &entry);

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
