/*
 * Ties a fixture to its drawn symbol and to the four tags of each compartment. SetFixture takes
 * the owner first and then has buildTags remake the tags. Both a loaded record and a change of
 * fixture put the old tag positions in mPendingTags, from which buildTags moves the new tags back.
 * Positions are matched to tags by index alone, so the order in which tags are built is part of
 * the stored form.
 */
#include "kscore/plan/model/LightDrawingItem.h"

#include "kscore/model/IFixtureClass.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/FixtureTags.h"
#include "kscore/plan/model/RecordSteps.h"
#include "zaf/client/FrameworkServices.h"

namespace {
constexpr DWORD kChannelNameId = 0x80118004;
constexpr DWORD kGelTypeId = 0x80118005;
constexpr WORD kTagPositionsVersion = 1;
// Where a compartment's tags stand under the symbol, relative to the item.
constexpr double kChannelY = -0.6;
constexpr double kIntensityY = 0.6;
constexpr double kGelY = 0.4;
constexpr double kNameY = -0.4;
constexpr WORD kGelKind = 3;
constexpr WORD kNameKind = 2;
} // namespace

double LightDrawingItem::ColumnX(DWORD index, DWORD count)
{
    // Centres the columns on x = 0: a count of 3 gives -0.4, 0 and 0.4. The count becomes a double
    // before 1 is taken off, since a DWORD of 0 would wrap.
    const double n = count == 0 ? 0.0 : static_cast<double>(count);
    return (n - 1.0) * kColumnSpacing * -0.5 + static_cast<double>(index) * kColumnSpacing;
}

void LightDrawingItem::SetFixture(IFixture *fixture, IUnknown *show)
{
    // Tags already built (the fixture's type changed) keep where they were dragged to.
    if (mPendingTags.empty())
        for (const COMPtr<DrawingItem> &tag : Attached())
            mPendingTags.push_back(tag->Position());
    // This has to come before buildTags, which reads the compartments from mFixture. The same
    // holds for the show, which is handed to the tags as they are made; a null show leaves the
    // earlier one.
    takeOwner(static_cast<IUnknown *>(fixture), fixture, false);
    if (show)
        mShow = show;
    buildTags();
}

void LightDrawingItem::ReleaseFixture(IFixture *fixture)
{
    // Only the fixture the item has now can let it go; a call for another fixture, or a second
    // call, changes nothing.
    if (fixture && fixture == mFixture)
        takeOwner(nullptr, nullptr, true);
}

void LightDrawingItem::buildTags()
{
    // The old tags go first, so a rebuild does not add a second set. Without a fixture the item
    // ends up with no tags.
    ClearAttached();
    if (mFixture)
    {
        // By index, not through an enumerator: an enumerator holds the fixture, and a fixture builds its
        // item while it is being made, before anything holds it.
        const DWORD count = mFixture->GetCompartmentCount();
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixtureComp> held;
            // A compartment that cannot be had gets no tags, but its index still counts in
            // ColumnX, so the others keep their columns.
            if (mFixture->GetCompartment(i, held.put()) != S_OK || !held)
                continue;
            IFixtureComp *compartment = held.get();
            const double x = ColumnX(i, count);
            // The order channel, intensity, gel, name must not change, because stored positions
            // carry no tag names. With no compartment skipped, the gel tag of compartment 1 is
            // number 4 + 2 = 6.
            AddAttached(COMPtr<DrawingItem>(new ChannelTag({x, kChannelY}, compartment, mShow)).get());
            AddAttached(COMPtr<DrawingItem>(new IntensityTag({x, kIntensityY}, compartment, mShow)).get());
            AddAttached(
                COMPtr<DrawingItem>(new FixtureTag({x, kGelY}, compartment, kGelTypeId, kGelKind)).get());
            AddAttached(
                COMPtr<DrawingItem>(new FixtureTag({x, kNameY}, compartment, kChannelNameId, kNameKind))
                    .get());
        }
    }
    // Set directly, since MoveToLayer does nothing for a light item.
    SetLayer(kLayer);
    SetLayerOfAttached(kLayer);
    // The smaller count bounds the loop: with 4 positions and 8 tags, the last 4 tags stay in
    // their default columns. With more positions than tags, the surplus is dropped by the clear
    // below, so old positions are not applied again.
    const std::size_t moved = std::min(mPendingTags.size(), Attached().size());
    for (std::size_t i = 0; i < moved; ++i)
        Attached()[i]->MoveTo(mPendingTags[i]);
    mPendingTags.clear();
}

void LightDrawingItem::SetOwner(IUnknown *owner)
{
    COMPtr<IFixture> fixture = QueryAs<IFixture>(owner);
    // A show file may name as the owner a fixture that holds another item: that one is counted, since
    // no fixture would let it go.
    const bool holdsThis = fixture && fixture->GetDrawingItem() == static_cast<IDrawingItem *>(this);
    takeOwner(owner, fixture.get(), !holdsThis);
}

// The fixture is handed in, not asked of the owner: a fixture makes its item while it is being made, and
// a reference taken and given back then would end it.
void LightDrawingItem::takeOwner(IUnknown *owner, IFixture *fixture, bool counted)
{
    mFixture = fixture;
    setOwner(owner, counted);
    // With no fixture the method ends here and SetSymbol is not called.
    if (!fixture)
        return;
    COMPtr<IDrawing> symbol;
    // A fixture without a type leaves the pointer null, and that null goes to SetSymbol.
    if (IFixtureClass *type = mFixture->GetFixtureClass())
        type->GetSymbol(symbol.put());
    SetSymbol(symbol.get());
}

IDrawing *LightDrawingItem::GetSymbol() const
{
    // The type is asked on each call, so a changed symbol shows at once. The pointer returned is
    // good only as long as the type keeps that symbol, so callers should not store it.
    IFixtureClass *type = mFixture ? mFixture->GetFixtureClass() : nullptr;
    if (!type)
        return nullptr;
    // The type keeps its symbol: the reference handed out goes back at once.
    COMPtr<IDrawing> symbol;
    type->GetSymbol(symbol.put());
    return symbol.get();
}

bool LightDrawingItem::HasEmptySymbol() const
{
    // The cast gives null both for a missing symbol and for one that is not a Drawing, so either
    // counts as empty.
    auto *symbol = dynamic_cast<Drawing *>(GetSymbol());
    return !symbol || symbol->Items().empty();
}

WorldRect LightDrawingItem::GetSymbolExtent() const
{
    if (HasEmptySymbol())
        return {-kEmptySymbolHalf, kEmptySymbolHalf, kEmptySymbolHalf, -kEmptySymbolHalf};
    return ReferencedItem::GetSymbolExtent();
}

bool LightDrawingItem::IsVisible() const
{
    if (IsHidden())
        return false;
    // An item without a fixture is visible unless it is hidden itself.
    return !mFixture || mFixture->IsShownOnPlan();
}

COMPtr<DrawingItem> LightDrawingItem::Clone() const
{
    return COMPtr<DrawingItem>(new LightDrawingItem(*this));
}

ClassId LightDrawingItem::LightClassId()
{
    // Worked out on the first call and kept. The category fills the bits above the low 16: a
    // category of 0x12 would give 0x00120003.
    static const ClassId id = [] {
        WORD category = 0;
        GetKestraneIdCategory(&category);
        return (static_cast<ClassId>(category) << 16) | kClassNumber;
    }();
    return id;
}

HRESULT LightDrawingItem::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = LightClassId();
    return S_OK;
}

HRESULT LightDrawingItem::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    if (const HRESULT hr = ReadRecordVersion(stream, kVersion, &version); FAILED(hr))
        return hr;
    Point offset;
    // A version 1 record has no direction, so the item then gets (1, 0).
    Point direction{1.0, 0.0};
    std::vector<Point> tags;
    Steps read;
    read([&] { return ReadRawPoint(stream, offset); })([&] { return LoadRecord(stream); });
    if (version >= 2)
        read([&] { return ReadRawPoint(stream, direction); });
    if (version >= 3)
    {
        WORD tagsVersion = 0;
        DWORD count = 0;
        read([&] { return stream->ReadUInt16(&tagsVersion); })([&] { return stream->ReadUInt32(&count); });
        // Refused before any position is read, so a damaged count cannot make the list grow
        // without limit: 2048 is accepted, 2049 is not.
        if (read.Ok() && count > kMaxStoredTags)
            return E_FAIL;
        for (DWORD i = 0; i < count && read.Ok(); ++i)
        {
            Point p;
            read([&] { return ReadRawPoint(stream, p); });
            tags.push_back(p);
        }
    }
    if (!read.Ok())
        return read.Result();
    // The offset, direction and tag positions are applied only after every read has succeeded. For
    // versions 1 and 2 the list of positions is empty.
    SetSymbolOffset(offset);
    SetDirection(direction);
    mPendingTags = std::move(tags);
    return S_OK;
}

HRESULT LightDrawingItem::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    Steps write;
    write([&] { return stream->WriteUInt32(kVersion); })([&] {
        return WriteRawPoint(stream, SymbolOffset());
    })([&] { return SaveRecord(stream); })([&] { return WriteRawPoint(stream, GetDirection()); })([&] {
        return stream->WriteUInt16(kTagPositionsVersion);
    })([&] { return stream->WriteUInt32(static_cast<DWORD>(AttachedCount())); });
    // Writes as many positions as the count above announced, in the order buildTags attached the
    // tags, which is how they find their tags again after a load.
    for (const COMPtr<DrawingItem> &tag : Attached())
        write([&] { return WriteRawPoint(stream, tag->Position()); });
    return write.Result();
}

IDrawingItem *CreateLightDrawingItem(IFixture *fixture, IUnknown *, IUnknown *show)
{
    if (!fixture)
        return nullptr;
    COMPtr<LightDrawingItem> item(new LightDrawingItem);
    item->SetFixture(fixture, show);
    // Hands the reference held here to the caller, who has to release it.
    return static_cast<IDrawingItem *>(item.detach());
}
