#include "kscore/plan/model/LayeredDrawing.h"

LayeredDrawing::Layer &LayeredDrawing::AddLayer(const ORX::String &name, DWORD argb)
{
    auto layer = std::make_unique<Layer>();
    layer->name = name;
    layer->id = static_cast<DWORD>(mSlots.size());
    layer->colour = argb;
    mSlots.push_back(std::move(layer));
    if (GetActiveLayer() == DrawingItem::kNoLayer)
        SetActiveLayer(mSlots.back()->id);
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
    const auto list = LayerList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->id == id)
            return static_cast<DWORD>(i);
    return 0;
}

void LayeredDrawing::SetActiveLayerByListIndex(DWORD index)
{
    const auto list = LayerList();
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
        if (!slot)
            break;
        names.push_back(slot->name);
    }
    return names;
}

bool LayeredDrawing::IsItemClassShown(WORD index) const
{
    return index < kItemClasses && mClasses[index] && mClasses[index]->shown;
}

void LayeredDrawing::SetItemClassShown(WORD index, bool shown)
{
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
    if (mLayerMode <= 3)
        return item.Layer() == GetActiveLayer();
    return mLayerMode == 4;
}

void LayeredDrawing::ReplaceLayers(std::vector<std::optional<Layer>> slots)
{
    mSlots.clear();
    for (auto &slot : slots)
        mSlots.push_back(slot ? std::make_unique<Layer>(std::move(*slot)) : nullptr);
}
