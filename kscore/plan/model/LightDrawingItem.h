#pragma once
// A fixture's symbol on the lighting plan: the fixture type's symbol at the fixture's plan position,
// turned to its direction, with a column of four tags per compartment under it (channel number,
// intensity, gel, channel name; see FixtureTags.h). The tags stay upright whatever the direction. The
// fixture owns the item and is its owner; the item always draws the fixture type's present symbol, and a
// type whose symbol is missing or empty is drawn as a square of 0.4 m. A light item lives on layer 3 and
// stays there whatever layer the plan makes active. The fixture holds its item, so the item keeps the
// fixture without a reference, and the fixture lets it go (ReleaseFixture) when it lets go of the item.
//
// Record (version 3): u32 version, the symbol offset (two doubles, raw), the item record, the direction
// (two doubles, raw; from version 2), then from version 3 a u16 (1, not checked), a u32 count and count
// absolute tag positions (two doubles each) in tag order. The symbol is not stored. A read record's tag
// positions wait until the item's fixture builds its tags; a count beyond what any fixture can carry
// refuses the record.

#include "kscore/model/IKSModel.h"
#include "kscore/plan/model/ReferencedItem.h"

class LightDrawingItem final : public ReferencedItem
{
public:
    static constexpr WORD kClassNumber = 3;
    static constexpr DWORD kVersion = 3;
    static constexpr DWORD kLayer = 3;
    // Columns of tags stand this far apart.
    static constexpr double kColumnSpacing = 0.4;
    static constexpr int kTagsPerCompartment = 4;
    // Four tags for each of at most 512 compartments.
    static constexpr DWORD kMaxStoredTags = 4 * 512;
    // The half side of the square a type without a symbol is drawn as.
    static constexpr double kEmptySymbolHalf = 0.2;
    // Properties of a light item besides the item's own.
    static constexpr DWORD kXProperty = 1002;
    static constexpr DWORD kYProperty = 1003;

    // An empty light item: no fixture, no tags; what a record is read into.
    LightDrawingItem() = default;

    // Makes the fixture, whose item this is, the owner (without a reference) and builds the tags of its
    // compartments, in index order, on layer 3; tag positions read from a record then move the tags
    // back where they were saved. The show's tags keep the show without a reference.
    void SetFixture(IFixture *fixture, IUnknown *show);
    // The fixture lets go of the item: the item forgets it (the tags stay until the item ends).
    void ReleaseFixture(IFixture *fixture);
    IFixture *Fixture() const { return mFixture; }
    IUnknown *Show() const { return mShow; }

    // For a fixture (or none): the owner, and the symbol its type has now. Another object is kept as the
    // owner but its symbol is not taken. The owner is counted unless it is the fixture that holds this
    // item.
    void SetOwner(IUnknown *owner) override;
    // The fixture type's present symbol (not counted); null without a fixture, a type or a symbol.
    IDrawing *GetSymbol() const override;
    // A type without a symbol or with an empty one: the 0.4 m square round the item's point.
    WorldRect GetSymbolExtent() const override;
    bool HasEmptySymbol() const;
    // Hidden, or its fixture is not shown on the plan.
    bool IsVisible() const override;
    // A light item keeps layer 3.
    void MoveToLayer(DWORD) override {}

    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    // (the lighting core's id category << 16) | 3.
    HRESULT GetClassId(ClassId *id) override;
    static ClassId LightClassId();
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // The tag positions a read record holds until the tags are built.
    const std::vector<Point> &PendingTagPositions() const { return mPendingTags; }

    // The column of compartment i of n: x = -(n - 1) * 0.4 * 0.5 + i * 0.4.
    static double ColumnX(DWORD index, DWORD count);

private:
    LightDrawingItem(const LightDrawingItem &) = default;
    void buildTags();
    void takeOwner(IUnknown *owner, IFixture *fixture, bool counted);

    IFixture *mFixture = nullptr;
    IUnknown *mShow = nullptr;
    std::vector<Point> mPendingTags;
};

// A new light item of the fixture at (0, 0), its tags built, with one reference; null for no fixture.
IDrawingItem *CreateLightDrawingItem(IFixture *fixture, IUnknown *reserved, IUnknown *show);
