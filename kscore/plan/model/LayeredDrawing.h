#pragma once
// The show's plan: a drawing with named, coloured layers (an item takes the active layer when added), 16
// item classes that can be shown or hidden, a layer mode saying how the other layers are drawn and whether
// their items can be edited, and a page size.
//
// Layer modes: 0 "Active Only", 1 "Gray Others", 2 "Show Others", 3 "Show/Snap Others" (items of the
// active layer alone are editable), 4 "Show/Snap/Modify Others" (items of every unlocked layer are). An
// item of a locked layer is never editable; nor is one of a layer the drawing does not have.
//
// Record (framework binary streams, little-endian): u32 version 2, u16 layer mode, u32 slot count, per
// slot u16 marker (1 then the layer, 0 for an empty slot), u32 reserved 1, u32 active layer, the plain
// drawing's record, then (version 2) u16 count of item classes and per class u16 slot and its record.
//   layer: u32 version 1, name, u32 reserved 1, u32 id, style (u32 version 1, colour (u32 version 1, u32
//     ARGB), u8 visible, u8 unlocked, u8 spare);
//   item class: u16 version 1, name, u8 shown.
// A count from the file never runs a loop past the first failed read; an item class of slot 16 or more is
// skipped (read and dropped), so a show written with one still opens.

#include "kscore/plan/model/Drawing.h"

#include <array>
#include <memory>
#include <optional>

class LayeredDrawing : public Drawing
{
public:
    struct Layer
    {
        ORX::String name;
        DWORD id = DrawingItem::kNoLayer;
        DWORD colour = 0xFF000000;
        bool visible = true;
        bool unlocked = true;
        bool spare = false;
    };
    struct ItemClass
    {
        ORX::String name;
        bool shown = true;
    };
    static constexpr std::size_t kItemClasses = 16;
    static constexpr DWORD kDefaultLayerMode = 4;
    static constexpr DWORD kLayeredVersion = 2;

    LayeredDrawing() = default;
    LayeredDrawing(const LayeredDrawing &) = delete;

    // A new layer in a new slot, its id the slot; the first one made becomes the active layer.
    Layer &AddLayer(const ORX::String &name, DWORD argb);
    // The layer of a slot; null for an empty slot or one past the table.
    const Layer *LayerAt(DWORD id) const;
    Layer *LayerAt(DWORD id);
    std::size_t LayerSlotCount() const { return mSlots.size(); }
    // The present layers in slot order.
    std::vector<const Layer *> LayerList() const;
    // The list position of the layer with the id; 0 for none.
    DWORD LayerListIndexOf(DWORD id) const;
    DWORD ActiveLayerListIndex() const { return LayerListIndexOf(GetActiveLayer()); }
    void SetActiveLayerByListIndex(DWORD index);
    std::vector<ORX::String> GetLayerNames() const;

    // False for a slot of 16 or more: nothing changes.
    bool SetItemClass(const ORX::String &name, DWORD index, bool shown);
    const std::optional<ItemClass> &ItemClassAt(std::size_t index) const { return mClasses.at(index); }
    // The names from slot 0 up to the first empty slot.
    std::vector<ORX::String> GetItemClassNames() const;
    bool IsItemClassShown(WORD index) const;
    void SetItemClassShown(WORD index, bool shown);
    void ToggleItemClass(WORD index);
    DWORD CountItemClasses() const;
    // For each slot: present and shown.
    std::array<bool, kItemClasses> GetItemClassFilter() const;

    DWORD GetLayerMode() const { return mLayerMode; }
    void SetLayerMode(DWORD mode) { mLayerMode = mode; }
    // Whether the other layers are drawn, and drawn grey.
    bool OthersShown() const { return mLayerMode >= 1 && mLayerMode <= 4; }
    bool GreyOthers() const { return mLayerMode == 1; }
    std::pair<double, double> GetPageSize() const override { return mPageSize; }
    void SetPageSize(double width, double height) { mPageSize = {width, height}; }

    bool IsLayerReadOnly(DWORD layer) const override;
    bool IsItemEditable(const DrawingItem &item) const override;

    // The layered record: the layer slots are replaced, the items read join those held, the item classes
    // read replace theirs. A version above 2 answers E_FAIL before anything changes.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) const override;
    // The stored form as Save writes it, but with the view's state (the layer mode and the active layer) as
    // a new drawing has them: what a comparison of the stored show looks at, which a change of view leaves
    // alone.
    HRESULT SaveWithoutViewState(IBinOutStream *stream) const;
    // A plain drawing's record (an older show's single drawing) read into this one.
    HRESULT LoadItems(IBinInStream *stream) { return Drawing::Load(stream); }

private:
    HRESULT save(IBinOutStream *stream, bool viewState) const;
    HRESULT loadLayers(IBinInStream *stream);
    HRESULT loadItemClasses(IBinInStream *stream);

    std::vector<std::unique_ptr<Layer>> mSlots;
    std::array<std::optional<ItemClass>, kItemClasses> mClasses;
    DWORD mLayerMode = kDefaultLayerMode;
    std::pair<double, double> mPageSize{0.21, 0.297};
};
