/*
 * Keeps the plan's layers and item classes in two slot tables and stores them around the plain
 * drawing's record. AddLayer gives a layer its slot index as id and LayerAt looks it up by that
 * index, while list positions skip empty slots and need translating. What may be edited follows
 * from the layer mode, the active layer and each layer's unlocked flag together. Saving and
 * loading run through chains of steps whose field order must agree between writer and reader.
 */
#include "kscore/plan/model/LayeredDrawing.h"

#include "kscore/plan/model/RecordSteps.h"

LayeredDrawing::Layer &LayeredDrawing::AddLayer(const ORX::String &name, DWORD argb)
{
    auto layer = std::make_unique<Layer>();
    layer->name = name;
    // Taken before the push, so the id equals the index the layer lands in: with three slots in
    // the table, empty ones included, the new id is 3.
    layer->id = static_cast<DWORD>(mSlots.size());
    layer->colour = argb;
    mSlots.push_back(std::move(layer));
    if (GetActiveLayer() == DrawingItem::kNoLayer)
        SetActiveLayer(mSlots.back()->id);
    // The slots hold pointers, so this reference survives later additions; loading a record clears
    // the table and ends it.
    return *mSlots.back();
}

const LayeredDrawing::Layer *LayeredDrawing::LayerAt(DWORD id) const
{
    return id < mSlots.size() ? mSlots[id].get() : nullptr;
}

LayeredDrawing::Layer *LayeredDrawing::LayerAt(DWORD id)
{
    return id < mSlots.size() ? mSlots[id].get() : nullptr;
}

std::vector<const LayeredDrawing::Layer *> LayeredDrawing::LayerList() const
{
    std::vector<const Layer *> list;
    for (const auto &slot : mSlots)
        if (slot)
            list.push_back(slot.get());
    return list;
}

DWORD LayeredDrawing::LayerListIndexOf(DWORD id) const
{
    // Positions count present layers only: with slots 0 and 2 filled and 1 empty, layer 2 is at
    // position 1. An answer of 0 may also mean the first layer, so it does not tell whether the id
    // was found.
    const auto list = LayerList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->id == id)
            return static_cast<DWORD>(i);
    return 0;
}

void LayeredDrawing::SetActiveLayerByListIndex(DWORD index)
{
    const auto list = LayerList();
    // An index past the list leaves the active layer as it was.
    if (index < list.size())
        SetActiveLayer(list[index]->id);
}

std::vector<ORX::String> LayeredDrawing::GetLayerNames() const
{
    std::vector<ORX::String> names;
    for (const Layer *layer : LayerList())
        names.push_back(layer->name);
    return names;
}

bool LayeredDrawing::SetItemClass(const ORX::String &name, DWORD index, bool shown)
{
    if (index >= kItemClasses)
        return false;
    mClasses[index] = ItemClass{name, shown};
    return true;
}

std::vector<ORX::String> LayeredDrawing::GetItemClassNames() const
{
    std::vector<ORX::String> names;
    for (const auto &slot : mClasses)
    {
        // Stopping at the gap, not skipping it, keeps each name's position equal to its slot. With
        // slots 0, 1 and 3 filled this gives two names, while CountItemClasses answers 3.
        if (!slot)
            break;
        names.push_back(slot->name);
    }
    return names;
}

bool LayeredDrawing::IsItemClassShown(WORD index) const
{
    // The range test comes first because it guards the array access; an index of 16 or more and an
    // empty slot both count as not shown.
    return index < kItemClasses && mClasses[index] && mClasses[index]->shown;
}

void LayeredDrawing::SetItemClassShown(WORD index, bool shown)
{
    // Asks for no redraw, unlike ToggleItemClass, so a caller that wants the change on screen has
    // to request one.
    if (index < kItemClasses && mClasses[index])
        mClasses[index]->shown = shown;
}

void LayeredDrawing::ToggleItemClass(WORD index)
{
    if (index < kItemClasses && mClasses[index])
        mClasses[index]->shown = !mClasses[index]->shown;
    NotifyRedraw();
}

DWORD LayeredDrawing::CountItemClasses() const
{
    DWORD count = 0;
    for (const auto &slot : mClasses)
        count += slot ? 1 : 0;
    return count;
}

std::array<bool, LayeredDrawing::kItemClasses> LayeredDrawing::GetItemClassFilter() const
{
    std::array<bool, kItemClasses> filter{};
    for (std::size_t i = 0; i < kItemClasses; ++i)
        filter[i] = mClasses[i] && mClasses[i]->shown;
    return filter;
}

bool LayeredDrawing::IsLayerReadOnly(DWORD layer) const
{
    // The lock is tested before the active layer, so a locked layer is read-only even while
    // active. An unlocked layer that is active can be written in every mode; with layer 0 active,
    // an unlocked layer 2 is read-only in mode 3 and writable in mode 4.
    const Layer *slot = LayerAt(layer);
    if (slot && !slot->unlocked)
        return true;
    if (layer == GetActiveLayer())
        return false;
    return mLayerMode != 4;
}

bool LayeredDrawing::IsItemEditable(const DrawingItem &item) const
{
    const Layer *slot = LayerAt(item.Layer());
    if (!slot || !slot->unlocked)
        return false;
    // Modes 0 to 3 differ in how other layers are drawn, not in what can be edited. A mode above 4
    // falls through to the last line and makes no item editable.
    if (mLayerMode <= 3)
        return item.Layer() == GetActiveLayer();
    return mLayerMode == 4;
}

namespace {

// These versions are written, but the readers discard them, so raising one does not by itself let
// a reader tell two layouts apart.
constexpr DWORD kLayerVersion = 1;
constexpr DWORD kStyleVersion = 1;
constexpr DWORD kColourVersion = 1;
constexpr WORD kItemClassVersion = 1;
constexpr DWORD kLayeredReserved = 1;
constexpr WORD kSlotPresent = 1;
constexpr WORD kSlotEmpty = 0;

HRESULT ReadFlag(IBinInStream *stream, bool &flag)
{
    // Any byte but 0 reads as true. A failed read leaves the flag as the caller had it.
    BYTE byte = 0;
    const HRESULT hr = stream->ReadUInt8(&byte);
    if (SUCCEEDED(hr))
        flag = byte != 0;
    return hr;
}

HRESULT WriteText(IBinOutStream *stream, const ORX::String &text)
{
    // WriteString takes a pointer to a string that is not const, so it is given a copy.
    ORX::String copy = text;
    return stream->WriteString(&copy);
}

HRESULT ReadLayer(IBinInStream *stream, LayeredDrawing::Layer &layer)
{
    // Takes the four values that are not kept: the layer version, the reserved word, the style
    // version and the colour version. Their reads must stay in place or the fields after them
    // would be taken from the wrong bytes.
    DWORD ignored = 0;
    Steps read;
    read([&] { return stream->ReadUInt32(&ignored); })([&] { return stream->ReadString(&layer.name); })([&] {
        return stream->ReadUInt32(&ignored);
    })([&] { return stream->ReadUInt32(&layer.id); })([&] { return stream->ReadUInt32(&ignored); })([&] {
        return stream->ReadUInt32(&ignored);
    })([&] { return stream->ReadUInt32(&layer.colour); })([&] { return ReadFlag(stream, layer.visible); })(
        [&] { return ReadFlag(stream, layer.unlocked); })([&] { return ReadFlag(stream, layer.spare); });
    return read.Result();
}

HRESULT WriteLayer(IBinOutStream *stream, const LayeredDrawing::Layer &layer)
{
    Steps write;
    write([&] { return stream->WriteUInt32(kLayerVersion); })([&] { return WriteText(stream, layer.name); })(
        [&] { return stream->WriteUInt32(kLayeredReserved); })([&] { return stream->WriteUInt32(layer.id); })(
        [&] { return stream->WriteUInt32(kStyleVersion); })([&] {
        return stream->WriteUInt32(kColourVersion);
    })([&] { return stream->WriteUInt32(layer.colour); })([&] { return stream->WriteUInt8(layer.visible); })(
        [&] { return stream->WriteUInt8(layer.unlocked); })([&] { return stream->WriteUInt8(layer.spare); });
    return write.Result();
}

} // namespace

HRESULT LayeredDrawing::Save(IBinOutStream *stream) const
{
    return save(stream, true);
}

HRESULT LayeredDrawing::SaveWithoutViewState(IBinOutStream *stream) const
{
    return save(stream, false);
}

HRESULT LayeredDrawing::save(IBinOutStream *stream, bool viewState) const
{
    if (!stream)
        return E_POINTER;
    Steps write;
    // Without view state the mode is written as 4 and the active layer, further down, as 0, so two
    // saves that differ only in those come out alike. The slot count includes empty slots.
    write([&] { return stream->WriteUInt32(kLayeredVersion); })([&] {
        return stream->WriteUInt16(static_cast<WORD>(viewState ? mLayerMode : kDefaultLayerMode));
    })([&] { return stream->WriteUInt32(static_cast<DWORD>(mSlots.size())); });
    for (const auto &slot : mSlots)
    {
        // An empty slot writes its marker alone, which keeps later layers at their index: slots 0
        // and 2 filled with 1 empty give count 3 and markers 1, 0, 1.
        write([&] { return stream->WriteUInt16(slot ? kSlotPresent : kSlotEmpty); });
        if (slot)
            write([&] { return WriteLayer(stream, *slot); });
    }
    write([&] { return stream->WriteUInt32(kLayeredReserved); })([&] {
        return stream->WriteUInt32(viewState ? GetActiveLayer() : 0);
    })([&] { return Drawing::Save(stream); })(
        [&] { return stream->WriteUInt16(static_cast<WORD>(CountItemClasses())); });
    // Each filled class carries its own slot number, so gaps survive a save. The number written
    // must match CountItemClasses, which counts the same filled slots.
    for (std::size_t slot = 0; slot < mClasses.size(); ++slot)
        if (const std::optional<ItemClass> &itemClass = mClasses[slot])
            write([&] { return stream->WriteUInt16(static_cast<WORD>(slot)); })([&] {
                return stream->WriteUInt16(kItemClassVersion);
            })([&] { return WriteText(stream, itemClass->name); })(
                [&] { return stream->WriteUInt8(itemClass->shown); });
    // Asked last, so that an error held by the stream itself counts as well as those the writes
    // returned.
    write([&] { return stream->GetStatus(); });
    return write.Result();
}

HRESULT LayeredDrawing::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    // The stream's own error is preferred; E_FAIL stands in when the read failed but the status
    // reports no failure.
    if (FAILED(stream->ReadUInt32(&version)))
        return FAILED(stream->GetStatus()) ? stream->GetStatus() : E_FAIL;
    if (version > kLayeredVersion)
        return E_FAIL;
    Steps read;
    read([&] { return loadLayers(stream); })([&] { return Drawing::Load(stream); });
    // A version 1 record ends after the items, so the drawing then keeps the item classes it
    // already had.
    if (read.Ok() && version >= 2)
        read([&] { return loadItemClasses(stream); });
    read([&] { return stream->GetStatus(); });
    return read.Result();
}

HRESULT LayeredDrawing::loadLayers(IBinInStream *stream)
{
    WORD mode = 0;
    DWORD slots = 0;
    Steps read;
    read([&] { return stream->ReadUInt16(&mode); })([&] { return stream->ReadUInt32(&slots); });
    if (!read.Ok())
        return read.Result();
    // Nothing is replaced until both the mode and the count have been read. From here on the old
    // layers are gone, and a later failure leaves the layers read so far in place.
    mLayerMode = mode;
    mSlots.clear();
    // One slot at a time: a stream that ends early stops here, however large its count.
    for (DWORD i = 0; i < slots && read.Ok(); ++i)
    {
        WORD marker = 0;
        read([&] { return stream->ReadUInt16(&marker); });
        if (!read.Ok())
            break;
        if (marker == kSlotEmpty)
        {
            // The null entry holds the place, so the layers after it keep the index they were
            // saved at.
            mSlots.emplace_back();
            continue;
        }
        auto layer = std::make_unique<Layer>();
        read([&] { return ReadLayer(stream, *layer); });
        // A layer joins the table only when all its fields were read.
        if (read.Ok())
            mSlots.push_back(std::move(layer));
    }
    DWORD reserved = 0;
    DWORD active = 0;
    read([&] { return stream->ReadUInt32(&reserved); })([&] { return stream->ReadUInt32(&active); });
    if (read.Ok())
        SetActiveLayer(active);
    return read.Result();
}

HRESULT LayeredDrawing::loadItemClasses(IBinInStream *stream)
{
    WORD count = 0;
    Steps read;
    read([&] { return stream->ReadUInt16(&count); });
    if (!read.Ok())
        return read.Result();
    // The stream's classes replace the drawing's, as its layers do.
    mClasses = {};
    for (WORD i = 0; i < count && read.Ok(); ++i)
    {
        WORD slot = 0;
        WORD ignored = 0;
        ItemClass itemClass;
        read([&] { return stream->ReadUInt16(&slot); })([&] { return stream->ReadUInt16(&ignored); })([&] {
            return stream->ReadString(&itemClass.name);
        })([&] { return ReadFlag(stream, itemClass.shown); });
        // The slot is tested after the whole class has been read, so that the next one starts at
        // the right byte. When a slot comes twice, the later class wins.
        if (read.Ok() && slot < kItemClasses)
            mClasses[slot] = std::move(itemClass);
    }
    return read.Result();
}
