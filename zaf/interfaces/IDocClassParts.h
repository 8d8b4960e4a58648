#pragma once
// The framework parts that client document classes and view classes aggregate: the document-class
// part (class 0x80000012) and the view-class part (class 0x8000000F).

#include "zaf/interfaces/IDocument.h"

// The class object that makes document-class parts.
struct IDocClassBaseClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{7B542012-6854-11D1-B2A7-00600894D72A}");
    // A root part (root non-zero) or a child part aggregated into the outer object; out receives its
    // inner IUnknown with one reference.
    virtual HRESULT CreateDocumentClassBase(IUnknown **out, IUnknown *outer, BYTE root) = 0;
};

// Makes view-class parts bound to a document class's application.
struct IViewClassBaseServer : IUnknown
{
    static constexpr IID iid = MakeGuid("{01F9FF91-D8C9-11D1-B2F2-00600894D72A}");
    virtual HRESULT CreateViewClassAggregate(IUnknown *outer, IUnknown **out) = 0;
};

// The view-class part of a view class.
struct IViewClassAggBase : IUnknown
{
    static constexpr IID iid = MakeGuid("{165E5211-D987-11D1-B2F2-00600894D72A}");
    // Builds the view class's standard commands.
    virtual HRESULT AttachToDocumentClass(IDocumentClass *documentClass) = 0;
    // The view that gets the commands; kept without a reference.
    virtual HRESULT SetCurrentView(IUnknown *view) = 0;
    // The view is closing: when it is the current view, the class has none until another is activated.
    virtual HRESULT ViewClosed(IUnknown *view) = 0;
    // Releases the application.
    virtual HRESULT Detach() = 0;
};

// A class object published for activation by class id (CoRegisterClassObject).
struct IClassFactory : IUnknown
{
    static constexpr IID iid = IID_IClassFactory;
    virtual HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};
