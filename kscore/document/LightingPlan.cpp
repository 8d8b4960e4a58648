/*
 * Carries the selection on a plan drawing over to the show's patch commands. Both commands go
 * through patch, which collects the compartments behind the selected channel tags, passes them to
 * the show and then has the drawing refresh its items. The show and the drawing are plain pointers
 * without a reference, so Detach must run before either of them goes.
 */
#include "kscore/document/LightingPlan.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/FixtureTags.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IContainer.h"

namespace {
// The item class of the channel tags.
constexpr WORD kChannelTagClass = 1;
} // namespace

LightingPlan::LightingPlan(IKestraneDocument *show, Drawing *drawing) : mShow(show), mDrawing(drawing) {}

void LightingPlan::Detach()
{
    mShow = nullptr;
    mDrawing = nullptr;
}

IDrawing *LightingPlan::GetDrawing()
{
    return mDrawing ? dynamic_cast<IDrawing *>(mDrawing) : nullptr;
}

COMPtr<IContainer> LightingPlan::ChannelsOf(const DrawingItemContainer &items)
{
    COMPtr<IContainer> channels;
    CreateContainer(channels.put());
    if (!channels)
        return channels;
    // Tags without a compartment are passed over. A selection with no channel tags gives an empty
    // container, and null means only that no container could be made.
    for (const COMPtr<DrawingItem> &item : ItemsOfClass(items, kChannelTagClass))
        if (auto *tag = dynamic_cast<ChannelTag *>(item.get()); tag && tag->Compartment())
            channels->Append(tag->Compartment());
    return channels;
}

HRESULT LightingPlan::patch(bool on)
{
    // True after Detach, so a plan that outlives its show answers with an error instead of
    // following a dead pointer.
    if (!mShow || !mDrawing)
        return E_UNEXPECTED;
    COMPtr<IContainer> channels = ChannelsOf(mDrawing->GetSelection());
    if (!channels)
        return E_OUTOFMEMORY;
    const HRESULT hr = on ? mShow->PatchFixtures(channels.get()) : mShow->UnpatchFixtures(channels.get());
    // The channel tags show the channels as they are now, refused or not.
    mDrawing->NotifyItemsChanged(mDrawing->Items());
    return hr;
}

HRESULT LightingPlan::PatchSelected()
{
    return patch(true);
}

HRESULT LightingPlan::UnpatchSelected()
{
    return patch(false);
}
