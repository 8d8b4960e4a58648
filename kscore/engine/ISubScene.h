#pragma once
// The faces by which the show's views and lists tell the kinds of light source apart and open them.
// Slots in the order below after IUnknown's.

#include "platform/OrxString.h"
#include "platform/Unknown.h"
#include "zaf/interfaces/ZafIds.h"

// What the effect lists show of a light source that can sit inside a scene.
struct ISubScene : IUnknown
{
    static constexpr IID iid = MakeGuid("{45B977A8-9A83-491E-84A2-5D2E43C88626}");
    // "Scene", "Sequence", ...
    virtual HRESULT GetTypeName(ORX::String *out) = 0;
    virtual DWORD GetTypeWord() = 0;
    // Opens the object's own view, when it has one, for the show (its show document) over the parent.
    virtual HRESULT ShowView(HWND parent, IUnknown *show) = 0;
};

// An object that a show view can display: the class id of the view that does.
struct IViewableObject : IUnknown
{
    static constexpr IID iid = MakeGuid("{9119630B-61FE-430E-A03B-E71838B8D849}");
    virtual HRESULT GetViewClassId(ClassId *out) = 0;
};
