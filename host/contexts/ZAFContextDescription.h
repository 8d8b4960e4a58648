#pragma once
// The description of a context: the identities of the objects whose commands are in effect while a
// view site is the active one, from the site down to the application. Equal descriptions are shared:
// every live description is listed in one process-wide registry (GUI thread only).

#include "platform/com/ComPart.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IZAFContext.h"

struct IClientWindowSite;
struct IZAFApplication;

class ZAFContextDescription final : public ComObject<IZAFContextDescription>
{
public:
    // Collects, each with a reference on its identity: the site, its owner, and for a document view
    // its view class and then each document up the parent chain with its document class; then the
    // application's document manager and the application. Without a site only the last two.
    ZAFContextDescription(IClientWindowSite *site, IZAFApplication *application);

    HRESULT GetId(DWORD *id) override;
    HRESULT Contains(IUnknown *identity) override;
    HRESULT Reserved5(void *) override { return E_NOTIMPL; }

    // The same identities in the same order.
    bool Equals(const ZAFContextDescription &other) const;
    DWORD Count() const { return mIdentities.GetSize(); }
    IUnknown *At(DWORD index) const { return mIdentities.At(index); }

    // The listed description equal to this one, or null.
    ZAFContextDescription *FindEqual() const;
    // Lists the description; its destruction takes it off the list again.
    void List();
    // How many descriptions are alive and listed.
    static DWORD ListedCount();

private:
    ~ZAFContextDescription() override;

    // Appends the object's identity (its IUnknown), if it has one.
    void add(IUnknown *object);
    void addDocumentView(IUnknown *clientWindow);

    IUnknownArray mIdentities{32};
};
