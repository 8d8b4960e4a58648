/*
 * Composes stream bytes by hand, supplies an object that can be saved and loaded, and sets up a
 * framework where the stream classes run over devices held in memory. StreamWorld registers two
 * TestItemClass objects; reading an object of either class comes back through CreateFromStream to
 * TestItem::Load, which mirrors Save. TestIStream and TestStorage keep the bytes and record the
 * requests for tests to inspect. The framework must be initialised before Build, and every
 * interface taken there is released before Cleanup.
 */
#include "tests/zafcore/stream/StreamWorld.h"

#include "zafcore/core/ZAFFrameWork.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

Bytes &Bytes::u8(BYTE v)
{
    mBytes.push_back(static_cast<char>(v));
    return *this;
}

Bytes &Bytes::u16(WORD v)
{
    // Low byte first: 0x1234 becomes 34 12. u32 puts its low word first as well, so 0x5509AAAA
    // becomes AA AA 09 55.
    return u8(static_cast<BYTE>(v)).u8(static_cast<BYTE>(v >> 8));
}

Bytes &Bytes::u32(DWORD v)
{
    return u16(static_cast<WORD>(v)).u16(static_cast<WORD>(v >> 16));
}

Bytes &Bytes::counted(DWORD n)
{
    // The count is followed by its negative, so the two add up to zero in 32 bits: 3 is written as
    // 3 and 0xFFFFFFFD.
    return u32(n).u32(0u - n);
}

Bytes &Bytes::guid(const GUID &g)
{
    const auto b = GuidToBytes(g);
    mBytes.append(reinterpret_cast<const char *>(b.data()), b.size());
    return *this;
}

Bytes &Bytes::raw(std::string_view bytes)
{
    mBytes.append(bytes);
    return *this;
}

Bytes &Bytes::text(std::u16string_view units)
{
    // The length counts UTF-16 units, not bytes or characters, so a surrogate pair counts as two.
    // No terminator is written.
    u32(static_cast<DWORD>(units.size()));
    for (char16_t unit : units)
        u16(static_cast<WORD>(unit));
    return *this;
}

Bytes &Bytes::header(DWORD idTable, DWORD objectTable)
{
    // Both table positions are written as given and not checked, so a test can also state wrong
    // ones.
    return u32(0x5509AAAA).u32(3).u32(idTable).u32(objectTable);
}

TestItem::TestItem(ClassId classId, DWORD value, ORX::String name)
    : classId(classId), value(value), name(std::move(name))
{
}

HRESULT TestItem::QueryInterface(REFIID iid, void **out)
{
    if (iid == IPersistObject::iid)
        return HandOut<IPersistObject>(this, out);
    return ComObject::QueryInterface(iid, out);
}

// Reads the fields in the order Save writes them. The single answers are not looked at; the
// stream's status at the end stands for all, and childRead keeps the child's own answer.
HRESULT TestItem::Load(IBinInStream *stream)
{
    DWORD version = 0;
    BYTE kind = 0;
    stream->ReadUInt32(&version);
    stream->ReadUInt32(&value);
    stream->ReadString(&name);
    stream->ReadUInt8(&kind);
    // Kind 1 is a child stored in place, 2 a shared one; with another value no child is read.
    childShared = kind == 2;
    if (kind == 1)
        childRead = stream->ReadPersistObject(child.put());
    else if (kind == 2)
        childRead = stream->ReadSharedPersistObject(child.put());
    return stream->GetStatus();
}

HRESULT TestItem::Save(IBinOutStream *stream)
{
    stream->WriteUInt32(1);
    stream->WriteUInt32(value);
    // A failure set by the test stops the save halfway, after the version and the value have been
    // written.
    if (FAILED(saveAnswer))
        return saveAnswer;
    stream->WriteString(&name);
    // The kind has to come before the child, because Load picks the matching read call from it.
    stream->WriteUInt8(child ? (childShared ? 2 : 1) : 0);
    if (child)
    {
        const HRESULT hr = childShared ? stream->WriteSharedPersistObject(child.get())
                                       : stream->WritePersistObject(child.get());
        if (FAILED(hr))
            return hr;
    }
    return stream->GetStatus();
}

// The id is filled in even when classIdAnswer is a failure.
HRESULT TestItem::GetClassId(ClassId *id)
{
    *id = classId;
    return classIdAnswer;
}

// Hands out key, which is separate from the version 1 that Save writes into the data.
HRESULT TestItem::GetVersion(DWORD *out)
{
    *out = key;
    return S_OK;
}

COMPtr<TestItem> AsItem(IPersistObject *object)
{
    // The casts are not checked at run time: the object must really be a TestItem.
    return COMPtr<TestItem>(static_cast<TestItem *>(static_cast<IPersistObject2 *>(object)));
}

TestItemClass::TestItemClass(ClassId id) : ZAFClassObjectBase(id, "class TestItem") {}

HRESULT TestItemClass::CreateInstance(IUnknown *, REFIID, void **out)
{
    *out = nullptr;
    return E_NOTIMPL;
}

// Answers S_OK whatever Load returns, so a test can inspect an item that was only partly read. The
// detached reference belongs to the caller; the local one goes when the function returns.
HRESULT TestItemClass::CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out)
{
    COMPtr<TestItem> item(new TestItem(id));
    ++made;
    item->Load(stream);
    *out = COMPtr<IPersistObject>(item.get()).detach();
    return S_OK;
}

StreamWorld::StreamWorld(int shift) : mFramework(ZAFFrameWork::Create()), mOwnsFramework(true)
{
    // This reference is matched by the Release in the destructor, since mFramework is a plain
    // pointer.
    mFramework->AddRef();
    mFramework->Initialize();
    Build(shift);
}

// Here the framework is the caller's: it has to be initialised already, and the destructor leaves
// Cleanup to its owner.
StreamWorld::StreamWorld(ZAFFrameWork &framework) : mFramework(&framework), mOwnsFramework(false)
{
    mFramework->AddRef();
    Build(0);
}

void StreamWorld::Build(int shift)
{
    mFactory = QueryAs<IObjectFactory>(static_cast<IZAFFrameWork *>(mFramework));
    mIds = QueryAs<IDynamicIdFactory>(mFactory.get());
    // Each filler asks for an id before kItemFamily does, so worlds can differ in the ids they
    // hand out. The fillers differ in their last byte only, so a shift above 256 would repeat
    // them.
    for (int i = 0; i < shift; ++i)
    {
        GUID filler = MakeGuid("{5E7A1D3C-F111-4000-8000-000000000000}");
        filler.Data4[7] = static_cast<BYTE>(i);
        Category(filler);
    }
    // The category fills the high word and 1 the low one: category 0x8001 gives class 0x80010001.
    // The id is therefore known only at run time, unlike kStaticItemClass.
    mItemClass = static_cast<ClassId>(Category(kItemFamily)) << 16 | 1;
    mItems = COMPtr<TestItemClass>(new TestItemClass(mItemClass));
    mFactory->RegisterClassObject(static_cast<IPersistClassObject *>(mItems.get()));
    mStaticItems = COMPtr<TestItemClass>(new TestItemClass(kStaticItemClass));
    mFactory->RegisterClassObject(static_cast<IPersistClassObject *>(mStaticItems.get()));
    mFactory->GetClassObject(ZafClass::BinOutStream, IBinOutStreamClass::iid, mOut.putVoid());
    mFactory->GetClassObject(ZafClass::BinInStream, IBinInStreamClass::iid, mIn.putVoid());
    // The two answers above are not looked at; a pointer left null is what shows a missing class.
    if (!mOut || !mIn)
        throw std::runtime_error("the stream classes are not registered");
}

StreamWorld::~StreamWorld()
{
    // Everything obtained from the framework is let go before Cleanup, and the framework's own
    // reference goes last.
    mOut.reset();
    mIn.reset();
    mItems.reset();
    mStaticItems.reset();
    mIds.reset();
    mFactory.reset();
    if (mOwnsFramework)
        mFramework->Cleanup();
    mFramework->Release();
}

WORD StreamWorld::Category(const GUID &family) const
{
    WORD category = 0;
    mIds->GetId(&family, &category);
    return category;
}

COMPtr<TestItem> StreamWorld::NewItem(DWORD value, const char *name) const
{
    return COMPtr<TestItem>(new TestItem(mItemClass, value, name));
}

std::string StreamWorld::Write(const std::function<void(IBinOutStream *)> &writer) const
{
    COMPtr<TestIStream> device(new TestIStream);
    {
        // The inner scope releases the output stream before the bytes are copied, so that whatever
        // it still writes on release is included.
        COMPtr<IBinOutStream> out;
        if (FAILED(mOut->CreateOnIStream(device.get(), out.put())))
            throw std::runtime_error("cannot create an output stream");
        writer(out.get());
    }
    return device->bytes;
}

// Returns a null pointer when creation fails, with the reason in hr if the caller passed one. An
// XORX thrown over damaged tables passes through to the caller.
COMPtr<IBinInStream> StreamWorld::Open(const std::string &bytes, HRESULT *hr) const
{
    COMPtr<IBinInStream> in;
    const HRESULT result = mIn->CreateOnBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), in.put());
    if (hr)
        *hr = result;
    return in;
}

HRESULT TestIStream::Read(void *buffer, ULONG count, ULONG *read)
{
    // Records the size asked for, not the size delivered, which is how the tests see the buffering
    // of a caller.
    readSizes.push_back(count);
    ULONG n = 0;
    // A seek may leave the position beyond the end; without this test the unsigned subtraction
    // would wrap to a huge count. A short read still answers S_OK, so callers must look at the
    // number read.
    if (position < bytes.size())
        n = static_cast<ULONG>(std::min<std::uint64_t>(count, bytes.size() - position));
    std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (read)
        *read = n;
    return S_OK;
}

HRESULT TestIStream::Write(const void *buffer, ULONG count, ULONG *written)
{
    writeSizes.push_back(count);
    // writeLimit is a position, not a count for each call. With limit 3, five bytes at 0 store
    // three and answer STG_E_MEDIUMFULL, and the next write stores none.
    const ULONG n =
        static_cast<ULONG>(std::min<std::uint64_t>(count, writeLimit > position ? writeLimit - position : 0));
    // Writing inside the data overwrites it and keeps the length; after a seek beyond the end,
    // resize fills the gap with zeros.
    if (position + n > bytes.size())
        bytes.resize(position + n);
    std::memcpy(bytes.data() + position, buffer, n);
    position += n;
    if (written)
        *written = n;
    return n == count ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT TestIStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition)
{
    LARGE_INTEGER base = 0;
    if (origin == STREAM_SEEK_CUR)
        base = static_cast<LARGE_INTEGER>(position);
    else if (origin == STREAM_SEEK_END)
        base = static_cast<LARGE_INTEGER>(bytes.size());
    // Going beyond the end is allowed, going below zero is refused and leaves the position as it
    // was. With 10 bytes, -3 from the end gives 7.
    if (base + move < 0)
        return STG_E_INVALIDPARAMETER;
    position = static_cast<std::uint64_t>(base + move);
    if (newPosition)
        *newPosition = position;
    return S_OK;
}

HRESULT TestIStream::SetSize(ULARGE_INTEGER size)
{
    // The position is not moved, so after shrinking it may lie beyond the end.
    sizesSet.push_back(size);
    bytes.resize(size);
    return S_OK;
}

HRESULT TestIStream::Stat(STATSTG *stat, DWORD)
{
    if (failStat)
        return E_FAIL;
    *stat = STATSTG{};
    // The name stays null whatever flag is passed, so the caller has nothing to free.
    stat->type = STGTY_STREAM;
    stat->cbSize = bytes.size();
    stat->grfMode = mode;
    return S_OK;
}

HRESULT TestStorage::CreateStream(const char16_t *name, DWORD mode, DWORD, DWORD, IStream **out)
{
    // The call is recorded before the refusal, so refused attempts show up in calls too.
    calls.push_back({"create", name, mode});
    *out = nullptr;
    if (refuseCreate)
        return STG_E_ACCESSDENIED;
    COMPtr<TestIStream> stream(new TestIStream({}, mode));
    // The storage keeps its own reference, so the bytes can be inspected after the caller has
    // released the stream. An earlier stream of the same name is replaced.
    streams[name] = stream;
    return HandOut<IStream>(stream.get(), reinterpret_cast<void **>(out));
}

HRESULT TestStorage::OpenStream(const char16_t *name, void *, DWORD mode, DWORD, IStream **out)
{
    calls.push_back({"open", name, mode});
    *out = nullptr;
    auto found = streams.find(name);
    if (found == streams.end())
        return STG_E_FILENOTFOUND;
    // The stored object itself is handed out, not a copy: rewinding it and changing its mode also
    // affects anyone who still holds it.
    found->second->position = 0;
    found->second->mode = mode;
    return HandOut<IStream>(found->second.get(), reinterpret_cast<void **>(out));
}
