#pragma once
// The files of the open documents, as the main frame records them for the next start, and what the open
// documents keep of their unsaved changes when the program is ended from outside.

#include "platform/OrxString.h"
#include "zaf/interfaces/IDocManager.h"

#include <vector>

// The paths of the manager's documents in its order: documents of classes without file types, those
// without a file face and those never saved are left out.
std::vector<ORX::String> CollectOpenDocumentPaths(IDocManager *manager);

// Asks each of the manager's documents that can (IUnattendedEnd) to keep its unsaved changes without a
// question, in the manager's order; answers how many were asked.
int KeepUnsavedChangesOfOpenDocuments(IDocManager *manager);
