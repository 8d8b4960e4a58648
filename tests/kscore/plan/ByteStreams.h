/*
 * Two in-memory COM streams carry a record through plain bytes: one side appends to a public
 * vector, the other walks a vector given to its constructor. The typed calls of both sides end in
 * WriteBytes or ReadBytes, so the append rule and the end-of-data check each stand in one place.
 * Values are copied as they lie in memory, so the byte order is that of the machine. The reader
 * shares its position and its failure flag between all reads, which must therefore come in the
 * order of the writes.
 */
#pragma once
// Little-endian byte streams for the item records: the typed writes and reads and raw bytes, strings as a
// u32 count of UTF-16 units and the units. A read past the end fails and stays failed. Objects are not
// written or read here (the show's real streams do that).

#include "platform/OrxString.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IBinStream.h"

#include <cstdint>
#include <cstring>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

class ByteOutStream final : public ComObject<IBinOutStream>
{
public:
    ByteVector bytes;
    HRESULT GetStatus() override { return S_OK; }
    HRESULT GetPosition(DWORD *p) override
    {
        *p = static_cast<DWORD>(bytes.size());
        return S_OK;
    }
    // Writing only appends; a caller that wants to go back and patch an earlier value gets
    // E_NOTIMPL.
    HRESULT SetPosition(DWORD) override { return E_NOTIMPL; }
    HRESULT Rewind() override { return E_NOTIMPL; }
    HRESULT WriteUInt8(BYTE v) override { return WriteBytes(&v, 1); }
    HRESULT WriteUInt16(WORD v) override { return WriteBytes(&v, 2); }
    HRESULT WriteUInt32(DWORD v) override { return WriteBytes(&v, 4); }
    HRESULT WriteFloat(float v) override { return WriteBytes(&v, 4); }
    HRESULT WriteDouble(double v) override { return WriteBytes(&v, 8); }
    HRESULT WriteBytes(const void *p, DWORD n) override
    {
        const auto *b = static_cast<const std::uint8_t *>(p);
        bytes.insert(bytes.end(), b, b + n);
        return S_OK;
    }
    HRESULT WriteDynamicId(WORD) override { return E_NOTIMPL; }
    HRESULT WriteId(DWORD) override { return E_NOTIMPL; }
    HRESULT WritePersistObject(IPersistObject *) override { return E_NOTIMPL; }
    HRESULT WriteSharedPersistObject(IPersistObject *) override { return E_NOTIMPL; }
    HRESULT WriteObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT WriteSharedObject(IUnknown *) override { return E_NOTIMPL; }
    // The count is in units, not bytes, and no terminator follows: "AB" becomes 02 00 00 00 41 00
    // 42 00, eight bytes.
    HRESULT WriteString(IAutoORXString *text) override
    {
        const std::u16string units(text->utf16());
        WriteUInt32(static_cast<DWORD>(units.size()));
        return WriteBytes(units.data(), static_cast<DWORD>(units.size() * 2));
    }
    HRESULT WriteVersionedObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT WriteObjectVersion(IUnknown *) override { return E_NOTIMPL; }
};

class ByteInStream final : public ComObject<IBinInStream>
{
public:
    explicit ByteInStream(ByteVector data) : mBytes(std::move(data)) {}
    // The position never passes the size, because ReadBytes checks before it moves; otherwise this
    // unsigned subtraction would wrap to a huge number.
    std::size_t Left() const { return mBytes.size() - mAt; }
    HRESULT GetStatus() override { return mFailed ? E_FAIL : S_OK; }
    HRESULT GetPosition(DWORD *p) override
    {
        *p = static_cast<DWORD>(mAt);
        return S_OK;
    }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT ReadUInt8(BYTE *v) override { return ReadBytes(v, 1); }
    HRESULT ReadUInt16(WORD *v) override { return ReadBytes(v, 2); }
    HRESULT ReadUInt32(DWORD *v) override { return ReadBytes(v, 4); }
    HRESULT ReadFloat(float *v) override { return ReadBytes(v, 4); }
    HRESULT ReadDouble(double *v) override { return ReadBytes(v, 8); }
    // A read that is too long copies nothing and does not move. With three bytes left ReadUInt32
    // fails, and a ReadUInt8 after it fails too, although a byte is there.
    HRESULT ReadBytes(void *p, DWORD n) override
    {
        if (mFailed || n > Left())
        {
            mFailed = true;
            return E_FAIL;
        }
        std::memcpy(p, mBytes.data() + mAt, n);
        mAt += n;
        return S_OK;
    }
    HRESULT ReadDynamicId(WORD *) override { return E_NOTIMPL; }
    HRESULT ReadId(DWORD *) override { return E_NOTIMPL; }
    HRESULT ReadPersistObject(IPersistObject **) override { return E_NOTIMPL; }
    HRESULT ReadObject(REFIID, void **) override { return E_NOTIMPL; }
    HRESULT ReadSharedPersistObject(IPersistObject **) override { return E_NOTIMPL; }
    HRESULT ReadSharedObject(REFIID, void **) override { return E_NOTIMPL; }
    HRESULT ReadString(IAutoORXString *out) override
    {
        DWORD count = 0;
        // The count comes from the data, so it is held against the bytes left before the string is
        // sized by it. With five bytes left at most two units fit, and a count of 3 fails.
        if (FAILED(ReadUInt32(&count)) || count > Left() / 2)
        {
            mFailed = true;
            return E_FAIL;
        }
        std::u16string units(count, u'\0');
        // The result can go unread: the check above has made sure that the bytes are there.
        ReadBytes(units.data(), count * 2);
        *out = ORX::String(std::move(units));
        return S_OK;
    }
    HRESULT ReadVersionedObject(REFIID, void **) override { return E_NOTIMPL; }
    HRESULT ReadObjectVersion(REFIID, void **) override { return E_NOTIMPL; }
    HRESULT GetVersion(DWORD *) override { return E_NOTIMPL; }
    IObjectMap *GetObjectMap() override { return nullptr; }

private:
    ByteVector mBytes;
    std::size_t mAt = 0;
    // Nothing clears this once it is set, and Reset does not help; reading again takes a new
    // stream.
    bool mFailed = false;
};
