#pragma once
// The files of the open documents, as the main frame records them for the next start.

#include "platform/OrxString.h"
#include "zaf/interfaces/IDocManager.h"

#include <vector>

// The paths of the manager's documents in its order: documents of classes without file types, those
// without a file face and those never saved are left out.
std::vector<ORX::String> CollectOpenDocumentPaths(IDocManager *manager);
