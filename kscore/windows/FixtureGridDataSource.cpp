/*
 * Supplies the cells, the sort order and the row moves for a grid of lights. GetCellData chooses a
 * cell by column: a name that ignores typing, a dimmer cell that writes straight to the light, or
 * an adjuster cell tied to the show's undo history. AdjusterOfColumn maps columns to adjuster ids
 * for those cells and for several of the text comparisons in FGCompareObject, which SortColumn
 * hands to the container. ReorderRows first translates grid rows into places in the show's own
 * list, since the two lists can differ in order and length.
 */
#include "kscore/windows/FixtureGridDataSource.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/grid/AdjusterCellData.h"
#include "kscore/lib/naming/DimmerNumber.h"
#include "kscore/model/IKSModel.h"
#include "latticor/CellData.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IDocument.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kChannelNameAdjuster = 0x80118004;
constexpr DWORD kGelAdjuster = 0x80118005;
constexpr DWORD kGroupAdjuster = 0x80118006;
// First of four consecutive ids: AdjusterOfColumn adds the column's offset, so the ids up to
// 0x8011800A belong to the other waylines and must not be given to another adjuster.
constexpr DWORD kWayline1Adjuster = 0x80118007;
constexpr DWORD kGoboAdjuster = 0x8011800B;
constexpr DWORD kPurposeAdjuster = 0x8011800C;
constexpr DWORD kNotesAdjuster = 0x8011800D;
constexpr DWORD kChannelAdjuster = 0x8011800E;
constexpr DWORD kScaleAdjuster = 0x8011800F;
constexpr DWORD kPositionNameAdjuster = 0x80118018;
constexpr DWORD kUnitAdjuster = 0x80118003;

// A cell over one light, which it holds.
class CompartmentAdp : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    explicit CompartmentAdp(IFixtureComp *light) : mLight(light) {}

protected:
    COMPtr<IFixtureComp> mLight;
};

// The light's display name; typing into it changes nothing.
class GetFixtureNameAdp final : public CompartmentAdp
{
public:
    using CompartmentAdp::CompartmentAdp;
    ORX::String GetString() override
    {
        ORX::String name;
        mLight->GetDisplayName(&name);
        return name;
    }
    void SetString(const ORX::String &) override {}
};

// The light's dimmer as universe:dimmer, "Unpatched" without one. A typed dimmer goes straight to the
// light, on no undo history, so a dimmer that differs from the light's marks the show changed itself (Save
// is offered and closing asks to save it); a text that names no dimmer leaves the light as it was, is handed
// to the refusal and keeps the editor on the cell.
class GetDimmerNumberAdp final : public CompartmentAdp
{
public:
    GetDimmerNumberAdp(IFixtureComp *light, IDocument *show,
                       const std::function<void(const ORX::String &)> &refused)
        : CompartmentAdp(light), mShow(show), mRefused(refused)
    {
    }
    ORX::String GetString() override
    {
        // Preset so that a read that fails without writing a value shows the light as unpatched.
        DWORD dimmer = static_cast<DWORD>(kNoDimmer);
        mLight->GetDimmer(&dimmer);
        return DimmerCellText(static_cast<LONG>(dimmer));
    }
    void SetString(const ORX::String &text) override
    {
        LONG index = kNoDimmer;
        if (!ReadTypedDimmer(text, index))
        {
            if (mRefused)
                mRefused(text);
            RefuseText();
            return;
        }
        DWORD before = static_cast<DWORD>(kNoDimmer);
        mLight->GetDimmer(&before);
        // Typing the dimmer the light already has, or a write the light refuses, returns here and
        // leaves the show unmarked. With the light at index 5, a text read as 5 changes nothing,
        // while one read as 6 is written and marks the show.
        if (static_cast<LONG>(before) == index || FAILED(mLight->SetDimmer(static_cast<DWORD>(index))))
            return;
        // The cast gives -1, all bits set, which is the COM form of true.
        if (mShow)
            mShow->SetModified(static_cast<SHORT>(0xFFFF));
    }

private:
    COMPtr<IDocument> mShow;
    std::function<void(const ORX::String &)> mRefused;
};

// Compares the bytes of the common length first and lets the shorter name win a tie: "PAR" against
// "PAR 64" matches over 3 bytes, then 3 < 6 gives -1. Case counts, so "Z" comes before "a". An
// object that is no light compares as an empty name.
LONG compareDisplayNames(IUnknown *first, IUnknown *second)
{
    ORX::String a;
    ORX::String b;
    if (COMPtr<IFixtureComp> light = QueryAs<IFixtureComp>(first))
        light->GetDisplayName(&a);
    if (COMPtr<IFixtureComp> light = QueryAs<IFixtureComp>(second))
        light->GetDisplayName(&b);
    const std::string x = a.narrow();
    const std::string y = b.narrow();
    const int order = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
    if (order != 0)
        return order < 0 ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// An object that is no light gets the same index as an unpatched light, so the two compare as
// equal.
LONG dimmerOf(IUnknown *object)
{
    DWORD dimmer = static_cast<DWORD>(kNoDimmer);
    if (COMPtr<IFixtureComp> light = QueryAs<IFixtureComp>(object))
        light->GetDimmer(&dimmer);
    return static_cast<LONG>(dimmer);
}

} // namespace

DWORD FixtureGridDataSource::AdjusterOfColumn(int column)
{
    switch (column)
    {
    case kNameColumn:
        return kChannelNameAdjuster;
    case kChannelColumn:
        return kChannelAdjuster;
    case kGroupColumn:
        return kGroupAdjuster;
    case kGoboColumn:
        return kGoboAdjuster;
    case kColourColumn:
        return kGelAdjuster;
    case kPositionColumn:
        return kPositionNameAdjuster;
    case kUnitColumn:
        return kUnitAdjuster;
    case kPurposeColumn:
        return kPurposeAdjuster;
    case kNotesColumn:
        return kNotesAdjuster;
    case kScaleColumn:
        return kScaleAdjuster;
    default:
        // Column 10, for example, gives 0x80118007 + 2 = 0x80118009. Columns outside the wayline
        // range that have no case above, such as the type and dimmer columns, fall through to 0.
        if (column >= kWayline1Column && column <= kWayline4Column)
            return kWayline1Adjuster + static_cast<DWORD>(column - kWayline1Column);
        return 0;
    }
}

FixtureGridDataSource::FixtureGridDataSource(IContainer *container, IKestraneDocument *show)
    : IndexGridDataSource(container), mShow(show)
{
    // If the show offers no undo history, mHistory stays null and the adjuster cells are made with
    // a null executor.
    COMPtr<IUndoHistory> history;
    if (const COMPtr<ICustomDocument> framework = QueryAs<ICustomDocument>(show);
        framework && SUCCEEDED(framework->GetUndoHistory(history.put())))
        mHistory = COMPtr<IExecutor>(history.get());
}

// Answers null for a row out of range, an item that is no light, a column without an adjuster, or
// a light that does not offer the column's adjuster. Otherwise each call makes a new cell.
NKGrid::CellData *FixtureGridDataSource::GetCellData(int columnId, int row)
{
    if (row < 0 || row >= GetNumRows())
        return nullptr;
    const COMPtr<IFixtureComp> light = ItemAs<IFixtureComp>(row);
    if (!light)
        return nullptr;
    // The type and dimmer columns are answered before the adjuster lookup, which would give 0 for
    // them and so no cell.
    if (columnId == kTypeColumn)
        return new GetFixtureNameAdp(light.get());
    if (columnId == kDimmerColumn)
        return new GetDimmerNumberAdp(light.get(), QueryAs<IDocument>(mShow.get()).get(), mDimmerRefused);
    const DWORD id = AdjusterOfColumn(columnId);
    if (id == 0)
        return nullptr;
    const COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(light.get());
    COMPtr<IAdjuster> adjuster;
    if (!site || FAILED(site->GetAdjuster(id, adjuster.put())) || !adjuster)
        return nullptr;
    return new AdjusterCellData(mHistory.get(), adjuster.get());
}

void FixtureGridDataSource::ReorderRows(std::uint32_t count, const std::uint32_t *rows,
                                        std::uint32_t position)
{
    IContainer *shown = GetContainer();
    IContainer *all = mShow ? mShow->GetCompartments() : nullptr;
    if (!shown || !all || !rows)
        return;
    DWORD shownCount = 0;
    shown->GetCount(&shownCount);
    // A row of the grid is a place in the container it shows; the show counts places in its own list.
    auto placeInShow = [&](DWORD row) -> LONG {
        COMPtr<IUnknown> item;
        LONG place = -1;
        if (SUCCEEDED(shown->GetItem(row, item.put())) && item)
            all->IndexOf(item.get(), &place);
        return place;
    };
    // Rows whose light is not found in the show's list are left out; the others keep the order in
    // which the caller gave them.
    std::vector<DWORD> positions;
    for (std::uint32_t i = 0; i < count; ++i)
        if (const LONG place = placeInShow(rows[i]); place >= 0)
            positions.push_back(static_cast<DWORD>(place));
    // Starts at the end of the show's list and moves only if the drop position names a shown row.
    // With 4 rows shown out of 10 lights, position 4 keeps target 10, while position 1, showing
    // the light at place 6, gives target 6.
    DWORD target = 0;
    all->GetCount(&target);
    if (std::min<DWORD>(position, shownCount) < shownCount)
        if (const LONG place = placeInShow(position); place >= 0)
            target = static_cast<DWORD>(place);
    if (!positions.empty())
        mShow->ReorderFixtures(positions, target);
}

void FixtureGridDataSource::SortColumn(int column, bool ascending)
{
    mSortColumn = column;
    if (IContainer *container = GetContainer())
        container->SetComparer(COMPtr<IContainerCompare>(new FGCompareObject(column, ascending)).get());
}

HRESULT FGCompareObject::Compare(IUnknown *first, IUnknown *second, LONG *result)
{
    if (!result)
        return E_POINTER;
    using Source = FixtureGridDataSource;
    switch (mColumn)
    {
    case Source::kNameColumn:
    case Source::kGroupColumn:
    case Source::kGoboColumn:
    case Source::kColourColumn:
    case Source::kPurposeColumn:
    case Source::kNotesColumn:
        *result = CompareSitesByAdjusterText(first, second, Source::AdjusterOfColumn(mColumn));
        break;
    // Compared by value, since as text channel 10 would come before channel 9.
    case Source::kChannelColumn:
        *result = CompareSitesByAdjusterValue(first, second, kChannelAdjuster);
        break;
    case Source::kTypeColumn:
        *result = compareDisplayNames(first, second);
        break;
    case Source::kPositionColumn:
        *result = CompareSitesByAdjusterText(first, second, kPositionNameAdjuster);
        // The unit number decides only between lights whose position names compare equal.
        if (*result == 0)
            *result = CompareSitesByAdjusterValue(first, second, kUnitAdjuster);
        break;
    case Source::kDimmerColumn: {
        const LONG a = dimmerOf(first);
        // Compared rather than subtracted, so indexes far apart cannot overflow the result.
        const LONG b = dimmerOf(second);
        *result = a == b ? 0 : (a < b ? -1 : 1);
        break;
    }
    default:
        break;
    }
    // Flips the finished result, so a descending position sort reverses the unit order within a
    // position as well; ties stay 0.
    if (!mAscending)
        *result = -*result;
    return S_OK;
}
