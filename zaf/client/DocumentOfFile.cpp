/*
 * Walks the manager's enumeration to collect the documents or to pick the one SameFile matches; a
 * missing manager or a failed enumeration gives an empty result, not an error.
 */
#include "zaf/client/DocumentOfFile.h"

#include "platform/Files.h"
#include "platform/com/ComEnum.h"
#include "zaf/interfaces/ICustomDocument.h"

std::vector<COMPtr<IDocument>> OpenDocuments(IDocManager *manager)
{
    std::vector<COMPtr<IDocument>> open;
    COMPtr<IEnumDocuments> all;
    if (!manager || FAILED(manager->EnumDocuments(all.put())) || !all)
        return open;
    ForEach(all.get(), [&open](IDocument *document) { open.emplace_back(document); });
    return open;
}

COMPtr<IDocument> FindDocumentOfFile(IDocManager *manager, const ORX::String &path)
{
    COMPtr<IDocument> found;
    COMPtr<IEnumDocuments> documents;
    if (!manager || path.empty() || FAILED(manager->EnumDocuments(documents.put())) || !documents)
        return found;
    const std::string wanted = path.narrow();
    ForEach(documents.get(), [&](IDocument *document) {
        ORX::String itsPath;
        COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document);
        // The first match wins: the walk still visits the remaining documents, but testing found
        // first keeps their paths from being read and compared.
        if (!found && file && SUCCEEDED(file->GetFileName(&itsPath)) && !itsPath.empty() &&
            SameFile(itsPath.narrow(), wanted))
            found = COMPtr<IDocument>(document);
    });
    return found;
}
