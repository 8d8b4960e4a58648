#pragma once
// Structured storage: a tree of named storages and streams kept in one compound file. The
// interfaces follow the documented COM ones in slot order; the implementation keeps the tree in
// memory and reads and writes real compound files.

#include "platform/Unknown.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using ULARGE_INTEGER = std::uint64_t;
using LARGE_INTEGER = std::int64_t;

// Access and sharing modes.
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr DWORD STGM_CREATE = 0x00001000;
constexpr DWORD STGM_TRANSACTED = 0x00010000;
constexpr DWORD STGM_DIRECT = 0x00000000;

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr DWORD STGTY_STORAGE = 1;
constexpr DWORD STGTY_STREAM = 2;

constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;

constexpr DWORD STGC_DEFAULT = 0;

constexpr DWORD STGMOVE_MOVE = 0;
constexpr DWORD STGMOVE_COPY = 1;

constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);
constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102);

constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002);
constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003);
constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001D);
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001E);
constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050);
constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057);
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070);
constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FC);
constexpr HRESULT STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FF);
constexpr HRESULT STG_E_FILEALREADYEXISTS_OR_INUSE = STG_E_FILEALREADYEXISTS;
constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FB);
constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109);

struct STATSTG
{
    // Owned by the caller when the stat was asked with a name (free with CoTaskMemFree).
    char16_t *pwcsName = nullptr;
    DWORD type = 0;
    ULARGE_INTEGER cbSize = 0;
    DWORD grfMode = 0;
    CLSID clsid{};
};

void *CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void *memory);

struct IStream : IUnknown
{
    static constexpr IID iid = MakeGuid("{0000000C-0000-0000-C000-000000000046}");
    virtual HRESULT Read(void *buffer, ULONG count, ULONG *read) = 0;
    virtual HRESULT Write(const void *buffer, ULONG count, ULONG *written) = 0;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT CopyTo(IStream *target, ULARGE_INTEGER count, ULARGE_INTEGER *read,
                           ULARGE_INTEGER *written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
    virtual HRESULT Stat(STATSTG *stat, DWORD flags) = 0;
    virtual HRESULT Clone(IStream **out) = 0;
};

struct IEnumSTATSTG : IUnknown
{
    static constexpr IID iid = MakeGuid("{0000000D-0000-0000-C000-000000000046}");
    virtual HRESULT Next(ULONG count, STATSTG *out, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG **out) = 0;
};

struct IStorage : IUnknown
{
    static constexpr IID iid = MakeGuid("{0000000B-0000-0000-C000-000000000046}");
    virtual HRESULT CreateStream(const char16_t *name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                 IStream **out) = 0;
    virtual HRESULT OpenStream(const char16_t *name, void *reserved1, DWORD mode, DWORD reserved2,
                               IStream **out) = 0;
    virtual HRESULT CreateStorage(const char16_t *name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                  IStorage **out) = 0;
    virtual HRESULT OpenStorage(const char16_t *name, IStorage *priority, DWORD mode, char16_t **exclude,
                                DWORD reserved, IStorage **out) = 0;
    virtual HRESULT CopyTo(DWORD excludeCount, const IID *exclude, char16_t **excludeNames,
                           IStorage *target) = 0;
    virtual HRESULT MoveElementTo(const char16_t *name, IStorage *target, const char16_t *newName,
                                  DWORD flags) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void *reserved2, DWORD reserved3, IEnumSTATSTG **out) = 0;
    virtual HRESULT DestroyElement(const char16_t *name) = 0;
    virtual HRESULT RenameElement(const char16_t *oldName, const char16_t *newName) = 0;
    virtual HRESULT SetElementTimes(const char16_t *name, const void *created, const void *accessed,
                                    const void *modified) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
    virtual HRESULT Stat(STATSTG *stat, DWORD flags) = 0;
};

// Creates a compound file (STGM_CREATE replaces an existing one). Refused at once: an existing name
// without STGM_CREATE (STG_E_FILEALREADYEXISTS), anything but a regular file at it, a folder that takes no
// new file. Nothing reaches the disk before Commit of the root storage, which writes a new hidden file
// beside the name and renames it to the name: over the old file, or for a new file only where still no
// file is (a file that appeared under the name meanwhile stays and the commit fails with
// STG_E_FILEALREADYEXISTS). So the name holds a whole file or none, whenever the write stops.
// A writable root that still holds changes also writes them when the last reference to it and to
// every element opened in it is released; only Commit can report a failure, so callers that must
// know whether a save worked commit before they release.
HRESULT StgCreateDocfile(const char16_t *path, DWORD mode, DWORD reserved, IStorage **out);
// Opens a compound file; read into memory at once.
HRESULT StgOpenStorage(const char16_t *path, IStorage *priority, DWORD mode, char16_t **exclude,
                       DWORD reserved, IStorage **out);
// A storage kept in memory only, and a stream over memory.
HRESULT StgCreateMemoryStorage(IStorage **out);
HRESULT CreateStreamOnMemory(IStream **out);

// Makes the compound file at path hold a stream of that name with exactly the bytes, and keeps every other
// element of the file as it is; a missing file becomes a compound file of the one stream. The file is
// replaced as a commit replaces it (a new file beside it, on disk before it is renamed over the old one), so
// a failure, or a kill of the process midway, leaves the file as it was. A file that is no compound file,
// or whose structure is damaged, is refused and left alone. Touches nothing but the file, so a writer that
// is not the GUI thread may call it.
HRESULT StgWriteStreamOfFile(const char16_t *path, const char16_t *name, std::vector<BYTE> bytes);
