/*
 * Walks the manager's open documents, either to collect the paths to reopen or to have unsaved
 * changes kept. Both walks query each document for an optional interface and pass over those that
 * lack it.
 */
#include "host/frame/OpenDocumentPaths.h"

#include "platform/com/COMPtr.h"
#include "zaf/client/DocumentOfFile.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IUnattendedEnd.h"

int KeepUnsavedChangesOfOpenDocuments(IDocManager *manager)
{
    int asked = 0;
    for (const COMPtr<IDocument> &document : OpenDocuments(manager))
        if (COMPtr<IUnattendedEnd> end = QueryAs<IUnattendedEnd>(document.get()))
        {
            // The result is not looked at, so the count is of documents asked, not of changes
            // kept.
            end->KeepUnsavedChanges();
            ++asked;
        }
    return asked;
}

std::vector<ORX::String> CollectOpenDocumentPaths(IDocManager *manager)
{
    std::vector<ORX::String> paths;
    for (const COMPtr<IDocument> &document : OpenDocuments(manager))
    {
        COMPtr<IDocumentClass> documentClass;
        document->GetDocumentClass(documentClass.put());
        // Stays 0 for a class without ICustomDocClass, which then counts as one with file types.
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
