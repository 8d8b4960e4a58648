#pragma once
// Symbol files (".kssym"): a compound file holding the one stream "drawing", a framework versioned binary
// stream of the version 1 and the symbol's drawing as one persistent object. DXF drawings become symbol
// files of the DXF file's base name in the symbols folder; a name in use gets " (1)", " (2)" ... before
// the extension, so an import never replaces a symbol.

#include "kscore/lib/util/WorkProgress.h"
#include "kscore/model/IDrawing.h"
#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"

#include <string>
#include <vector>

inline constexpr const char16_t *kSymbolStreamName = u"drawing";
inline constexpr unsigned kSymbolFileVersion = 1;

// Writes the drawing (any persistent object) as the symbol file at the path, replacing a file of that
// name; false, and the old file left as it was, when the file or its stream cannot be made or written, and
// when the file is an open document's at that moment (platform/OpenDocumentFiles.h).
bool SaveSymbolFile(IUnknown *drawing, const ORX::String &path);
// The drawing of a symbol file; null for a file that is missing, damaged (its stream's tables too) or
// without the stream.
COMPtr<IDrawing> LoadSymbolFile(const ORX::String &path);
// The first free name for the DXF file's symbol in the folder: <folder>/<base name>.kssym, else with
// " (n)" for the smallest n from 1 that is free.
std::string SymbolFileNameFor(const std::string &dxfPath, const std::string &folder);
// A symbol file made from the DXF file (its drawing in metres); false, with the reason for the user, when
// the DXF is refused or does not read, holds nothing to draw, or the symbol cannot be written (the file an
// open document's: its path, then the words Save As refuses such a file with).
bool MakeSymbolFromDxf(const std::string &dxfPath, const std::string &symbolPath,
                       std::string *reason = nullptr, WorkProgress *progress = nullptr);
// Hands the symbol cache this reader and writer of symbol files: fixture types find their symbols in the
// symbols folder from then on.
void InstallSymbolFiles();
// One symbol file per DXF file, in list order; the paths of those made (a DXF that fails makes none, and
// joins refused when given, its reason joining reasons). The user's stop ends the import where it is.
std::vector<std::string> ImportDxfSymbols(const std::vector<std::string> &dxfPaths, const std::string &folder,
                                          std::vector<std::string> *refused = nullptr,
                                          std::vector<std::string> *reasons = nullptr,
                                          WorkProgress *progress = nullptr);
