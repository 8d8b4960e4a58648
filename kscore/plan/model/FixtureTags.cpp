/*
 * Provides plan tags that sit beside a fixture, one kind showing an adjuster's text and the other
 * intensity levels. A tag's single point is an offset from its anchor, and bounds are worked out
 * from the anchor's position on each call, so hit tests and grips follow it. Text is asked of the
 * adjuster whenever it is needed. Levels come through one reader shared by the intensity tags, and
 * cloning freezes them into a snapshot.
 */
#include "kscore/plan/model/FixtureTags.h"

#include "kscore/plan/model/TwoPointItems.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <array>

namespace {
// Null until SetLevelsReader is called; a clone made before then gets an empty snapshot.
IntensityTag::LevelsReader gLevelsReader = nullptr;

// Answers null when the compartment offers no IAdjusterSite, and Text then gives an empty string.
COMPtr<IAdjuster> AdjusterOf(IFixtureComp *compartment, DWORD propertyId)
{
    COMPtr<IAdjuster> adjuster;
    if (COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(compartment))
        site->GetAdjuster(propertyId, adjuster.put());
    return adjuster;
}

WorldRect Around(Point centre, double halfWidth, double halfHeight)
{
    // The top has the larger y: centre (1, 2) with halves 0.5 and 0.25 gives 0.5, 2.25, 1.5, 1.75.
    return {centre.x - halfWidth, centre.y + halfHeight, centre.x + halfWidth, centre.y - halfHeight};
}

Point AnchorPosition(const DrawingItem &item)
{
    // Without an anchor the offset is zero, so the tag's point is its plan position.
    return item.Anchor() ? item.Anchor()->Position() : Point{};
}
} // namespace

FixtureTag::FixtureTag(Point point, IFixtureComp *compartment, DWORD propertyId, WORD kind)
    : DrawingItem(1), mCompartment(compartment), mAdjuster(AdjusterOf(compartment, propertyId))
{
    mPoints[0] = point;
    SetItemClass(kind);
}

COMPtr<DrawingItem> FixtureTag::Clone() const
{
    return COMPtr<DrawingItem>(new FixtureTag(*this));
}

HRESULT FixtureTag::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = 0;
    return S_OK;
}

WorldRect FixtureTag::GetLocalBounds() const
{
    return Around(mPoints[0], kHalfWidth, kHalfHeight);
}

WorldRect FixtureTag::GetBounds() const
{
    return GetLocalBounds().Offset(AnchorPosition(*this));
}

DrawingItem *FixtureTag::HitTest(Point point, double, bool)
{
    return GetBounds().Contains(point) ? this : nullptr;
}

bool FixtureTag::GetHandle(int index, Grip *grip) const
{
    // The corners among the eight grips of a box: top-left, top-right, bottom-right, bottom-left.
    constexpr std::array<int, 4> kCorners{0, 2, 4, 6};
    if (index < 0 || index >= HandleCount())
        return false;
    // HandleCount must not exceed the four entries of kCorners. Index 2 gives grip 4, the
    // bottom-right corner.
    return BoxGrip(GetBounds(), kCorners[static_cast<std::size_t>(index)], grip);
}

ORX::String FixtureTag::Text() const
{
    ORX::String text;
    if (mAdjuster)
        mAdjuster->GetText(&text);
    return text;
}

ChannelTag::ChannelTag(Point point, IFixtureComp *compartment, IUnknown *show)
    : FixtureTag(point, compartment, kChannelNumberId, 1), mShow(show)
{
}

COMPtr<DrawingItem> ChannelTag::Clone() const
{
    // FixtureTag's Clone would make a plain FixtureTag and lose `mShow`.
    return COMPtr<DrawingItem>(new ChannelTag(*this));
}

WorldRect ChannelTag::GetLocalBounds() const
{
    return Around(mPoints[0], TextSize(), TextSize());
}

void IntensityTag::SetLevelsReader(LevelsReader reader)
{
    gLevelsReader = reader;
}

IntensityTag::LevelsReader IntensityTag::GetLevelsReader()
{
    return gLevelsReader;
}

IntensityTag::IntensityTag(Point point, IFixtureComp *compartment, IUnknown *show)
    : DrawingItem(1), mCompartment(compartment), mShow(show)
{
    mPoints[0] = point;
    SetItemClass(0);
}

COMPtr<DrawingItem> IntensityTag::Clone() const
{
    COMPtr<IntensityTag> copy(new IntensityTag(*this));
    // A source that already has a snapshot is not read again, so a copy of a copy does not pick up
    // newer levels.
    if (!mSnapshotTaken)
    {
        std::vector<BYTE> levels;
        if (gLevelsReader && mShow)
            gLevelsReader(mShow, &levels);
        copy->TakeSnapshot(std::move(levels));
    }
    return COMPtr<DrawingItem>(copy.get());
}

HRESULT IntensityTag::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = 0;
    return S_OK;
}

WorldRect IntensityTag::GetBounds() const
{
    return Around(mPoints[0], FixtureTag::kHalfWidth, FixtureTag::kHalfHeight).Offset(AnchorPosition(*this));
}

DrawingItem *IntensityTag::HitTest(Point point, double, bool)
{
    return GetBounds().Contains(point) ? this : nullptr;
}

void IntensityTag::TakeSnapshot(std::vector<BYTE> levels)
{
    mSnapshot = std::move(levels);
    // Kept apart from the vector because an empty snapshot still counts as taken.
    mSnapshotTaken = true;
}
