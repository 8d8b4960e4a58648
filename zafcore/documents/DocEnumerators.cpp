/*
 * Each function hands its list to the shared EnumerateSnapshot helper, with the out pointer's type
 * naming the enumerator wanted, so the four kinds of list follow one set of snapshot and failure
 * rules.
 */
#include "zafcore/documents/DocEnumerators.h"

#include "zaf/client/InterfaceSnapshot.h"

HRESULT EnumerateDocuments(const InterfaceArray<IDocument> &documents, IEnumDocuments **out)
{
    return EnumerateSnapshot(documents, out);
}

HRESULT EnumerateViews(const InterfaceArray<IDocView> &views, IEnumViews **out)
{
    return EnumerateSnapshot(views, out);
}

HRESULT EnumerateDocumentClasses(const InterfaceArray<IDocumentClass> &classes, IEnumDocumentClasses **out)
{
    return EnumerateSnapshot(classes, out);
}

HRESULT EnumerateViewClasses(const InterfaceArray<IDocViewClass> &classes, IEnumViewClasses **out)
{
    return EnumerateSnapshot(classes, out);
}
