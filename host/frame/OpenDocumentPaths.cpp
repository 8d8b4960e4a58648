#include "host/frame/OpenDocumentPaths.h"

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IUnattendedEnd.h"

namespace {
// The manager's documents in its order, each with a reference: the list may change while they are worked on.
std::vector<COMPtr<IDocument>> openDocuments(IDocManager *manager)
{
    std::vector<COMPtr<IDocument>> list;
    COMPtr<IEnumDocuments> documents;
    if (!manager || FAILED(manager->EnumDocuments(documents.put())) || !documents)
        return list;
    for (;;)
    {
        COMPtr<IDocument> document;
        ULONG fetched = 0;
        if (documents->Next(1, document.put(), &fetched) != S_OK || fetched != 1 || !document)
            break;
        list.push_back(std::move(document));
    }
    return list;
}
} // namespace

int KeepUnsavedChangesOfOpenDocuments(IDocManager *manager)
{
    int asked = 0;
    for (const COMPtr<IDocument> &document : openDocuments(manager))
        if (COMPtr<IUnattendedEnd> end = QueryAs<IUnattendedEnd>(document.get()))
        {
            end->KeepUnsavedChanges();
            ++asked;
        }
    return asked;
}

std::vector<ORX::String> CollectOpenDocumentPaths(IDocManager *manager)
{
    std::vector<ORX::String> paths;
    COMPtr<IEnumDocuments> documents;
    if (!manager || FAILED(manager->EnumDocuments(documents.put())) || !documents)
        return paths;
    for (;;)
    {
        COMPtr<IDocument> document;
        ULONG fetched = 0;
        if (documents->Next(1, document.put(), &fetched) != S_OK || fetched != 1 || !document)
            break;
        COMPtr<IDocumentClass> documentClass;
        document->GetDocumentClass(documentClass.put());
        DWORD flags = 0;
        if (COMPtr<ICustomDocClass> custom = QueryAs<ICustomDocClass>(documentClass.get()))
            custom->GetFlags(&flags);
        if (flags & DocClassFlag::NoFileTypes)
            continue;
        COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document.get());
        ORX::String path;
        // An untitled document has no file to reopen; it would only take one of the ten places.
        if (file && SUCCEEDED(file->GetFileName(&path)) && !path.empty())
            paths.push_back(path);
    }
    return paths;
}
