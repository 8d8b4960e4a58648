#pragma once
// The refusal of a write a user named an open document's file for (platform/OpenDocumentFiles.h), as the
// user meets it: a box over the owner window, with a stop icon, that names the file and says why.

#include "platform/OrxString.h"
#include "platform/Types.h"

// True when the file at the path is an open document's: the user has been told (the path, then the words
// Save As uses), the file is reported as refused for those words (ReportRefusedFile: the program's log keeps
// it) and the caller writes nothing. False, and nothing shown, for any other file.
bool RefuseOpenDocumentFile(HWND owner, const ORX::String &path, const ORX::String &caption);
