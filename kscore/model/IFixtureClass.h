#pragma once
// A fixture type: one model of lighting instrument with its attribute table, physical data, picture
// and plan symbol. Slots in the order below after IUnknown's; S_OK unless said.

#include "platform/Guid.h"
#include "platform/OrxString.h"
#include "platform/Unknown.h"

class FixtureAttributes;
struct IAdjuster;
struct IDrawing;
struct IFixture;

// What a fixture type reports of itself to the library views.
struct FixtureClassSummary
{
    float panRange = 0.0f;
    float tiltRange = 0.0f;
    DWORD power = 0;
    BYTE multiAttribute = 0;
    float weight = 0.0f;
    BYTE gelFrameHolder = 0;
    DWORD compartments = 0;
};

struct IFixtureClass : IUnknown
{
    static constexpr IID iid = MakeGuid("{73380C98-8CB6-4C10-9EF8-100ED2783A5A}");
    virtual HRESULT Clone(IFixtureClass **out) = 0;
    virtual HRESULT GetIdPtr(const GUID **id) = 0;
    virtual HRESULT GetName(ORX::String *out) = 0;
    virtual HRESULT GetManufacturer(ORX::String *out) = 0;
    virtual HRESULT CreateFixture(IUnknown *showDocument, IFixture **out) = 0;
    // Always a drawing: the default one stands in for a missing symbol.
    virtual HRESULT GetSymbol(IDrawing **out) = 0;
    virtual HRESULT ShowEditor(HWND parent, DWORD argument) = 0;
    virtual HRESULT GetCategory(ORX::String *out) = 0;
    virtual HRESULT SetCategory(const ORX::String &category) = 0;
    virtual HRESULT GetGelSize(DWORD *packed) = 0;
    virtual HRESULT GetGuid(GUID *id) = 0;
    virtual HRESULT GetAttributeTable(FixtureAttributes **out) = 0;
    // More than one slot present.
    virtual bool IsMultiAttribute() = 0;
    virtual DWORD GetPower() = 0;
    virtual HRESULT GetImage(ORX::String *out) = 0;
    // E_INVALIDARG for a name that is not a bare file name.
    virtual HRESULT SetImage(const ORX::String &image) = 0;
    virtual HRESULT RefreshSymbol() = 0;
    virtual HRESULT SetBeamKind(DWORD kind) = 0;
    virtual HRESULT GetBeamKind(DWORD *kind) = 0;
    virtual HRESULT GetSummary(FixtureClassSummary *out) = 0;
    // No reference added.
    virtual IAdjuster *GetWeightAdjuster() = 0;
    virtual HRESULT GetHomePanTilt(DWORD *pan, DWORD *tilt) = 0;
    virtual HRESULT SetHomePanTilt(DWORD pan, DWORD tilt) = 0;
};
