// The show's fixture and plan edits that the document answers through IKestraneDocument: fixtures added,
// removed, patched, placed, re-ordered, retyped and renumbered, and plan items deleted. Each runs as one
// step of the show's undo history; where fixtures and their plan items change together, one composite
// step holds the engine's action and the drawing's, so one Undo takes back both.

#include "kscore/document/KestraneDocument.h"

#include "kscore/document/DocumentActions.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/naming/NamePattern.h"
#include "kscore/model/CompartmentList.h"
#include "kscore/model/CompartmentPatchActions.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/FixtureEditActions.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/DrawingEditActions.h"
#include "zaf/client/CompositeAction.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/DocumentOfFile.h"

#include <algorithm>
#include <map>

namespace {

template <class I> std::vector<COMPtr<I>> ItemsOf(IContainer *container)
{
    std::vector<COMPtr<I>> items;
    DWORD count = 0;
    if (container)
        container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<I> item;
        if (SUCCEEDED(container->GetItemAs(i, I::iid, item.putVoid())) && item)
            items.push_back(item);
    }
    return items;
}

// Takes the items off the plan; the action keeps the plan for its life.
COMPtr<IAction> RemoveItemsAction(CLayeredDrawing *plan, DrawingItemContainer items)
{
    return COMPtr<IAction>(new PlanRemoveItemsAction(plan, std::move(items), static_cast<IDrawing *>(plan)));
}

template <class I> InterfaceArray<I> ArrayOf(const std::vector<COMPtr<I>> &items)
{
    InterfaceArray<I> array;
    for (const COMPtr<I> &item : items)
        array.Add(item.get());
    return array;
}

// Where a fixture stands on the plan: its plan item's position; a fixture without an item stands where a
// new item is made, at the origin.
std::pair<double, double> PlanPositionOf(IFixture *fixture)
{
    double x = 0.0;
    double y = 0.0;
    if (IDrawingItem *item = fixture->GetDrawingItem(); !item || FAILED(item->GetPosition(&x, &y)))
        x = y = 0.0;
    return {x, y};
}

// The order of the renumbering directions: 1 x rising, 2 x falling, 3 y falling, 4 y rising.
bool PlacedBefore(DWORD direction, const std::pair<double, double> &a, const std::pair<double, double> &b)
{
    switch (direction)
    {
    case 1:
        return a.first < b.first;
    case 2:
        return a.first > b.first;
    case 3:
        return a.second > b.second;
    case 4:
        return a.second < b.second;
    default:
        return false;
    }
}

} // namespace

HRESULT KestraneDocument::runComposite(const ORX::String &name, const std::vector<COMPtr<IAction>> &actions)
{
    COMPtr<CompositeAction> composite(new CompositeAction(name));
    for (const COMPtr<IAction> &action : actions)
        if (action)
            composite->Add(action.get());
    ExecuteAction(composite.get());
    SetModified(true);
    return S_OK;
}

HRESULT KestraneDocument::removeFixtures(const InterfaceArray<IFixture> &fixtures)
{
    if (!mEngine || !mDrawing)
        return E_UNEXPECTED;
    if (fixtures.GetSize() == 0)
        return S_FALSE;
    std::vector<IUnknown *> owners;
    for (DWORD f = 0; f < fixtures.GetSize(); ++f)
        owners.push_back(static_cast<IUnknown *>(fixtures[f]));
    DrawingItemContainer items = mDrawing->FindItemsByOwners(owners);
    return runComposite(
        ORX::String("Remove fixtures"),
        {mEngine->Edits().CreateDelFixturesAction(fixtures),
         items.empty() ? COMPtr<IAction>() : RemoveItemsAction(mDrawing.get(), std::move(items))});
}

HRESULT KestraneDocument::runPatchEdit(ProtectedEdit edit, IContainer *compartments)
{
    return mProtection.Guard(edit, [&]() -> HRESULT {
        if (!mEngine)
            return E_UNEXPECTED;
        const InterfaceArray<IFixtureComp> list = ArrayOf(ItemsOf<IFixtureComp>(compartments));
        if (list.GetSize() == 0)
            return S_FALSE;
        PatchEdits &edits = mEngine->Edits();
        COMPtr<IAction> action;
        switch (edit)
        {
        case ProtectedEdit::PatchFixtures:
            // The action refuses a share of lights of more than one type; the user is told why here, where
            // every window, menu and command that shares a channel comes through.
            if (const ORX::String why = PatchFixturesAction::Refusal(list); !why.empty())
            {
                showNotice(why);
                return S_FALSE;
            }
            action = edits.CreatePatchFixturesAction(list);
            break;
        case ProtectedEdit::UnpatchFixtures:
            action = edits.CreateUnPatchFixturesAction(list);
            break;
        case ProtectedEdit::PatchDimmersOneToOne:
            action = edits.CreatePatchOne2OneAction(list);
            break;
        default:
            action = edits.CreateUnpatchAction(list);
            break;
        }
        return ExecuteAction(action.get());
    });
}

HRESULT KestraneDocument::ReorderFixtures(const std::vector<DWORD> &positions, DWORD target)
{
    return mProtection.Guard(ProtectedEdit::ReorderFixtures, [&]() -> HRESULT {
        if (!mEngine)
            return E_UNEXPECTED;
        // A list that names a place past the compartments, or a target beyond them, moves nothing.
        DWORD count = 0;
        mEngine->Edits().GetCompartmentContainer()->GetCount(&count);
        if (positions.empty() || target > count ||
            std::any_of(positions.begin(), positions.end(), [count](DWORD p) { return p >= count; }))
            return S_FALSE;
        ExecuteAction(mEngine->Edits().CreateReorderFixturesAction(positions, target).get());
        SetModified(true);
        return S_OK;
    });
}

HRESULT KestraneDocument::RemoveCompartmentFixtures(const std::vector<DWORD> &compartmentPositions)
{
    return mProtection.Guard(ProtectedEdit::RemoveCompartmentFixtures, [&]() -> HRESULT {
        if (!mEngine)
            return E_UNEXPECTED;
        InterfaceArray<IFixture> fixtures;
        AppendFixturesAt(mEngine->Edits().GetCompartmentContainer(), compartmentPositions, fixtures);
        return removeFixtures(fixtures);
    });
}

HRESULT KestraneDocument::RemoveFixtures(const std::vector<IFixture *> &fixtures)
{
    return mProtection.Guard(ProtectedEdit::RemoveFixtures, [&] {
        InterfaceArray<IFixture> list;
        for (IFixture *fixture : fixtures)
            if (fixture && list.Find(fixture) < 0)
                list.Add(fixture);
        return removeFixtures(list);
    });
}

HRESULT KestraneDocument::AddFixtures(DWORD startChannel, bool oneChannel, DWORD count, IFixtureClass *type,
                                      const std::vector<std::pair<double, double>> &positions,
                                      const ORX::String &namePattern, DWORD)
{
    if (!type)
        return E_FAIL;
    return mProtection.Guard(ProtectedEdit::AddFixtures, [&]() -> HRESULT {
        if (!mEngine || !mDrawing)
            return E_UNEXPECTED;
        if (count == 0)
            return S_FALSE;
        IChannelMap *map = GetChannelMap();
        if (startChannel == kNoIndex)
        {
            // After the last channel in use; the map counts an empty layout as one place, but an empty
            // show's first fixture belongs on the first channel.
            startChannel = map->GetChannelCount();
            if (startChannel == 1 && !map->IsChannelAllocated(0))
                startChannel = 0;
        }
        // The map has kMaxChannels places: a run that leaves them is neither tested nor made.
        if (startChannel >= kMaxChannels || count > kMaxChannels - startChannel)
        {
            WriteDiagnosticLine("Add fixtures refused: ", count, " channels from channel ", startChannel,
                                " pass the last channel");
            return E_INVALIDARG;
        }
        if (!map->AreChannelsFree(startChannel, count))
        {
            showNotice(ORX::String("This operation cannot be carried out because some  of the specified "
                                   "channels are already in use"));
            return S_FALSE;
        }

        InterfaceArray<IFixture> fixtures;
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixture> fixture;
            if (FAILED(type->CreateFixture(static_cast<IKestraneDocument *>(this), fixture.put())) ||
                !fixture)
                return E_FAIL;
            fixtures.Add(fixture.get());
        }

        const std::vector<FixturePlacement::Point> points = mPlacement.Plan(count, positions);
        DrawingItemContainer items;
        for (DWORD f = 0; f < fixtures.GetSize(); ++f)
            if (DrawingItem *item = AsDrawingItem(fixtures[f]->GetDrawingItem()))
            {
                item->MoveTo(Point{points[f].first, points[f].second});
                items.emplace_back(item);
            }

        NamePattern names(namePattern);
        for (DWORD f = 0; f < fixtures.GetSize(); ++f)
            for (const COMPtr<IFixtureComp> &compartment : CompartmentsOf(fixtures[f]))
            {
                compartment->SetName(names.Text());
                names.Advance();
            }

        HRESULT why = S_OK;
        COMPtr<IAction> add =
            mEngine->Edits().CreateAddFixturesAction(startChannel, oneChannel, fixtures, &why);
        if (!add)
            return FAILED(why) ? why : E_FAIL;
        runComposite(ORX::String("Add fixtures"),
                     {add, items.empty()
                               ? COMPtr<IAction>()
                               : COMPtr<IAction>(new PlanAddItemsAction(
                                     mDrawing.get(), std::move(items), ORX::String("Add drawing items"),
                                     static_cast<IDrawing *>(mDrawing.get())))});
        mPlacement.Commit(count, positions);
        return S_OK;
    });
}

HRESULT KestraneDocument::PatchFixtures(IContainer *compartments)
{
    return runPatchEdit(ProtectedEdit::PatchFixtures, compartments);
}

HRESULT KestraneDocument::UnpatchFixtures(IContainer *compartments)
{
    return runPatchEdit(ProtectedEdit::UnpatchFixtures, compartments);
}

HRESULT KestraneDocument::PatchDimmersOneToOne(IContainer *compartments)
{
    return runPatchEdit(ProtectedEdit::PatchDimmersOneToOne, compartments);
}

HRESULT KestraneDocument::UnpatchDimmers(IContainer *compartments)
{
    return runPatchEdit(ProtectedEdit::UnpatchDimmers, compartments);
}

HRESULT KestraneDocument::PositionFixtures(IContainer *fixtures, IUnknown *position)
{
    return mProtection.Guard(ProtectedEdit::PositionFixtures, [&]() -> HRESULT {
        if (!mEngine)
            return E_UNEXPECTED;
        const InterfaceArray<IFixture> list = ArrayOf(ItemsOf<IFixture>(fixtures));
        if (list.GetSize() == 0)
            return S_FALSE;
        // No position (or an object that is none) takes the fixtures off every position.
        ExecuteAction(
            mEngine->Edits().CreatePositionFixturesAction(list, QueryAs<IPosition>(position).get()).get());
        return S_OK;
    });
}

HRESULT KestraneDocument::ChangeFixtureType(IFixture *fixture, IFixtureClass *type)
{
    if (!fixture || !type)
        return mProtection.Guard(ProtectedEdit::ChangeFixtureType, [] { return E_POINTER; });
    return changeFixtureTypes({COMPtr<IFixture>(fixture)}, type);
}

HRESULT KestraneDocument::ChangeFixtureTypes(IContainer *fixtures, IFixtureClass *type)
{
    std::vector<COMPtr<IFixture>> list;
    for (const COMPtr<IFixture> &fixture : ItemsOf<IFixture>(fixtures))
        if (std::none_of(list.begin(), list.end(),
                         [&](const COMPtr<IFixture> &f) { return f.get() == fixture.get(); }))
            list.push_back(fixture);
    if (!type)
        return mProtection.Guard(ProtectedEdit::ChangeFixtureType, [] { return E_POINTER; });
    return changeFixtureTypes(list, type);
}

HRESULT KestraneDocument::changeFixtureTypes(const std::vector<COMPtr<IFixture>> &fixtures,
                                             IFixtureClass *type)
{
    return mProtection.Guard(ProtectedEdit::ChangeFixtureType, [&]() -> HRESULT {
        if (fixtures.empty())
            return S_FALSE;
        IEditEngine *engine = mEngine ? &mEngine->Edits() : nullptr;
        // The action refuses a change that would leave a channel of two types; the user is told why here,
        // where every road that changes a light's type comes through.
        if (const ORX::String why = ChangeFixture::Refusal(engine, fixtures, type); !why.empty())
        {
            showNotice(why);
            return S_FALSE;
        }
        ExecuteAction(COMPtr<IAction>(new ChangeFixture(engine, fixtures, type)).get());
        SetModified(true);
        return S_OK;
    });
}

HRESULT KestraneDocument::DeleteDrawingItems(IContainer *items)
{
    return mProtection.Guard(ProtectedEdit::DeleteDrawingItems, [&]() -> HRESULT {
        if (!mEngine || !mDrawing)
            return E_UNEXPECTED;
        // Only the plan's own items can be on the plan.
        DrawingItemContainer list;
        for (const COMPtr<IDrawingItem> &item : ItemsOf<IDrawingItem>(items))
            if (DrawingItem *planItem = AsDrawingItem(item.get()))
                list.emplace_back(planItem);
        if (list.empty())
            return S_FALSE;
        // Deleting a fixture's symbol deletes the fixture.
        InterfaceArray<IFixture> fixtures;
        for (const COMPtr<DrawingItem> &item : list)
            if (COMPtr<IFixture> fixture = QueryAs<IFixture>(item->OwnerPtr());
                fixture && fixtures.Find(fixture.get()) < 0)
                fixtures.Add(fixture.get());
        return runComposite(
            ORX::String("Delete drawing items"),
            {fixtures.GetSize() ? mEngine->Edits().CreateDelFixturesAction(fixtures) : COMPtr<IAction>(),
             RemoveItemsAction(mDrawing.get(), std::move(list))});
    });
}

HRESULT KestraneDocument::SoftPatchFixtures(DWORD count, const DWORD *dimmers)
{
    if (!mEngine)
        return E_UNEXPECTED;
    if (count && !dimmers)
        return E_POINTER;
    ExecuteAction(
        mEngine->Edits().CreateSoftPatchAction(count, std::vector<DWORD>(dimmers, dimmers + count)).get());
    return S_OK;
}

HRESULT KestraneDocument::RenumberUnits(IContainer *fixtures, DWORD direction, DWORD start, DWORD increment)
{
    std::vector<COMPtr<IFixture>> list = ItemsOf<IFixture>(fixtures);
    if (list.empty())
        return S_OK;
    std::vector<std::pair<std::pair<double, double>, COMPtr<IFixture>>> placed;
    for (const COMPtr<IFixture> &fixture : list)
        placed.emplace_back(PlanPositionOf(fixture.get()), fixture);
    std::stable_sort(placed.begin(), placed.end(), [direction](const auto &a, const auto &b) {
        return PlacedBefore(direction, a.first, b.first);
    });
    // Unit numbers are stored one below the number shown.
    std::vector<DWORD> numbers;
    for (DWORD k = 0; k < placed.size(); ++k)
    {
        list[k] = placed[k].second;
        numbers.push_back(start - 1 + k * increment);
    }
    ExecuteAction(COMPtr<IAction>(new RenumberUnitsAction(list, numbers)).get());
    return S_OK;
}

void KestraneDocument::ChangeFixtureTypesInPlace(const std::function<void()> &change)
{
    // Every open show, this one too even when the manager does not list it (a show of its own).
    std::vector<KestraneDocument *> shows;
    std::vector<COMPtr<IDocument>> held;
    COMPtr<IDocManager> manager;
    if (GetDocument() && SUCCEEDED(GetDocument()->GetDocManager(manager.put())) && manager)
        held = OpenDocuments(manager.get());
    for (const COMPtr<IDocument> &document : held)
        if (const COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document.get()))
            if (auto *own = dynamic_cast<KestraneDocument *>(show.get()); own && own->mEngine)
                shows.push_back(own);
    if (mEngine && std::find(shows.begin(), shows.end(), this) == shows.end())
        shows.push_back(this);
    // Each type a channel lays its values out by, as it is before the change.
    std::map<IFixtureClass *, COMPtr<IFixtureClass>> before;
    for (KestraneDocument *show : shows)
        for (const auto &channel : show->mEngine->Channels().Channels())
            if (auto *type = dynamic_cast<FixtureClass *>(channel->TableType()); type && !before.count(type))
                before.emplace(type,
                               COMPtr<IFixtureClass>(static_cast<IFixtureClass *>(new FixtureClass(*type))));
    change();
    for (KestraneDocument *show : shows)
    {
        for (const auto &[type, copy] : before)
        {
            FixtureAttributes *now = nullptr;
            FixtureAttributes *was = nullptr;
            if (SUCCEEDED(type->GetAttributeTable(&now)) && SUCCEEDED(copy->GetAttributeTable(&was)) &&
                !Channel::SameLayout(was, now))
                show->mEngine->Channels().KeepLayoutBefore(type, copy.get());
        }
        // The DMX offsets may have moved even where the layout stayed: the lights drive the new ones.
        show->mEngine->Edits().RebuildChannelLayout();
    }
}
