#pragma once
// The client faces of documents and document classes that the framework calls: a client document class
// makes the documents of its class, a client document answers for its title, closing, new contents and
// file. Strings cross these interfaces as ORX::String values.

#include "platform/OrxString.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IDocument.h"

// Flag bits of a client document class (ICustomDocClass::GetFlags).
namespace DocClassFlag {
inline constexpr DWORD NoFileTypes = 0x1;  // offers no file types: no File|New, not reopened
inline constexpr DWORD DefaultClass = 0x2; // the class of a new document when none is named
} // namespace DocClassFlag

struct ICustomDocClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{7B542011-6854-11D1-B2A7-00600894D72A}");
    virtual HRESULT GetName(ORX::String *name) = 0;
    virtual HRESULT GetFlags(DWORD *flags) = 0;
    // The new document's outer object with one reference; the document's framework part joins the
    // manager, its class and the site while it is made.
    virtual HRESULT CreateDocument(IDocManager *manager, IDocumentSite *site, DWORD argument,
                                   IUnknown **out) = 0;
    // After registration: the document manager passes null, a parent document class itself.
    virtual HRESULT OnClassesRegistered(IDocumentClass *owner) = 0;
    virtual HRESULT OnShutdown() = 0;
    // How many documents of the class may be open at once.
    virtual HRESULT GetMaxDocuments(DWORD *count) = 0;
    virtual HRESULT ClassNotify() = 0;
};

struct ICustomDocClass2 : ICustomDocClass
{
    static constexpr IID iid = MakeGuid("{6661C952-7834-4020-95F5-B688F3CC20BF}");
    // The class's GUID; the pointer stays the class's.
    virtual HRESULT GetClassGuid(const GUID **guid) = 0;
};

// Events that a client document's subject notifies (IDocument answers ISubject).
namespace DocumentEvent {
inline constexpr DWORD NameChanged = 0x80050000;
inline constexpr DWORD PathChanged = 0x80050001;
inline constexpr DWORD ReadFromFile = 0x80050005;
} // namespace DocumentEvent

// The client part of every document.
struct ICustomDocument : IUnknown
{
    static constexpr IID iid = MakeGuid("{6786FCE0-0F95-11D1-8CC5-00C0D1570D74}");
    virtual HRESULT GetTitle(ORX::String *title) = 0;
    // Non-zero: the document may close.
    virtual HRESULT QueryClose(SHORT *mayClose) = 0;
    // The document closes (or failed to open).
    virtual HRESULT Close() = 0;
    virtual HRESULT Reserved6(IUnknown **out) = 0;
    virtual HRESULT Reserved7(IUnknown **out) = 0;
    // The document's undo history with one reference, or null.
    virtual HRESULT GetUndoHistory(IUndoHistory **out) = 0;
    // Once, right after a new document was made (never for one opened from a file).
    virtual HRESULT InitNew() = 0;
    virtual HRESULT OnActionExecuted(IAction *action) = 0;
};

// Flag bits of IFileDocument::Open that the document manager reads; the others are the file face's.
namespace OpenFlag {
inline constexpr DWORD CreateMissing = 0x100; // a missing file: a new document, made by its first save
inline constexpr DWORD DefaultView = 0x200;   // make the document's default view after opening
inline constexpr DWORD RestoreViews = 0x400;  // restore the document's recorded views after opening
} // namespace OpenFlag

// A result of IFileDocument::Open, handed on by the document manager: the file did not open and the
// document has told the user why itself, so whoever asked for the file tells nothing more.
inline constexpr HRESULT ZAF_E_OPENFAILURETOLD = static_cast<HRESULT>(0x8004820C);

// The file face of a document that lives in a file.
struct IFileDocument : IUnknown
{
    static constexpr IID iid = MakeGuid("{37B47E10-45E8-11D2-B79F-008048C36FE8}");
    // Empty while the document has not been saved.
    virtual HRESULT GetFileName(ORX::String *path) = 0;
    virtual HRESULT SetUntitledNumber(DWORD number) = 0;
    virtual HRESULT Open(ORX::String path, IDocFileDescr *fileType, DWORD flags) = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT SaveAs(ORX::String path, DWORD fileType, DWORD flags, DWORD reserved) = 0;
};
