#pragma once
// A named page of show buttons (show object type 11, "Button Page"): a new page holds 32 buttons, button i
// at position i labelled "Button " and i + 1.
//
// Record: u32 version 1, the name, the button count (u32), then the buttons' container in its own form.
// Reading takes the buttons as the container reads them and appends new buttons, labelled by their
// positions, up to 32 (an older page of 20 buttons gains Button 21 to Button 32); the count word is not
// trusted for anything. A newer version throws NeedAppUpdate; a damaged record fails the read and leaves
// the page as it was.

#include "kscore/engine/IKSButton.h"
#include "kscore/engine/NamedPage.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IPersistObject.h"

class ButtonPage final : public NamedPage<IButtonPage, 11, IPersistObject, Mixin<ZAFObjectDiags>>
{
public:
    static constexpr DWORD kButtonCount = kSlotCount;
    static constexpr DWORD kVersion = 1;
    static constexpr WORD kClassIndex = 24;

    // A page of that name with 32 new buttons, no reference yet. Without a framework to make the buttons'
    // container the page has no buttons (GetButtons answers E_FAIL).
    explicit ButtonPage(const ORX::String &name = ORX::String());
    // An unnamed page, then Load (see ReadResult).
    explicit ButtonPage(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }

    // IButtonPage
    HRESULT GetButtons(IContainer **out) override { return Slots(out); }

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // (the core's id category << 16) | 24.
    HRESULT GetClassId(ClassId *id) override;

    // (the core's id category << 16) | 24.
    static ClassId ButtonPageClassId();

private:
    ~ButtonPage() override = default;

    HRESULT mReadResult = S_OK;
};
