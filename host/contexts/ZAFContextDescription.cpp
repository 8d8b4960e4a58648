/*
 * Gathers the COM identities around a view site into an ordered array, so that two contexts can be
 * compared pointer by pointer. The constructor does all the collecting, and the array stays
 * unchanged afterwards. List adds a description to the registry without looking for duplicates, so
 * sharing depends on calling FindEqual first; the destructor takes the entry out again.
 */
#include "host/contexts/ZAFContextDescription.h"

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IZAFApplication.h"

#include <algorithm>
#include <vector>

namespace {
constexpr DWORD kDescriptionId = 0xFFFFFFFF;

// The live descriptions, without references; built on first use and kept to the end of the process.
std::vector<ZAFContextDescription *> &registry()
{
    static std::vector<ZAFContextDescription *> listed;
    return listed;
}

// COM promises one IUnknown pointer per object, whichever interface it is asked through, so
// identities can be compared as plain pointers.
COMPtr<IUnknown> identityOf(IUnknown *object)
{
    return COMPtr<IUnknown>(object, IID_IUnknown);
}
} // namespace

ZAFContextDescription::ZAFContextDescription(IClientWindowSite *site, IZAFApplication *application)
{
    if (site)
    {
        add(site);
        COMPtr<IUnknown> owner;
        if (SUCCEEDED(site->GetOwner(owner.put())))
            add(owner.get());
        COMPtr<IUnknown> clientWindow;
        if (SUCCEEDED(site->GetClientWindow(clientWindow.put())))
            addDocumentView(clientWindow.get());
    }
    if (application)
    {
        COMPtr<IDocManager> documents;
        if (SUCCEEDED(application->GetDocManager(documents.put())))
            add(documents.get());
        add(application);
    }
}

ZAFContextDescription::~ZAFContextDescription()
{
    std::vector<ZAFContextDescription *> &listed = registry();
    // For a description that was never listed, remove returns the end and nothing is erased.
    listed.erase(std::remove(listed.begin(), listed.end(), this), listed.end());
}

void ZAFContextDescription::add(IUnknown *object)
{
    COMPtr<IUnknown> identity = identityOf(object);
    if (identity)
        mIdentities.Add(identity.get());
}

void ZAFContextDescription::addDocumentView(IUnknown *clientWindow)
{
    COMPtr<IDocView> view = QueryAs<IDocView>(clientWindow);
    if (!view)
        return;
    COMPtr<IDocViewClass> viewClass;
    if (SUCCEEDED(view->GetViewClass(viewClass.put())))
        add(viewClass.get());
    COMPtr<IDocument> document;
    if (FAILED(view->GetDocument(document.put())))
        return;
    while (document)
    {
        // A chain that leads back to one of its documents ends there rather than running forever.
        COMPtr<IUnknown> identity = identityOf(document.get());
        // Contains looks through everything gathered so far: a parent chain A, B, A adds A and B
        // and stops at the second A.
        if (!identity || Contains(identity.get()) == S_OK)
            return;
        mIdentities.Add(identity.get());
        COMPtr<IDocumentClass> documentClass;
        if (SUCCEEDED(document->GetDocumentClass(documentClass.put())))
            add(documentClass.get());
        COMPtr<IDocument> parent;
        if (FAILED(document->GetParent(parent.put())))
            return;
        document = std::move(parent);
    }
}

HRESULT ZAFContextDescription::GetId(DWORD *id)
{
    if (!id)
        return E_POINTER;
    *id = kDescriptionId;
    return S_OK;
}

HRESULT ZAFContextDescription::Contains(IUnknown *identity)
{
    if (!identity)
        return S_FALSE;
    // S_FALSE is a success code too, so callers must compare with S_OK; SUCCEEDED would accept
    // both answers.
    return mIdentities.Find(identity) >= 0 ? S_OK : S_FALSE;
}

bool ZAFContextDescription::Equals(const ZAFContextDescription &other) const
{
    // Equal counts come first, so that each index below is valid in both arrays.
    if (Count() != other.Count())
        return false;
    for (DWORD i = 0; i < Count(); ++i)
        if (At(i) != other.At(i))
            return false;
    return true;
}

// The pointer comes back without an added reference; a caller that keeps it must take its own.
ZAFContextDescription *ZAFContextDescription::FindEqual() const
{
    for (ZAFContextDescription *listed : registry())
        if (listed->Equals(*this))
            return listed;
    return nullptr;
}

void ZAFContextDescription::List()
{
    registry().push_back(this);
}

DWORD ZAFContextDescription::ListedCount()
{
    return static_cast<DWORD>(registry().size());
}
