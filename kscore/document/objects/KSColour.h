#pragma once
// A named colour: an opaque RGB colour with the user's name for it, one entry of a colour library. The
// colour is kept as 0xFFRRGGBB and handed out as a COLORREF (0x00BBGGRR); the name is a text adjuster on
// the colour's own site, so a page that edits it tells the site's observers.
//
// Record: u32 version 1, the name in the stream's string form, u32 the colour as a COLORREF. A newer
// version throws NeedAppUpdate; a record cut short fails the read and leaves the colour as it was.

#include "kscore/document/objects/IKSColour.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/naming/AdjusterNamedObject.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IPersistObject.h"

class KSColour final
    : public ComObject<AdjusterNamedObject, IPersistObject, IKSColour, AdjusterSite, Mixin<ZAFObjectDiags>>
{
public:
    static constexpr DWORD kVersion = 1;
    static constexpr WORD kClassIndex = 27;
    static constexpr DWORD kNameId = 0x8011802B;
    static constexpr DWORD kNameMessageId = 0x8200002B;
    static constexpr DWORD kOpaque = 0xFF000000;

    // Opaque black, no name.
    KSColour();
    explicit KSColour(const ORX::String &name);
    // argb is 0xAARRGGBB; the alpha is always made opaque.
    KSColour(DWORD argb, const ORX::String &name);
    // Black and unnamed, then Load (see ReadResult).
    explicit KSColour(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }
    // 0xFFRRGGBB.
    DWORD Argb() const { return mArgb; }

    // IKSColour
    DWORD GetColour() override;
    void SetColour(DWORD colourRef) override;
    ORX::String GetDescription() override;

    // INameableObject: the name is stored as it is, without telling anyone (a library being filled).
    HRESULT SetName(IAutoORXString *name) override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // (the core's id category << 16) | 27.
    static ClassId KSColourClassId();

private:
    ~KSColour() override = default;

    DWORD mArgb = kOpaque;
    HRESULT mReadResult = S_OK;
};
