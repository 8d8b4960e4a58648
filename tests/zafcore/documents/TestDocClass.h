/*
 * Plays the document class for tests that need one, with its answers taken from public fields that
 * the test fills in. The view classes, the application and the current document are held as plain
 * pointers without references, so the test must keep them alive as long as this object uses them.
 * SetCurrentDocument and ForgetCurrentDocument work as a pair on the current field.
 */
#pragma once
// A document class for the document-base tests: it answers its GUID and its view classes, and records
// the document made current. It lives in its test, so its references are counted but never free it.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "tests/common/FrameworkStubs.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zafcore/documents/DocEnumerators.h"

#include <vector>

class TestDocClass final : public DocumentClassStub, public ICustomDocClass2
{
public:
    explicit TestDocClass(const GUID &guid) : mGuid(guid) {}

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        // IUnknown goes through the IDocumentClass base whichever interface the caller holds,
        // because COM compares objects by that pointer and this class has two bases that could
        // supply it.
        if (iid == IID_IUnknown || iid == IDocumentClass::iid)
            return HandOut(static_cast<IDocumentClass *>(this), out);
        if (iid == ICustomDocClass2::iid)
            return HandOut(static_cast<ICustomDocClass2 *>(this), out);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override { return --mRefs; }

    HRESULT GetApplication(IZAFApplication **out) override
    {
        *out = COMPtr<IZAFApplication>(application).detach();
        return S_OK;
    }
    // The first view class with a matching id wins, and the caller gets its own reference to it.
    // Without a match the result is null and the answer E_FAIL.
    HRESULT GetViewClass(DWORD viewClassId, IDocViewClass **out) override
    {
        for (IDocViewClass *viewClass : viewClasses)
        {
            ClassId id = 0;
            viewClass->GetClassId(&id);
            if (id == viewClassId)
                return HandOut(viewClass, reinterpret_cast<void **>(out));
        }
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT EnumViewClasses(IEnumViewClasses **out) override
    {
        InterfaceArray<IDocViewClass> classes;
        for (IDocViewClass *viewClass : viewClasses)
            classes.Add(viewClass);
        return EnumerateViewClasses(classes, out);
    }
    HRESULT SetCurrentDocument(IUnknown *document) override
    {
        current = document;
        return S_OK;
    }
    HRESULT ForgetCurrentDocument(IUnknown *document) override
    {
        // A document that is no longer current must not clear its successor. The null test comes
        // first, as null would otherwise match when nothing is current and report S_OK.
        if (!document || current != document)
            return S_FALSE;
        current = nullptr;
        return S_OK;
    }

    HRESULT GetClassId(ClassId *) override { return E_NOTIMPL; }
    HRESULT GetCategory(const GUID **) override { return E_NOTIMPL; }
    HRESULT GetClassName(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetName(ORX::String *) override { return E_NOTIMPL; }
    HRESULT GetFlags(DWORD *) override { return E_NOTIMPL; }
    HRESULT CreateDocument(IDocManager *, IDocumentSite *, DWORD, IUnknown **) override { return E_NOTIMPL; }
    HRESULT OnClassesRegistered(IDocumentClass *) override { return E_NOTIMPL; }
    HRESULT OnShutdown() override { return E_NOTIMPL; }
    HRESULT GetMaxDocuments(DWORD *) override { return E_NOTIMPL; }
    HRESULT ClassNotify() override { return E_NOTIMPL; }
    // Hands out a pointer into this object, so it is good only as long as the object lives.
    HRESULT GetClassGuid(const GUID **guid) override
    {
        *guid = &mGuid;
        return S_OK;
    }

    std::vector<IDocViewClass *> viewClasses;
    IUnknown *current = nullptr;
    IZAFApplication *application = nullptr;

private:
    GUID mGuid;
    ULONG mRefs = 1;
};
