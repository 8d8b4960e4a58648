#pragma once
// The small tags a light item carries under its symbol, one column per compartment: the compartment's
// channel number in a circle, its live intensity, its gel and its channel name. A tag is attached to its
// light item: its point is its centre relative to the light item, it moves with it and can be dragged on
// its own. Tags are never written as items of their own; the light item stores where they stand.
//
// Item classes (the plan shows or hides each kind): 0 intensity, 1 channel number, 2 channel name, 3 gel.

#include "kscore/model/IKSModel.h"
#include "kscore/plan/model/DrawingItem.h"
#include "zaf/interfaces/IAdjuster.h"

// A tag that shows the text of one property of a compartment.
class FixtureTag : public DrawingItem
{
public:
    static constexpr double kDefaultTextSize = 0.1;
    // Half the size of a text tag's box.
    static constexpr double kHalfWidth = 0.2;
    static constexpr double kHalfHeight = 0.05;

    // The compartment's adjuster of the property; the tag shows nothing when the compartment has none.
    FixtureTag(Point point, IFixtureComp *compartment, DWORD propertyId, WORD kind);

    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return 0; }
    // Tags have no persistence id of their own.
    HRESULT GetClassId(ClassId *id) override;

    // Round the point, relative to the light item.
    virtual WorldRect GetLocalBounds() const;
    // The local bounds moved by the light item's position.
    WorldRect GetBounds() const override;
    // Itself when the point lies in its bounds.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    // The four corners of its bounds; a tag is moved, never resized.
    int HandleCount() const override { return 4; }
    bool GetHandle(int index, Grip *grip) const override;
    void SetHandle(int, Point) override {}
    double *GetTextSize() override { return &mTextSize; }
    void SetTextSize(double size) override { mTextSize = size; }

    // The text the tag shows now: the property's text.
    ORX::String Text() const;
    IAdjuster *Adjuster() const { return mAdjuster.get(); }
    IFixtureComp *Compartment() const { return mCompartment.get(); }
    double TextSize() const { return mTextSize; }

protected:
    FixtureTag(const FixtureTag &) = default;

private:
    // The compartment's adjusters are members of it and count no references of their own: the tag
    // holds the compartment, declared first so that it goes after the adjuster.
    COMPtr<IFixtureComp> mCompartment;
    COMPtr<IAdjuster> mAdjuster;
    double mTextSize = kDefaultTextSize;
};

// The compartment's channel number in a circle; its menu moves, renames, patches and dims the channel.
class ChannelTag final : public FixtureTag
{
public:
    static constexpr DWORD kChannelNumberId = 0x8011800E;
    ChannelTag(Point point, IFixtureComp *compartment, IUnknown *show);

    COMPtr<DrawingItem> Clone() const override;
    // Round the point by the text size both ways.
    WorldRect GetLocalBounds() const override;
    IUnknown *Show() const { return mShow; }

private:
    ChannelTag(const ChannelTag &) = default;
    // Not counted: the show outlives its plan's tags.
    IUnknown *mShow;
};

// The live level of the compartment's channel, in a box the size of "FL". A copy keeps the levels of the
// moment it was made.
class IntensityTag final : public DrawingItem
{
public:
    // Where a copy takes the show's levels from: the mimic's present levels of the show, false when it has
    // none. The plan installs it (the model does not know the show); without it a copy keeps no levels.
    using LevelsReader = bool (*)(IUnknown *show, std::vector<BYTE> *levels);
    static void SetLevelsReader(LevelsReader reader);
    static LevelsReader GetLevelsReader();

    IntensityTag(Point point, IFixtureComp *compartment, IUnknown *show);

    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return 0; }
    HRESULT GetClassId(ClassId *id) override;
    WorldRect GetBounds() const override;
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    int HandleCount() const override { return 0; }
    bool GetHandle(int, Grip *) const override { return false; }
    void SetHandle(int, Point) override {}

    IFixtureComp *Compartment() const { return mCompartment.get(); }
    IUnknown *Show() const { return mShow; }
    // The levels a copy keeps; null for a tag that follows the show's live levels.
    const std::vector<BYTE> *Snapshot() const { return mSnapshotTaken ? &mSnapshot : nullptr; }
    void TakeSnapshot(std::vector<BYTE> levels);

private:
    IntensityTag(const IntensityTag &) = default;
    COMPtr<IFixtureComp> mCompartment;
    IUnknown *mShow;
    std::vector<BYTE> mSnapshot;
    bool mSnapshotTaken = false;
};
