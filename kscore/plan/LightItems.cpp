/*
 * Ties fixtures to their light items through three hooks, and works out and paints what the tags
 * show. An intensity tag's level is found in steps: its compartment gives a channel, the show's
 * channel map gives that channel's byte offset, and the byte comes from the tag's snapshot or from
 * the mimic's present levels. The tag's text and its selection fill start from the same channel
 * lookup. A missing show, channel or level gives an empty result, which is painted as level 0 and
 * not selected.
 */
#include "kscore/plan/LightItems.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/naming/LevelTexts.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/ChannelLayout.h"
#include "kscore/model/Fixture.h"
#include "kscore/plan/DrawingCanvess.h"
#include "kscore/plan/model/LightDrawingItem.h"

namespace {
// Tag letters: the face and colours of the plan's tags.
const char *const kTagFace = "Ariel";
constexpr float kIntensityTextSize = 0.1f;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kSelectedFill = 0xFFFFA07A;
constexpr DWORD kIntensityType = 1;
constexpr std::int32_t kCentred = 1;

IDrawingItem *CreateItem(IFixture *fixture, IUnknown *show)
{
    return CreateLightDrawingItem(fixture, nullptr, show);
}

void AttachItem(IDrawingItem *item, IFixture *fixture, IUnknown *show)
{
    // An item that is not a light item fails the cast and is passed over without an error.
    if (auto *light = dynamic_cast<LightDrawingItem *>(AsDrawingItem(item)))
        light->SetFixture(fixture, show);
}

void ReleaseItem(IDrawingItem *item, IFixture *fixture)
{
    if (auto *light = dynamic_cast<LightDrawingItem *>(AsDrawingItem(item)))
        light->ReleaseFixture(fixture);
}

bool ReadShowLevels(IUnknown *show, std::vector<BYTE> *levels)
{
    COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
    return document && SUCCEEDED(document->GetMimicLevels(levels));
}

std::optional<DWORD> ChannelOf(const IntensityTag &tag)
{
    DWORD channel = kNoIndex;
    // The number is used as an index into the channel entries, so one at or past kMaxChannels
    // counts as no channel.
    if (!tag.Compartment() || FAILED(tag.Compartment()->GetChannelNumber(&channel)) ||
        channel >= kMaxChannels)
        return std::nullopt;
    return channel;
}
} // namespace

void InstallLightItems()
{
    SetFixtureDrawingHooks({&CreateItem, &AttachItem, &ReleaseItem});
    IntensityTag::SetLevelsReader(&ReadShowLevels);
}

std::optional<BYTE> IntensityTagLevel(const IntensityTag &tag)
{
    const std::optional<DWORD> channel = ChannelOf(tag);
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(tag.Show());
    IChannelMap *map = show ? show->GetChannelMap() : nullptr;
    const ChannelsDefnStruct *entries = map ? map->GetChannelEntries() : nullptr;
    // Entries can only have come from a show, so past this test the show is known to be there and
    // is used without another check.
    if (!channel || !entries)
        return std::nullopt;
    const ChannelsDefnStruct &entry = entries[*channel];
    // Declared outside the branch because levels may point to it until the return.
    std::vector<BYTE> live;
    // A snapshot takes precedence over the live levels, but the offset into it still comes from
    // the show's present channel map.
    const std::vector<BYTE> *levels = tag.Snapshot();
    if (!levels)
    {
        if (FAILED(show->GetMimicLevels(&live)))
            return std::nullopt;
        levels = &live;
    }
    // A wider intensity is shown by its most significant byte.
    const DWORD size = ImplSize(entry.intensityWidth);
    // The offset is compared with the size first, so the subtraction cannot wrap below zero. With
    // 512 levels and a size of 2, offset 510 passes and byte 511 is read, while offset 511 leaves
    // one byte and gives no level.
    if (entry.intensityOffset == kNoIndex || !IsWidthCode(entry.intensityWidth) ||
        entry.intensityOffset > levels->size() || size > levels->size() - entry.intensityOffset)
        return std::nullopt;
    return (*levels)[entry.intensityOffset + size - 1];
}

ORX::String IntensityTagText(const IntensityTag &tag)
{
    return ORX::String(LevelText(IntensityTagLevel(tag).value_or(0)));
}

bool IsIntensityTagSelected(const IntensityTag &tag)
{
    const std::optional<DWORD> channel = ChannelOf(tag);
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(tag.Show());
    IChannelMimic *mimic = show ? show->GetChannelMimic() : nullptr;
    return channel && mimic && mimic->IsAttributeSelected(*channel, kIntensityType);
}

void PaintFixtureTag(FixtureTag &tag, DrawingCanvess &canvas)
{
    const ORX::String text = tag.Text();
    const Point point = tag.GetFirstPoint();
    FontHandle font = 0;
    canvas.CreateFont(font, kTagFace, static_cast<float>(tag.TextSize()));
    WorldRect r;
    // The text has to be measured before it can be centred. Heights grow upwards here, so top
    // minus bottom is positive: a text 4 wide and 2 high on the point (10, 10) starts at (8, 9).
    canvas.MeasureString(text, font, {}, r);
    // Centred on the point: the canvas draws from the baseline, upwards.
    canvas.DrawString(text, font, {point.x - (r.right - r.left) * 0.5, point.y - (r.top - r.bottom) * 0.5},
                      kBlack);
    if (dynamic_cast<ChannelTag *>(&tag))
        canvas.DrawCircle(point, tag.TextSize());
}

void PaintIntensityTag(IntensityTag &tag, DrawingCanvess &canvas)
{
    const Point point = tag.GetFirstPoint();
    FontHandle font = 0;
    canvas.CreateFont(font, kTagFace, kIntensityTextSize);
    WorldRect box;
    // The box is measured from "FL" and not from the tag's own text, so it keeps one size while
    // the level changes.
    canvas.MeasureAlignedString("FL", font, point, kCentred, kCentred, box);
    // The order matters: the fill would cover the outline and the digits if it came after them.
    canvas.FillRectangle(box, IsIntensityTagSelected(tag) ? kSelectedFill : kWhite);
    canvas.DrawColouredRectangle(box, kBlack);
    canvas.DrawAlignedString(IntensityTagText(tag), font, point, kCentred, kCentred, kRed);
}

void PaintEmptySymbol(LightDrawingItem &item, DrawingCanvess &canvas)
{
    const WorldRect e = item.GetSymbolExtent();
    // Five points for four corners, because the polyline does not close itself: the last point
    // repeats the first.
    const Point outline[] = {
        {e.left, e.top}, {e.right, e.top}, {e.right, e.bottom}, {e.left, e.bottom}, {e.left, e.top}};
    // The extent is given around the item's own origin, so the canvas is moved to the item's
    // position and then turned, which spins the square about that position. The pop restores the
    // transform for whatever is drawn next.
    canvas.PushTransform();
    canvas.Translate(item.Position());
    canvas.Rotate(item.GetDirection());
    canvas.DrawPolyline(5, outline);
    canvas.PopTransform();
}
