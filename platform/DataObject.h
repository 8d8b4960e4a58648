#pragma once
// Data transfer objects of the clipboard: the format records, the storage medium that carries
// rendered data, the data-object and format-enumerator interfaces, the clipboard format names
// and the movable memory blocks that carry data between a data object and its reader.

#include "platform/Unknown.h"

#include <cstddef>
#include <string>

using CLIPFORMAT = WORD;

// Predefined clipboard formats: NUL-terminated Windows-1252 text and NUL-terminated UTF-16 text.
inline constexpr CLIPFORMAT CF_TEXT = 1;
inline constexpr CLIPFORMAT CF_UNICODETEXT = 13;

// Aspects (DVASPECT), media (TYMED, bits) and enumeration directions (DATADIR).
inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD TYMED_NULL = 0;
inline constexpr DWORD TYMED_HGLOBAL = 1;
inline constexpr DWORD DATADIR_GET = 1;
inline constexpr DWORD DATADIR_SET = 2;

// The data object cannot render the format asked for.
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);

// A device that data could be rendered for; this platform renders for no particular device.
struct DVTARGETDEVICE;

struct tagFORMATETC
{
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE *ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};
using FORMATETC = tagFORMATETC;

// A movable memory block, as a handle.
using HGLOBAL = struct GlobalBlock *;

inline constexpr UINT GMEM_MOVEABLE = 0x0002;

// A zero-filled block of the given size; null when it cannot be had. Every block is movable here.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's bytes; null for a null handle.
void *GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Frees the block; null is returned on success, the handle itself when it was null.
HGLOBAL GlobalFree(HGLOBAL block);

// Rendered data. With TYMED_HGLOBAL the data is in hGlobal; whoever receives the medium frees it
// with ReleaseStgMedium.
struct STGMEDIUM
{
    DWORD tymed = TYMED_NULL;
    HGLOBAL hGlobal = nullptr;
    // When set, ReleaseStgMedium releases this object instead of freeing the data.
    IUnknown *pUnkForRelease = nullptr;
};

void ReleaseStgMedium(STGMEDIUM *medium);

struct IAdviseSink;
struct IEnumSTATDATA;

struct IEnumFORMATETC : IUnknown
{
    static constexpr IID iid = MakeGuid("{00000103-0000-0000-C000-000000000046}");
    virtual HRESULT Next(ULONG count, FORMATETC *formats, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC **out) = 0;

protected:
    ~IEnumFORMATETC() = default;
};

struct IDataObject : IUnknown
{
    static constexpr IID iid = MakeGuid("{0000010E-0000-0000-C000-000000000046}");
    virtual HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) = 0;
    virtual HRESULT GetDataHere(FORMATETC *format, STGMEDIUM *medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC *format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC *format, FORMATETC *canonical) = 0;
    virtual HRESULT SetData(FORMATETC *format, STGMEDIUM *medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC **out) = 0;
    virtual HRESULT DAdvise(FORMATETC *format, DWORD flags, IAdviseSink *sink, DWORD *connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA **out) = 0;

protected:
    ~IDataObject() = default;
};

// Registers a clipboard format by name (names compare without regard to ASCII case) and answers its
// number, from 0xC000 up; the same name always gives the same number within the process. 0 for an
// empty name or when the numbers are used up.
UINT RegisterClipboardFormat(const char *name);
// The name of a registered format; empty for a predefined or unknown one.
std::string GetClipboardFormatName(UINT format);
