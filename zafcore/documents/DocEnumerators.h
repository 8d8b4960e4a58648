#pragma once
// The iterator enumerators that the document manager, documents and document classes hand out. Each
// enumerates the elements that its list holds when it is made (a snapshot holding a reference on each),
// so a list that changes or dies while it is enumerated is never read out of bounds. Every one starts
// at its first element and comes out with one reference; E_POINTER for a null out pointer,
// E_OUTOFMEMORY (and null) when none can be made.

#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IDocument.h"

HRESULT EnumerateDocuments(const InterfaceArray<IDocument> &documents, IEnumDocuments **out);
HRESULT EnumerateViews(const InterfaceArray<IDocView> &views, IEnumViews **out);
HRESULT EnumerateDocumentClasses(const InterfaceArray<IDocumentClass> &classes, IEnumDocumentClasses **out);
HRESULT EnumerateViewClasses(const InterfaceArray<IDocViewClass> &classes, IEnumViewClasses **out);
