#pragma once
// The view classes of document views and the views they make, for every module with windows (the lighting
// core's views, the host's macro view). ZAFOwlDocViewClass<V> is what the framework's object factory keeps:
// it names the view, gives the document class it belongs to (its category, under which the document class
// collects its view classes; none for a view of any document), its view flags and its class id (a fixed id,
// or the lighting core's id category << 16 | index), and makes views of class V. ZAFOwlDocView<W> is one view
// of a document that hosts a window of class W in a view site and hands the framework's commands,
// notifications and messages to W's event tables; ObjectView<W> is the same for a window that shows one
// object at a time; PropertiesView<W> for a window with a properties sheet of its own, which the view's
// host opens through IPropertiesUI (a tab's "Properties...").
//
// W is a window of the window layer that is also a ViewBase, made with (parent window, document, module).

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/OwlDocViewClassBase.h"
#include "zaf/client/windows/DocWindowViewBase.h"
#include "zaf/interfaces/IPropertiesUI.h"

// What distinguishes one view class from another.
struct ViewClassInfo
{
    const char *name;
    WORD index;
    // Null for a view class that belongs to no document class.
    const GUID *documentClass;
    DWORD flags;
    // A framework class id of its own; 0 for the lighting core's id category << 16 | index.
    ClassId fixedId = 0;
};

template <class V> class ZAFOwlDocViewClass : public OwlDocViewClassBase
{
public:
    explicit ZAFOwlDocViewClass(const ViewClassInfo &info)
        : OwlDocViewClassBase(ORX::String(info.name), 0, info.flags), mIndex(info.index),
          mDocumentClass(info.documentClass), mFixedId(info.fixedId)
    {
    }

    // Computed on the first call, the same value on every later one.
    HRESULT GetClassId(ClassId *id) override
    {
        if (!id)
            return E_POINTER;
        if (!mClassId && mFixedId)
            mClassId = mFixedId;
        if (!mClassId)
        {
            WORD category = 0;
            GetKestraneIdCategory(&category);
            mClassId = (static_cast<ClassId>(category) << 16) | mIndex;
        }
        *id = mClassId;
        return S_OK;
    }
    // The document class's id; null for a view of any document.
    HRESULT GetCategory(const GUID **category) override
    {
        if (!category)
            return E_POINTER;
        *category = mDocumentClass;
        return S_OK;
    }
    // The library's module and no bitmap, accelerator or status text.
    HRESULT GetMenuInfo(HMODULE *module, ViewMenuInfo *info) override
    {
        if (!module || !info)
            return E_POINTER;
        *module = GetClientModule();
        *info = ViewMenuInfo{};
        return S_OK;
    }
    // A new view of the document without a window yet; the caller holds its one reference.
    HRESULT CreateView(IUnknown *document, IDocView **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        COMPtr<IDocument> shown = QueryAs<IDocument>(document);
        if (!shown)
            return E_NOINTERFACE;
        COMPtr<V> view(new V(this, shown.get(), nullptr));
        *out = static_cast<IDocView *>(view.get());
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT CreateSiteView(DWORD, IUnknown *, IDocView **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

protected:
    ~ZAFOwlDocViewClass() override = default;

private:
    WORD mIndex;
    const GUID *mDocumentClass;
    ClassId mFixedId;
    ClassId mClassId = 0;
};

template <class W> class ZAFOwlDocView : public DocWindowViewBase
{
public:
    ZAFOwlDocView(IDocViewClass *viewClass, IDocument *document, TModule *module)
        : DocWindowViewBase(viewClass, document, module)
    {
    }

    // The view's window; null while it has none.
    W *GetWindow() const { return dynamic_cast<W *>(Window()); }

protected:
    ~ZAFOwlDocView() override = default;

    // The window, with the framework's events of the view going to its tables.
    TWindow *CreateOwlWindow(TWindow *parent, TModule *module) override
    {
        W *window = new W(parent, Document(), module);
        ConnectHandler(window);
        return window;
    }
};

template <class W> class ObjectView final : public ComObjectMore<ZAFOwlDocView<W>, IObjectView>
{
public:
    ObjectView(IDocViewClass *viewClass, IDocument *document, TModule *module)
        : ComObjectMore<ZAFOwlDocView<W>, IObjectView>(viewClass, document, module)
    {
    }

    // The window shows the object; E_FAIL while the view has no window.
    HRESULT SetObject(IUnknown *object) override
    {
        W *window = this->GetWindow();
        return window ? window->SetObject(object) : E_FAIL;
    }

protected:
    ~ObjectView() override = default;
};

template <class W> class PropertiesView final : public ComObjectMore<ZAFOwlDocView<W>, IPropertiesUI>
{
public:
    PropertiesView(IDocViewClass *viewClass, IDocument *document, TModule *module)
        : ComObjectMore<ZAFOwlDocView<W>, IPropertiesUI>(viewClass, document, module)
    {
    }

    // The window's sheet, over the window itself whatever the owner asked; E_FAIL while the view has no
    // window.
    HRESULT ShowProperties(HWND, IUnknown *) override
    {
        W *window = this->GetWindow();
        if (!window)
            return E_FAIL;
        window->ShowProperties();
        return S_OK;
    }

protected:
    ~PropertiesView() override = default;
};
