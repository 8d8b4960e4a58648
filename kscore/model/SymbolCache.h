#pragma once
// The plan symbols of fixture types, by symbol file name, loaded from the symbols folder on first use
// and kept for the life of the process; and the default symbol that stands in for a missing one.
//
// A symbol or image name is a bare file name inside its folder: names with a path separator, "." or
// "..", a drive, a URL scheme or a control character are refused everywhere, so that no show, library
// or import can make the program read or write outside those folders.

#include "kscore/model/IDrawing.h"
#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"

#include <functional>

// True for a non-empty name without '/', '\\', ':', control characters, and other than "." and "..".
bool IsBareFileName(const ORX::String &name);

// How symbol files are read and written: the lighting plan installs its compound-file reader and writer;
// until then no symbol file is read (lookups give null) and stores only cache.
struct SymbolFileFunctions
{
    std::function<COMPtr<IDrawing>(const ORX::String &path)> load;
    std::function<bool(const ORX::String &path, IDrawing *drawing)> save;
    // A new, empty drawing; until installed, a plain empty drawing of the model's own.
    std::function<COMPtr<IDrawing>()> createDefault;
};
void SetSymbolFileFunctions(SymbolFileFunctions functions);

namespace SymbolCache {
// The cached drawing, else the loaded symbol file (cached), else null. A name that is not a bare file
// name gives null and is never looked up on disk.
COMPtr<IDrawing> Lookup(const ORX::String &name);
// The symbol file of the name: the name in the symbols folder; empty for a name that is not bare or without
// a symbols folder.
ORX::String FileOf(const ORX::String &name);
// Saves the drawing as the symbol file and caches it; false for a refused name or a failed save (the
// installed writer refuses the file of an open document).
bool Store(const ORX::String &name, IDrawing *drawing);
// The process-wide default symbol, made once.
COMPtr<IDrawing> DefaultSymbol();
// Forgets every cached drawing (the process ends, or a test starts afresh).
void Clear();
} // namespace SymbolCache
