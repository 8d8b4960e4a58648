#pragma once
// The lighting plan's drawing as the show holds it: its layer slots (a name, an id, a colour and whether
// the layer is shown and unlocked; a slot may be empty), its label fields (the texts the plan can show
// beside each fixture symbol, in up to 16 slots, each with a name and whether it is shown), and the plain
// drawing's reference point, scale and items, which come back as they were read. The plan's item classes
// and their editing live with the lighting plan.
//
// Stored forms (framework binary streams, little-endian):
//   layered drawing: u32 version 2, u16 layer mode, u32 slot count, per slot u16 marker (1 then the layer,
//     0 for an empty slot), u32 reserved 1, u32 active layer, the plain drawing, then (version 2) u16
//     count of label fields and per field u16 slot and its record;
//   layer: u32 version 1, name, u32 reserved 1, u32 id, style (u32 version 1, colour (u32 version 1, u32
//     ARGB), u8 visible, u8 unlocked, u8 spare);
//   plain drawing: u32 version 2, reference point (two doubles), u8 reference point set, u8 reserved,
//     u32 item count, per item the item as a shared object and, with a reference streamer, its owner's
//     reference; then (version 2) the scale (u16 version 1, u16 kind, double value);
//   label field: u16 version 1, name, u8 shown.
// Every read is checked: a count from the file never runs a loop past the first failed read, and a slot
// of 16 or more is skipped.

#include "kscore/model/IDrawing.h"
#include "kscore/model/IDrawingItem.h"
#include "kscore/model/IDrawingObjPtrStreamer.h"
#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IBinStream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CLayeredDrawing final : public ComObject<IDrawing>
{
public:
    struct Colour
    {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        std::uint8_t alpha = 255;
        bool operator==(const Colour &) const = default;
    };
    struct Layer
    {
        ORX::String name;
        Colour colour;
        DWORD id = 0;
        bool visible = true;
        bool unlocked = true;
        bool spare = false;
    };
    struct InformationField
    {
        ORX::String name;
        bool shown = false;
    };
    struct Point
    {
        double x = 0.0;
        double y = 0.0;
        bool operator==(const Point &) const = default;
    };
    struct Scale
    {
        DWORD kind = 6;
        double value = 1.0;
        bool operator==(const Scale &) const = default;
    };
    static constexpr std::size_t kInformationFields = 4;
    static constexpr std::size_t kLabelSlots = 16;
    static constexpr DWORD kVersion = 2;
    static constexpr DWORD kDrawingVersion = 2;

    // A new layer in a new slot, its id the slot's number.
    void AddLayer(const ORX::String &name, Colour colour);
    // The layers of the slots that hold one, in slot order.
    std::vector<Layer> Layers() const;
    std::size_t LayerSlotCount() const { return mLayers.size(); }
    DWORD ActiveLayer() const { return mActiveLayer; }
    WORD LayerMode() const { return mLayerMode; }
    // False for a slot of 16 or more.
    bool SetInformationField(std::size_t index, const ORX::String &name, bool shown);
    // The first four label fields (empty slots read as an empty name, not shown).
    std::array<InformationField, kInformationFields> InformationFields() const;
    const std::array<std::optional<InformationField>, kLabelSlots> &LabelFields() const { return mFields; }
    Point ReferencePoint() const { return mReference; }
    Scale GetScale() const { return mScale; }
    std::size_t ItemCount() const { return mItems.size(); }

    // The drawing's items, each with its owner, in the drawing's order. An item is found by its identity
    // (its IUnknown), whichever face it is handed as. The undoable forms are DrawingItemActions.h's.
    // The item at a place; null past the end.
    COMPtr<IDrawingItem> ItemAt(std::size_t place) const;
    // The place of the item; -1 when the drawing does not hold it.
    LONG IndexOfItem(IUnknown *item) const;
    // Whose the item is: the owner the show file gave it, else the item's own answer; null for none.
    COMPtr<IUnknown> OwnerOf(IDrawingItem *item) const;
    // For each owner in its order, every item of that owner in the drawing's order.
    std::vector<COMPtr<IDrawingItem>> FindItemsByOwners(const std::vector<COMPtr<IUnknown>> &owners) const;
    // Puts the item in at the place (at the end for a place past it) with its owner.
    void InsertItem(std::size_t place, IDrawingItem *item, IUnknown *owner);
    // Takes the item at the place out; false past the end.
    bool RemoveItemAt(std::size_t place);

    // The show's reference streamer, for the owners of the items; null: none is written or read.
    void SetPtrStreamer(IDrawingObjPtrStreamer *streamer) { mStreamer = streamer; }

    // Writes the layered drawing's record; the first failure of the stream is answered.
    HRESULT Save(IBinOutStream *stream) const;
    // Reads a layered drawing's record: the layer slots are replaced, the items read are added to those
    // held, the label fields read replace theirs. A version above 2 answers E_FAIL before anything changes.
    HRESULT Load(IBinInStream *stream);
    // Reads a plain drawing's record (the older show's single drawing) into this one.
    HRESULT LoadItems(IBinInStream *stream);

private:
    struct Item
    {
        COMPtr<IUnknown> item;
        COMPtr<IUnknown> owner;
    };

    ~CLayeredDrawing() override = default;
    HRESULT saveDrawing(IBinOutStream *stream) const;

    WORD mLayerMode = 0;
    std::vector<std::optional<Layer>> mLayers;
    DWORD mActiveLayer = 0;
    std::array<std::optional<InformationField>, kLabelSlots> mFields;
    Point mReference;
    bool mReferenceSet = false;
    bool mReserved = false;
    Scale mScale;
    std::vector<Item> mItems;
    // The show's, which outlives its drawing's reads and writes.
    IDrawingObjPtrStreamer *mStreamer = nullptr;
};
