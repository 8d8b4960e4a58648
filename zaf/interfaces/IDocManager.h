#pragma once
// The document manager: the registered document classes and the open top-level documents of the
// process. Strings cross these interfaces as ORX::String values.

#include "platform/OrxString.h"
#include "zaf/interfaces/IDocument.h"

// Results of the document manager.
inline constexpr HRESULT ZAF_E_TOOMANYDOCUMENTS = static_cast<HRESULT>(0x8004820A);
inline constexpr HRESULT ZAF_E_ALREADYOPEN = static_cast<HRESULT>(0x8004820B);

// Out values carry one reference.
struct IDocManager : IUnknown
{
    static constexpr IID iid = MakeGuid("{77B253A1-0F9F-11D1-8CC5-00C0D1570D74}");
    virtual HRESULT GetApplication(IZAFApplication **out) = 0;
    // S_FALSE and null when no view is active.
    virtual HRESULT GetActiveView(IDocView **out) = 0;
    // S_FALSE and null when no document is active.
    virtual HRESULT GetActiveRootDocument(IDocument **out) = 0;
    virtual HRESULT GetActiveDocument(IDocument **out) = 0;
    // E_FAIL when a class of the same name is registered.
    virtual HRESULT RegisterDocumentClass(IDocumentClass *documentClass) = 0;
    // The object-factory category's classes, null for those without one.
    virtual HRESULT RegisterDocumentClasses(const GUID *category) = 0;
    virtual HRESULT GetDocumentClassCount(DWORD *count) = 0;
    virtual HRESULT FindDocumentClass(ORX::String name, IDocumentClass **out) = 0;
    virtual HRESULT GetDocumentClass(const GUID *classGuid, IDocumentClass **out) = 0;
    virtual HRESULT EnumDocumentClasses(IEnumDocumentClasses **out) = 0;
    virtual HRESULT EnumFileTypes(DWORD mask, IEnumDocFileDescr **out) = 0;
    // A null GUID: the default class. ZAF_E_TOOMANYDOCUMENTS at the class's limit.
    virtual HRESULT NewDocument(const GUID *classGuid, IDocument **out) = 0;
    // ZAF_E_ALREADYOPEN for a file that is open (under any of its names), ZAF_E_TOOMANYDOCUMENTS at the
    // class's limit.
    virtual HRESULT OpenDocument(ORX::String path, DWORD argument, DWORD flags, IDocument **out) = 0;
    // S_FALSE when no document closed.
    virtual HRESULT CloseActiveDocument() = 0;
    // S_FALSE at the first document that refuses to close.
    virtual HRESULT CloseAllDocuments() = 0;
    virtual HRESULT Shutdown() = 0;
    virtual HRESULT EnumDocuments(IEnumDocuments **out) = 0;
    virtual HRESULT FindViewClass(ORX::String name, IDocViewClass **out) = 0;
    // Null (with S_OK) when no open document has that title.
    virtual HRESULT FindDocumentByTitle(ORX::String title, IDocument **out) = 0;
    virtual HRESULT NotifyDocumentClasses() = 0;
};

struct IDocumentManagerUI : IUnknown
{
    static constexpr IID iid = MakeGuid("{93476A93-426C-4506-8119-24DD8A1A748D}");
    virtual HRESULT Reserved3(DWORD, DWORD) = 0;
};

// Publishes the registered document classes as class objects, and revokes them.
struct IObjectRegistration : IUnknown
{
    static constexpr IID iid = MakeGuid("{2A4B54F0-51B6-11D2-B7AA-008048C36FE8}");
    virtual HRESULT PublishDocumentClasses() = 0;
    virtual HRESULT RevokeDocumentClasses() = 0;
};
