/*
 * Keeps a drawing's layers, information fields, scale and items with their owners, and stores them
 * as one versioned binary stream. Save writes the layer slots, then the drawing block through
 * saveDrawing, then the information fields; Load reads in the same order and leaves the middle
 * block to LoadItems. The stream has no field names, so a field added on one side must be added at
 * the same place on the other. Items are looked up by COM identity and not by pointer value, and
 * an owner kept in the list takes precedence over the one the item itself names.
 */
#include "kscore/model/LayeredDrawing.h"

#include "kscore/model/IDrawingItem.h"
#include "zaf/interfaces/IPersistObject.h"

#include <algorithm>

namespace {

// The readers take the version and reserved numbers in without checking them, so raising one
// changes nothing on loading by itself. Of the two slot markers, only kSlotEmpty is compared.
constexpr DWORD kLayerVersion = 1;
constexpr DWORD kStyleVersion = 1;
constexpr DWORD kColourVersion = 1;
constexpr WORD kLabelVersion = 1;
constexpr WORD kScaleVersion = 1;
constexpr DWORD kReserved = 1;
constexpr WORD kSlotPresent = 1;
constexpr WORD kSlotEmpty = 0;

DWORD Argb(const CLayeredDrawing::Colour &colour)
{
    // Alpha takes the top byte, then red, green and blue. The casts come before the shifts because
    // a byte is promoted to int, where a shift by 24 would reach the sign bit.
    return static_cast<DWORD>(colour.alpha) << 24 | static_cast<DWORD>(colour.red) << 16 |
           static_cast<DWORD>(colour.green) << 8 | colour.blue;
}

CLayeredDrawing::Colour FromArgb(DWORD argb)
{
    // Each cast keeps the low eight bits, and alpha goes last although it is the top byte:
    // 0xFF102030 gives red 16, green 32, blue 48, alpha 255.
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

// Collects the first failure of a run of writes or reads: later calls are skipped once one failed.
class Steps
{
public:
    // Chained calls run from left to right, since each needs the object returned by the one
    // before. A skipped call leaves its target untouched, so variables filled this way need an
    // initial value.
    template <class Call> Steps &operator()(Call &&call)
    {
        if (SUCCEEDED(mResult))
            mResult = call();
        return *this;
    }
    HRESULT Result() const { return mResult; }
    bool Ok() const { return SUCCEEDED(mResult); }

private:
    HRESULT mResult = S_OK;
};

HRESULT ReadFlag(IBinInStream *stream, bool &flag)
{
    // The flag changes only when the read succeeds; a byte other than 0 counts as true.
    BYTE byte = 0;
    const HRESULT hr = stream->ReadUInt8(&byte);
    if (SUCCEEDED(hr))
        flag = byte != 0;
    return hr;
}

HRESULT WriteText(IBinOutStream *stream, const ORX::String &text)
{
    // WriteString takes a pointer to a non-const string, so it is given a copy of the const text.
    ORX::String copy = text;
    return stream->WriteString(&copy);
}

HRESULT ReadLayer(IBinInStream *stream, CLayeredDrawing::Layer &layer)
{
    // The order mirrors WriteLayer: version, name, reserved number, id, style version, colour
    // version, colour and three flags. The ignored numbers must still be read, or the later fields
    // would be taken from the wrong place.
    DWORD ignored = 0;
    DWORD argb = 0;
    Steps read;
    read([&] { return stream->ReadUInt32(&ignored); })([&] { return stream->ReadString(&layer.name); })([&] {
        return stream->ReadUInt32(&ignored);
    })([&] { return stream->ReadUInt32(&layer.id); })([&] { return stream->ReadUInt32(&ignored); })([&] {
        return stream->ReadUInt32(&ignored);
    })([&] { return stream->ReadUInt32(&argb); })([&] { return ReadFlag(stream, layer.visible); })(
        [&] { return ReadFlag(stream, layer.unlocked); })([&] { return ReadFlag(stream, layer.spare); });
    // Also runs after a failed read, perhaps with argb still 0; Load keeps the layer only when the
    // result is a success.
    layer.colour = FromArgb(argb);
    return read.Result();
}

HRESULT WriteLayer(IBinOutStream *stream, const CLayeredDrawing::Layer &layer)
{
    Steps write;
    write([&] { return stream->WriteUInt32(kLayerVersion); })([&] { return WriteText(stream, layer.name); })(
        [&] { return stream->WriteUInt32(kReserved); })([&] { return stream->WriteUInt32(layer.id); })([&] {
        return stream->WriteUInt32(kStyleVersion);
    })([&] { return stream->WriteUInt32(kColourVersion); })([&] {
        return stream->WriteUInt32(Argb(layer.colour));
    })([&] { return stream->WriteUInt8(layer.visible ? 1 : 0); })([&] {
        return stream->WriteUInt8(layer.unlocked ? 1 : 0);
    })([&] { return stream->WriteUInt8(layer.spare ? 1 : 0); });
    return write.Result();
}

} // namespace

void CLayeredDrawing::AddLayer(const ORX::String &name, Colour colour)
{
    Layer layer;
    layer.name = name;
    layer.colour = colour;
    // The id is the new slot's number, and empty slots count: with three slots, one of them empty,
    // the new layer gets id 3.
    layer.id = static_cast<DWORD>(mLayers.size());
    mLayers.emplace_back(std::move(layer));
}

std::vector<CLayeredDrawing::Layer> CLayeredDrawing::Layers() const
{
    // Empty slots are left out, so a place in the result is not a slot number: with slot 1 empty,
    // the layer of slot 2 comes back at place 1.
    std::vector<Layer> layers;
    for (const std::optional<Layer> &slot : mLayers)
        if (slot)
            layers.push_back(*slot);
    return layers;
}

bool CLayeredDrawing::SetInformationField(std::size_t index, const ORX::String &name, bool shown)
{
    if (index >= mFields.size())
        return false;
    mFields[index] = InformationField{name, shown};
    return true;
}

std::array<CLayeredDrawing::InformationField, CLayeredDrawing::kInformationFields>
CLayeredDrawing::InformationFields() const
{
    // A slot that was not set comes back as a default InformationField, so the result has its full
    // length whatever was stored.
    std::array<InformationField, kInformationFields> first;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (mFields[i])
            first[i] = *mFields[i];
    return first;
}

HRESULT CLayeredDrawing::Save(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    Steps write;
    write([&] { return stream->WriteUInt32(kVersion); })([&] { return stream->WriteUInt16(mLayerMode); })(
        [&] { return stream->WriteUInt32(static_cast<DWORD>(mLayers.size())); });
    // An empty slot is written as a bare marker, so that the layers after it keep their slot
    // numbers when loaded.
    for (const std::optional<Layer> &slot : mLayers)
    {
        write([&] { return stream->WriteUInt16(slot ? kSlotPresent : kSlotEmpty); });
        if (slot)
            write([&] { return WriteLayer(stream, *slot); });
    }
    write([&] { return stream->WriteUInt32(kReserved); })([&] { return stream->WriteUInt32(mActiveLayer); })(
        [&] { return saveDrawing(stream); });
    // The count stands ahead of the entries, so the set slots are counted first. Each entry
    // carries its slot number: with slot 2 alone set, the stream holds a count of 1 and then an
    // entry for slot 2.
    WORD fields = 0;
    for (const std::optional<InformationField> &field : mFields)
        fields += field ? 1 : 0;
    write([&] { return stream->WriteUInt16(fields); });
    for (std::size_t slot = 0; slot < mFields.size(); ++slot)
        if (const std::optional<InformationField> &field = mFields[slot])
            write([&] { return stream->WriteUInt16(static_cast<WORD>(slot)); })([&] {
                return stream->WriteUInt16(kLabelVersion);
            })([&] { return WriteText(stream, field->name); })(
                [&] { return stream->WriteUInt8(field->shown ? 1 : 0); });
    // Asked last, so that an error noted by the stream itself also fails the save.
    write([&] { return stream->GetStatus(); });
    return write.Result();
}

HRESULT CLayeredDrawing::saveDrawing(IBinOutStream *stream) const
{
    Steps write;
    write([&] { return stream->WriteUInt32(kDrawingVersion); })(
        [&] { return stream->WriteDouble(mReference.x); })([&] { return stream->WriteDouble(mReference.y); })(
        [&] { return stream->WriteUInt8(mReferenceSet ? 1 : 0); })([&] {
        return stream->WriteUInt8(mReserved ? 1 : 0);
    })([&] { return stream->WriteUInt32(static_cast<DWORD>(mItems.size())); });
    for (const Item &item : mItems)
    {
        // The temporary from QueryAs lives until the end of the return statement, so the interface
        // pointer stays valid for the whole call.
        write(
            [&] { return stream->WriteSharedPersistObject(QueryAs<IPersistObject>(item.item.get()).get()); });
        // Owners are in the stream only when a streamer is set, and nothing in the block records
        // that. Loading needs a streamer exactly when saving had one, or the reads fall out of
        // step.
        if (mStreamer)
            write([&] { return mStreamer->SaveItemRef(stream, item.owner.get()); });
    }
    write([&] { return stream->WriteUInt16(kScaleVersion); })([&] {
        return stream->WriteUInt16(static_cast<WORD>(mScale.kind));
    })([&] { return stream->WriteDouble(mScale.value); });
    return write.Result();
}

HRESULT CLayeredDrawing::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    if (FAILED(stream->ReadUInt32(&version)))
        return stream->GetStatus();
    // A newer format is refused before anything in the drawing has changed.
    if (version > kVersion)
        return E_FAIL;
    WORD mode = 0;
    DWORD slots = 0;
    Steps read;
    read([&] { return stream->ReadUInt16(&mode); })([&] { return stream->ReadUInt32(&slots); });
    if (!read.Ok())
        return read.Result();
    // Mode and slot count were read into locals, so a failure up to here leaves the drawing as it
    // was. From here on members are replaced as they are read, and a later failure does not bring
    // the old ones back.
    mLayerMode = mode;
    mLayers.clear();
    // One slot at a time: a stream that ends early stops here, however large its count.
    for (DWORD i = 0; i < slots && read.Ok(); ++i)
    {
        WORD marker = 0;
        read([&] { return stream->ReadUInt16(&marker); });
        if (!read.Ok())
            break;
        // Any marker other than kSlotEmpty means that a layer follows.
        if (marker == kSlotEmpty)
        {
            mLayers.emplace_back();
            continue;
        }
        Layer layer;
        read([&] { return ReadLayer(stream, layer); });
        if (read.Ok())
            mLayers.emplace_back(std::move(layer));
    }
    DWORD reserved = 0;
    DWORD active = 0;
    read([&] { return stream->ReadUInt32(&reserved); })([&] { return stream->ReadUInt32(&active); });
    if (!read.Ok())
        return read.Result();
    mActiveLayer = active;
    read([&] { return LoadItems(stream); });
    if (!read.Ok())
        return read.Result();
    // Streams below version 2 carry no information fields, so those already set stay.
    if (version < 2)
        return S_OK;
    WORD fields = 0;
    read([&] { return stream->ReadUInt16(&fields); });
    for (WORD i = 0; i < fields && read.Ok(); ++i)
    {
        WORD slot = 0;
        WORD ignored = 0;
        InformationField field;
        read([&] { return stream->ReadUInt16(&slot); })([&] { return stream->ReadUInt16(&ignored); })(
            [&] { return stream->ReadString(&field.name); })([&] { return ReadFlag(stream, field.shown); });
        // An entry for a slot beyond the array is read in full and then dropped, so that the next
        // entry still starts at the right place.
        if (read.Ok() && slot < mFields.size())
            mFields[slot] = std::move(field);
    }
    return read.Result();
}

HRESULT CLayeredDrawing::LoadItems(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    Point reference;
    bool referenceSet = false;
    bool reserved = false;
    DWORD count = 0;
    Steps read;
    read([&] { return stream->ReadUInt32(&version); })([&] { return stream->ReadDouble(&reference.x); })(
        [&] { return stream->ReadDouble(&reference.y); })([&] { return ReadFlag(stream, referenceSet); })(
        [&] { return ReadFlag(stream, reserved); })([&] { return stream->ReadUInt32(&count); });
    if (!read.Ok())
        return read.Result();
    mReference = reference;
    mReferenceSet = referenceSet;
    mReserved = reserved;
    for (DWORD i = 0; i < count; ++i)
    {
        Item item;
        // The pointer kept is the object's IDrawingItem face held as an IUnknown. It need not
        // equal the object's identity, so searches go through IdentityOf.
        if (const HRESULT hr = stream->ReadSharedObject(IDrawingItem::iid, item.item.putVoid()); FAILED(hr))
            return hr;
        // A read can succeed and still yield no object; the load fails then, and no entry without
        // an item enters the list.
        if (!item.item)
            return E_FAIL;
        if (mStreamer)
            if (const HRESULT hr = mStreamer->LoadItemRef(stream, item.owner.put()); FAILED(hr))
                return hr;
        mItems.push_back(std::move(item));
    }
    // Below version 2 the block has no scale and mScale keeps its value. Kind and value are stored
    // together, once both were read.
    if (version >= 2)
    {
        WORD ignored = 0;
        WORD kind = 0;
        double value = 0.0;
        read([&] { return stream->ReadUInt16(&ignored); })([&] { return stream->ReadUInt16(&kind); })(
            [&] { return stream->ReadDouble(&value); });
        if (read.Ok())
            mScale = {kind, value};
    }
    if (read.Ok())
        read([&] { return stream->GetStatus(); });
    return read.Result();
}

namespace {
// The object's identity: two faces of one object answer the same IUnknown.
COMPtr<IUnknown> IdentityOf(IUnknown *object)
{
    // Null gives an empty pointer. Two empty results would compare equal, so the searches reject
    // an empty wanted identity first.
    return object ? COMPtr<IUnknown>(object, IID_IUnknown) : COMPtr<IUnknown>();
}
} // namespace

COMPtr<IDrawingItem> CLayeredDrawing::ItemAt(std::size_t place) const
{
    return place < mItems.size() ? QueryAs<IDrawingItem>(mItems[place].item.get()) : COMPtr<IDrawingItem>();
}

LONG CLayeredDrawing::IndexOfItem(IUnknown *item) const
{
    const COMPtr<IUnknown> wanted = IdentityOf(item);
    if (!wanted)
        return -1;
    // An object listed twice is found at its first place.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (IdentityOf(mItems[i].item.get()).get() == wanted.get())
            return static_cast<LONG>(i);
    return -1;
}

COMPtr<IUnknown> CLayeredDrawing::OwnerOf(IDrawingItem *item) const
{
    const LONG place = IndexOfItem(item);
    if (place >= 0 && mItems[static_cast<std::size_t>(place)].owner)
        return mItems[static_cast<std::size_t>(place)].owner;
    // Reached for an item outside the list or listed without an owner: the item is asked itself. A
    // null item gives an empty owner.
    COMPtr<IUnknown> owner;
    if (item)
        item->GetOwner(owner.put());
    return owner;
}

std::vector<COMPtr<IDrawingItem>>
CLayeredDrawing::FindItemsByOwners(const std::vector<COMPtr<IUnknown>> &owners) const
{
    std::vector<COMPtr<IDrawingItem>> found;
    for (const COMPtr<IUnknown> &owner : owners)
    {
        const COMPtr<IUnknown> wanted = IdentityOf(owner.get());
        // Without this check a null owner would match the items that have none.
        if (!wanted)
            continue;
        // Results follow the order of the owners and, within one owner, the order of the items; an
        // owner given twice yields its items twice. OwnerOf searches the list again for each item,
        // so the work grows with the square of the item count.
        for (std::size_t i = 0; i < mItems.size(); ++i)
            if (COMPtr<IDrawingItem> item = ItemAt(i);
                item && IdentityOf(OwnerOf(item.get()).get()).get() == wanted.get())
                found.push_back(item);
    }
    return found;
}

void CLayeredDrawing::InsertItem(std::size_t place, IDrawingItem *item, IUnknown *owner)
{
    if (!item)
        return;
    Item entry{COMPtr<IUnknown>(static_cast<IUnknown *>(item)), COMPtr<IUnknown>(owner)};
    // A place past the end appends: 10 in a list of 3 inserts at 3. Items from that place on move
    // up by one.
    mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(std::min(place, mItems.size())),
                  std::move(entry));
}

bool CLayeredDrawing::RemoveItemAt(std::size_t place)
{
    if (place >= mItems.size())
        return false;
    // Later items move down by one, so a caller removing several by place should start from the
    // highest.
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(place));
    return true;
}
