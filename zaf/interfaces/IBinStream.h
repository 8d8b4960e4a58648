/*
 * Declares the contract for storing typed values and objects as bytes and getting them back. The
 * two class objects make streams over an IStream, a storage element, a caller's buffer or a file,
 * and the writing side also offers memory and dummy streams. Most write calls have a read call of
 * matching name, and a reader has to make them in the order in which the values were written.
 */
#pragma once
// The framework's versioned binary streams, their class objects and the stream object map.

#include "platform/OrxString.h"
#include "platform/Storage.h"
#include "zaf/interfaces/IObjectFactory.h"

// An object with a 32-bit key used by the versioned-object operations.
struct IPersistObject2 : IPersistObject
{
    // Hides the iid inherited from IPersistObject, so IPersistObject2::iid asks for this face and
    // not for the base.
    static constexpr IID iid = MakeGuid("{399AEEE4-F190-4D05-AFDE-12D09223D14B}");
    virtual HRESULT GetVersion(DWORD *key) = 0;
};

// Objects go in and come out as plain IUnknown, so a caller that needs another face has to query
// for it.
struct IObjectMap : IUnknown
{
    static constexpr IID iid = MakeGuid("{5E4C4366-6927-4FF8-93F9-1E8F38B3DDB9}");
    virtual HRESULT Add(DWORD key, IUnknown *object) = 0;
    virtual HRESULT Get(DWORD key, IUnknown **out) = 0;
    virtual HRESULT RemoveAll() = 0;
};

// The order of the methods is the order of the vtable slots. Inserting or moving one breaks
// callers and implementers that are not rebuilt with it; the same holds for the other interfaces
// here.
struct IBinOutStream : IUnknown
{
    static constexpr IID iid = MakeGuid("{9216C28A-F5FC-4787-BB54-2B442E7436A2}");
    virtual HRESULT GetStatus() = 0;
    virtual HRESULT GetPosition(DWORD *position) = 0;
    // Lets a writer note GetPosition, write on and come back to an earlier place. The reading
    // interface has no counterpart, only Reset.
    virtual HRESULT SetPosition(DWORD position) = 0;
    virtual HRESULT Rewind() = 0;
    virtual HRESULT WriteUInt8(BYTE value) = 0;
    virtual HRESULT WriteUInt16(WORD value) = 0;
    virtual HRESULT WriteUInt32(DWORD value) = 0;
    virtual HRESULT WriteFloat(float value) = 0;
    virtual HRESULT WriteDouble(double value) = 0;
    // The count is in bytes. ReadBytes takes its count from its caller too, so the reader must
    // know the length beforehand.
    virtual HRESULT WriteBytes(const void *bytes, DWORD count) = 0;
    virtual HRESULT WriteDynamicId(WORD category) = 0;
    virtual HRESULT WriteId(DWORD id) = 0;
    virtual HRESULT WritePersistObject(IPersistObject *object) = 0;
    virtual HRESULT WriteSharedPersistObject(IPersistObject *object) = 0;
    virtual HRESULT WriteObject(IUnknown *object) = 0;
    virtual HRESULT WriteSharedObject(IUnknown *object) = 0;
    virtual HRESULT WriteString(IAutoORXString *text) = 0;
    virtual HRESULT WriteVersionedObject(IUnknown *object) = 0;
    virtual HRESULT WriteObjectVersion(IUnknown *object) = 0;
};

struct IBinInStream : IUnknown
{
    static constexpr IID iid = MakeGuid("{C76F27C1-A8D1-4793-B3A4-FF0B8F6B15D5}");
    virtual HRESULT GetStatus() = 0;
    virtual HRESULT GetPosition(DWORD *position) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT ReadUInt8(BYTE *value) = 0;
    virtual HRESULT ReadUInt16(WORD *value) = 0;
    virtual HRESULT ReadUInt32(DWORD *value) = 0;
    virtual HRESULT ReadFloat(float *value) = 0;
    virtual HRESULT ReadDouble(double *value) = 0;
    virtual HRESULT ReadBytes(void *buffer, DWORD count) = 0;
    virtual HRESULT ReadDynamicId(WORD *category) = 0;
    virtual HRESULT ReadId(DWORD *id) = 0;
    virtual HRESULT ReadPersistObject(IPersistObject **out) = 0;
    // The compiler can't check a void pointer against the iid, so the variable passed as out must
    // have the type that the iid names.
    virtual HRESULT ReadObject(REFIID iid, void **out) = 0;
    virtual HRESULT ReadSharedPersistObject(IPersistObject **out) = 0;
    virtual HRESULT ReadSharedObject(REFIID iid, void **out) = 0;
    // The string is stored in the caller's string object.
    virtual HRESULT ReadString(IAutoORXString *out) = 0;
    virtual HRESULT ReadVersionedObject(REFIID iid, void **out) = 0;
    virtual HRESULT ReadObjectVersion(REFIID iid, void **out) = 0;
    virtual HRESULT GetVersion(DWORD *version) = 0;
    // Returns the pointer directly, without an HRESULT, so there is no error code to test.
    virtual IObjectMap *GetObjectMap() = 0;
};

struct IBinStreamBuffer : IUnknown
{
    static constexpr IID iid = MakeGuid("{968ED14D-79A4-46AC-B4FE-38DFDD561745}");
    // The length comes with the pointer because binary data may contain zero bytes, where a string
    // function would stop early.
    virtual HRESULT GetBuffer(char **data, DWORD *length) = 0;
};

struct IBinOutStreamClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{801309EF-7D00-46F3-A5EF-D5DC2B516EA6}");
    virtual HRESULT CreateOnIStream(IStream *stream, IBinOutStream **out) = 0;
    virtual HRESULT CreateOnStorage(IStorage *storage, const char16_t *name, IBinOutStream **out) = 0;
    virtual HRESULT CreateMemory(DWORD initialSize, IBinOutStream **out) = 0;
    // Writes into the caller's buffer of exactly that many bytes; it never grows.
    virtual HRESULT CreateOnBuffer(char *buffer, DWORD size, IBinOutStream **out) = 0;
    virtual HRESULT CreateDummy(IBinOutStream **out) = 0;
    virtual HRESULT CreateOnFile(const char16_t *path, IBinOutStream **out) = 0;
};

struct IBinInStreamClass : IZAFClassObject
{
    static constexpr IID iid = MakeGuid("{728E63BA-E12E-4109-A34E-7E1AA61B3725}");
    virtual HRESULT CreateOnIStream(IStream *stream, IBinInStream **out) = 0;
    // Here and in CreateOnFile the caller supplies an object map; the IStream and buffer variants
    // have no parameter for one.
    virtual HRESULT CreateOnStorage(IObjectMap *map, IStorage *storage, const char16_t *name,
                                    IBinInStream **out) = 0;
    // Reads the caller's bytes, which must stay alive while the stream lives.
    virtual HRESULT CreateOnBuffer(const char *data, DWORD size, IBinInStream **out) = 0;
    virtual HRESULT CreateOnFile(IObjectMap *map, const char16_t *path, IBinInStream **out) = 0;
};
