#pragma once
// The explorer document: a document of its own kind that the framework makes beside every show (a custom
// document of the show's), holding no data. Its one view, "Explorer", shows the show's tree; the document
// hands the view the show's node, which the show's framework document keeps. Its class is registered in the
// category of the show's custom documents, with the core's id 8. GUI thread only.

#include "kscore/explorer/IExplorerDocument.h"
#include "zaf/client/ZAFDocument.h"
#include "zaf/client/ZAFDocumentClass.h"

// The category of the documents every show carries beside it, and the key of the explorer's view classes.
inline constexpr GUID kShowCustomDocumentCategory = MakeGuid("{DECC6B6A-DC3D-4E1F-907A-31F9604760E1}");
inline constexpr GUID kExplorerViewClassKey = MakeGuid("{CDEFCEDD-6115-4C81-BBEB-A5AC06FA5AE2}");
inline constexpr GUID kExplorerDocumentClassGuid = MakeGuid("{1AA389EC-3399-44EB-BDF4-A0C444E1CE02}");

class KestraneExplorer final : public ComObjectMore<ZAFDocument, IExplorerDocument>
{
public:
    KestraneExplorer(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root);

    HRESULT GetRootNode(IExplorerNode **out) override;

private:
    ~KestraneExplorer() override = default;
};

class KestraneExplorerClass final : public ZAFDocumentClass<KestraneExplorer>
{
public:
    KestraneExplorerClass();
    // (the core's id category << 16) | 8, computed once.
    static ClassId GetExplorerDocumentClassId();
    // The view classes registered under the explorer's key become the class's views.
    HRESULT OnClassesRegistered(IDocumentClass *owner) override;

private:
    ~KestraneExplorerClass() override = default;
};

// Registers the explorer document's class with the framework's object factory in the category of the
// show's custom documents; S_FALSE when it is registered already, E_FAIL without a factory.
HRESULT RegisterExplorerDocumentClass();
