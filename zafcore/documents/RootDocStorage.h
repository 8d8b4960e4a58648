#pragma once
// The framework's sections of a top-level document inside the document's compound file. The client
// document owns the file; the root document saves and loads these sections in the storage it is given:
//   stream "WindS"        u32 2, then the window-position table (WindowPositions)
//   stream "DocSettings"  the document's settings registrar
//   stream "Macros"       u32 1, u32 1, then the macros container
//   storage "ChildDocs"   the sections of the child documents that keep any (IChildDocStorage)
// Every stream is a framework binary stream, whose own header comes before these payloads.
//
// Saving reports the first failure of any creation or writer, so that a caller never takes a failed
// save for a good one. Loading skips a section that is missing, but a section that is present and
// damaged (bad header or table, short, a count that does not fit, a position table with bytes left
// over) fails the load with its error. Sections are read in the order above; the position table and
// the macros container take what they read only when they read all of it, while the settings registrar
// empties itself before it reads. A caller discards a document whose load failed.

#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IContainer.h"
#include "zafcore/documents/WindowPositions.h"

#include <vector>

inline constexpr char16_t kWindowPositionsStream[] = u"WindS";
inline constexpr char16_t kDocSettingsStream[] = u"DocSettings";
inline constexpr char16_t kMacrosStream[] = u"Macros";
inline constexpr char16_t kChildDocsStorage[] = u"ChildDocs";

// The parts of a root document that its sections hold. None is owned.
struct RootDocSections
{
    static constexpr DWORD kWindowPositionsVersion = 2;
    static constexpr DWORD kMacrosVersion = 1;
    static constexpr DWORD kMacrosSectionVersion = 1;

    WindowPositions *positions = nullptr;
    // The document's settings registrar; without one the document has no "DocSettings" section.
    IPersistObject *settings = nullptr;
    IContainer *macros = nullptr;
    // The child documents in order; those that answer IChildDocStorage keep sections in "ChildDocs".
    std::vector<IUnknown *> children;
    // Where the stream classes and the persisted classes are found; null: the framework's.
    IObjectFactory *factory = nullptr;
};

// Writes every section into the storage. The storage's own commit is the caller's.
HRESULT SaveRootDocSections(IStorage *storage, const RootDocSections &sections);
// Reads the sections that the storage holds.
HRESULT LoadRootDocSections(IStorage *storage, RootDocSections &sections);
