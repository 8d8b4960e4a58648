#pragma once
// The open documents, and which of them a file belongs to. One file is one document: a file is found under
// any of its names (another spelling of its path, a symbolic or hard link to it), so that no file is opened
// twice and no document is saved over another's file.

#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IDocManager.h"

#include <vector>

// The manager's open top-level documents in its order, each held: the manager's list may change while they
// are worked on.
std::vector<COMPtr<IDocument>> OpenDocuments(IDocManager *manager);

// The manager's open top-level document whose file is the file at the path (SameFile); null when none is.
// Documents without a file (never saved, or without a file face) belong to no file.
COMPtr<IDocument> FindDocumentOfFile(IDocManager *manager, const ORX::String &path);
