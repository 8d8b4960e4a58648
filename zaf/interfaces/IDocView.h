#pragma once
// Views of documents, the view classes that make them and the enumerators over both.

#include "platform/OrxString.h"
#include "zaf/interfaces/IObjectFactory.h"

struct IDocument;
struct IDocView;

// Names a view: its view class's class id and its number among its document's views.
struct ViewId
{
    ZAFId viewClassId = 0;
    DWORD viewNumber = 0;
};

// Flag bits of a view class (IDocViewClass::GetFlags).
namespace ViewClassFlag {
inline constexpr DWORD SingleView = 0x1;  // at most one view: bring it to the front instead of another
inline constexpr DWORD WindowMenu = 0x2;  // listed in the Window menu
inline constexpr DWORD DefaultView = 0x4; // the document's default view
inline constexpr DWORD SiteFlag = 0x8;    // handed to the site class when the view is sited
} // namespace ViewClassFlag

// The Window-menu command of a view class; zeros mean none. The texts are string resources of the
// module that GetMenuInfo names.
struct ViewMenuInfo
{
    DWORD bitmapId = 0;
    DWORD accelerator = 0; // key << 16 | modifiers
    DWORD descriptionId = 0;
    DWORD captionId = 0;
};

struct IDocViewClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{CD8A64F1-48D2-11D1-8D03-00C0D1570D74}");
    virtual HRESULT GetName(IAutoORXString *name) = 0;
    // E_NOTIMPL or S_FALSE when the view class has no Window-menu information.
    virtual HRESULT GetMenuInfo(HMODULE *module, ViewMenuInfo *info) = 0;
    virtual HRESULT GetFlags(DWORD *flags) = 0;
    // A new view of the document (any of its interfaces), with one reference.
    virtual HRESULT CreateView(IUnknown *document, IDocView **out) = 0;
    // A new view for a client site, given the site's argument and an object to show (may be null).
    virtual HRESULT CreateSiteView(DWORD argument, IUnknown *object, IDocView **out) = 0;
};

// The same faces under the id that the view-class part asks its view class for.
struct IViewClass : IDocViewClass
{
    static constexpr IID iid = MakeGuid("{216EA591-42AF-11D2-B79C-008048C36FE8}");
};

// Visits view classes: S_OK goes on, S_FALSE stops the walk.
struct IViewClassAction : IUnknown
{
    static constexpr IID iid = MakeGuid("{BD0EEF92-6A08-11D1-B2AA-00600894D72A}");
    virtual HRESULT Execute(IDocViewClass *viewClass) = 0;
};

struct IEnumViewClasses : IUnknown
{
    static constexpr IID iid = MakeGuid("{9589BA01-5F34-11D2-B3D7-008048E6CE18}");
    // Up to count view classes, each with a reference; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IDocViewClass **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumViewClasses **out) = 0;
};

// What a site asks of any view it hosts, a document view or a global one.
struct IView : IUnknown
{
    static constexpr IID iid = MakeGuid("{BB2BB384-D4ED-11D1-B2EF-00600894D72A}");
    // S_FALSE when the view gives no caption.
    virtual HRESULT GetCaption(ORX::String *caption) = 0;
    // Non-zero when the view may close.
    virtual HRESULT QueryClose(SHORT *mayClose) = 0;
    // Closes the view, which removes it from its document.
    virtual HRESULT Close() = 0;
    virtual HRESULT SetViewNumber(DWORD number) = 0;
    virtual HRESULT GetViewNumber(DWORD *number) = 0;
    virtual HRESULT GetViewId(ViewId *id) = 0;
    // Makes the view the current one of its view class and activates its document.
    virtual HRESULT ActivateView() = 0;
};

struct IDocView : IView
{
    static constexpr IID iid = MakeGuid("{CD8A64F2-48D2-11D1-8D03-00C0D1570D74}");
    virtual HRESULT GetViewClass(IDocViewClass **out) = 0;
    virtual HRESULT GetDocument(IDocument **out) = 0;
    virtual HRESULT Reserved12(IUnknown **out) = 0;
};

// A view that shows one object given to it from outside (a site that hosts it chooses the object).
struct IObjectView : IUnknown
{
    static constexpr IID iid = MakeGuid("{051B49A4-0134-470C-AF54-17D0E164729A}");
    virtual HRESULT SetObject(IUnknown *object) = 0;
};

struct IEnumViews : IUnknown
{
    static constexpr IID iid = MakeGuid("{AEE2AE50-5F2E-11D2-B3D7-008048E6CE18}");
    // Up to count views, each with a reference; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IDocView **out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumViews **out) = 0;
};
