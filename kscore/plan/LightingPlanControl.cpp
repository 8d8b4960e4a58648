/*
 * Adds the work on fixtures to the general drawing control: inserting, numbering, positioning,
 * patching, menus and deleting. Renumbering and positioning reduce the selected items to distinct
 * fixtures, put them in a container and hand it to the show, which makes the change. Several
 * dialogs are reached through one set of functions shared by all controls; SetPlanDialogs fills
 * it, and a command whose function is not set skips its dialog. Without a show behind the
 * document, the commands that change it return without doing anything.
 */
#include "kscore/plan/LightingPlanControl.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/ILightingPlan.h"
#include "kscore/model/IPosition.h"
#include "kscore/plan/ChannelConflictDialog.h"
#include "kscore/plan/ChannelTagMenu.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/PlanDialogs.h"
#include "kscore/plan/PlanTools.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/FixtureTags.h"
#include "kscore/plan/model/LightDrawingItem.h"
#include "platform/owl/MessageBeep.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TWindowGuard.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/ICustomDocument.h"

#include <algorithm>

namespace {
PlanDialogs gPlanDialogs;

// The control's window id among the view's children.
constexpr int kControlId = 14;
const char *const kCaption = "Kestrane";
// Past this channel index no fixture is placed after the last channel.
constexpr DWORD kLastChannelIndex = 512;

COMPtr<IUndoHistory> UndoOf(IUnknown *document)
{
    // Stays null for a document that is not a custom document; the drawing control is then built
    // without an undo history.
    COMPtr<IUndoHistory> history;
    if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document))
        custom->GetUndoHistory(history.put());
    return history;
}

Drawing *PlanOf(IUnknown *document)
{
    // The result is a bare pointer that holds no reference, so it may be used only as long as the
    // show lives.
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document);
    COMPtr<IDrawing> plan;
    if (!show || FAILED(show->GetDrawing(plan.put())) || !plan)
        return nullptr;
    // The show keeps its plan for its life.
    return dynamic_cast<Drawing *>(plan.get());
}

COMPtr<IContainer> ContainerOf(const std::vector<COMPtr<IFixture>> &fixtures)
{
    COMPtr<IContainer> container;
    CreateContainer(container.put());
    if (container)
        for (const COMPtr<IFixture> &fixture : fixtures)
            container->Append(fixture.get());
    return container;
}
} // namespace

void SetPlanDialogs(PlanDialogs dialogs)
{
    gPlanDialogs = std::move(dialogs);
}

const PlanDialogs &GetPlanDialogs()
{
    return gPlanDialogs;
}

// The base class is built before the members, so the undo history and the plan are taken from the
// parameter and not from mDocument, which is not set yet.
LightingPlanControl::LightingPlanControl(TWindow *parent, IUnknown *document, unsigned flags)
    : DrawingControl(UndoOf(document).get(), PlanOf(document), parent, flags), mDocument(document),
      mShow(QueryAs<IKestraneDocument>(document))
{
    Attr.Id = kControlId;
    // The tools below take the pane by reference, so they can be made only when it exists.
    if (!GetPane() || !GetToolBar())
        return;
    AddPaletteEntry(std::make_unique<ScaffPipeTool>(*GetPane(), GetExecutor()));
    AddPaletteEntry(std::make_unique<ArcScaffPipeTool>(*GetPane(), GetExecutor()));
    AddPaletteEntry(
        std::make_unique<MimicTool>(*this, *GetPane(), mShow ? mShow->GetChannelMimic() : nullptr));
}

LightingPlanControl::~LightingPlanControl() = default;

void LightingPlanControl::InsertFixture(const Point &point, IFixtureClass *type)
{
    ADJ::Int *next = GetNextChannelAdjuster();
    if (!type || !mShow || !next)
        return;
    // Light items live on layer 3.
    if (!CheckLayerEditable(LightDrawingItem::kLayer))
        return;
    IChannelMap *map = mShow->GetChannelMap();
    // The field counts channels from 1 and the map from 0: a 5 in the field is index 4.
    DWORD index = static_cast<DWORD>(next->Value() - 1);
    // The user is asked only when the wanted channel is taken. An answer other than the three
    // handled ones keeps the index as it is, so the fixture then shares the channel.
    if (map && map->IsChannelAllocated(index))
    {
        switch (RunChannelConflictDialog(this))
        {
        case kConflictCancelled:
            return;
        case kConflictNextFree:
            // The search starts from the taken channel; kNoIndex means that it found none.
            index = map->NextFreeChannel(index);
            if (index == kNoIndex)
            {
                ::MessageBox(GetHandle(), ORX::String("No channels available"), ORX::String(kCaption), MB_OK);
                return;
            }
            break;
        case kConflictAfterLast:
            // The count is itself the index after the last channel: with 40 channels it is index
            // 40, which the field shows as 41.
            index = map->GetChannelCount();
            if (index > kLastChannelIndex)
                return;
            break;
        default:
            break;
        }
        // The field takes the chosen channel before the fixture is added, so it keeps that choice
        // even when adding fails.
        next->SetClampedValue(static_cast<LONG>(index + 1), true);
    }
    // The test is for S_OK exactly, so any other success code also leaves the field where it is.
    if (mShow->AddFixtures(index, false, 1, type, {{point.x, point.y}}, ORX::String(), 0) != S_OK)
        return;
    FixtureClassSummary summary;
    type->GetSummary(&summary);
    // The field moves past every channel the fixture takes, one for each compartment. A fixture
    // with 3 compartments at index 4 takes channels 5, 6 and 7, and the field goes to 4 + 1 + 3 =
    // 8.
    next->SetClampedValue(static_cast<LONG>(index + 1 + summary.compartments), true);
}

void LightingPlanControl::SetTypeToInsert(IFixtureClass *type)
{
    mTypeToInsert = type;
}

bool LightingPlanControl::IsFixtureItem(DrawingItem *item)
{
    // What counts is the item's owner, not its class: whatever a fixture owns is a fixture item.
    return item && QueryAs<IFixture>(item->OwnerPtr());
}

std::size_t LightingPlanControl::CountFixtureItems(const DrawingItemContainer &items)
{
    return static_cast<std::size_t>(std::count_if(
        items.begin(), items.end(), [](const COMPtr<DrawingItem> &i) { return IsFixtureItem(i.get()); }));
}

// Gives each fixture once, in the order of the selection, even when several of its items are
// selected. CountFixtureItems counts items instead, so two items of one fixture are 2 there and a
// single fixture here.
std::vector<COMPtr<IFixture>> LightingPlanControl::CollectSelectedFixtures() const
{
    std::vector<COMPtr<IFixture>> fixtures;
    Drawing *drawing = GetDrawing();
    if (!drawing)
        return fixtures;
    for (const COMPtr<DrawingItem> &item : drawing->GetSelection())
    {
        COMPtr<IFixture> fixture = QueryAs<IFixture>(item->OwnerPtr());
        if (fixture && std::none_of(fixtures.begin(), fixtures.end(),
                                    [&](const COMPtr<IFixture> &f) { return f.get() == fixture.get(); }))
            fixtures.push_back(fixture);
    }
    return fixtures;
}

void LightingPlanControl::RenumberSelected()
{
    // Collected before the dialog opens, so the fixtures renumbered are those selected when the
    // command began.
    const std::vector<COMPtr<IFixture>> fixtures = CollectSelectedFixtures();
    PlanRenumbering settings;
    // The dialog fills in the settings, and false from it leaves the numbers alone.
    if (!mShow || !gPlanDialogs.renumber || !gPlanDialogs.renumber(this, settings))
        return;
    mShow->RenumberUnits(ContainerOf(fixtures).get(), settings.direction, settings.firstNumber,
                         settings.step);
}

void LightingPlanControl::AssignPositionToSelected()
{
    if (!mShow)
        return;
    IKestraneDocumentClass *showClass = mShow->GetDocumentClass();
    const OperatorWindowOpeners *openers = showClass ? showClass->GetWindowOpeners() : nullptr;
    // The window that picks an object is supplied by the show's document class; without it there
    // is nothing to choose from, and the command ends.
    if (!openers || !openers->chooseObject)
        return;
    COMPtr<IUnknown> chosen;
    if (openers->chooseObject(GetHandle(), ORX::String(kCaption), ORX::String("Position:"),
                              mShow->GetPositions(), chosen.put()) != IDOK)
        return;
    // OK with no position chosen assigns nothing: the show would take the lights off the positions they
    // have, and the user asked for none of that.
    const COMPtr<IPosition> position = QueryAs<IPosition>(chosen.get());
    if (!position)
        return;
    // The selection is read only now, after the choice is made, unlike in RenumberSelected.
    mShow->PositionFixtures(ContainerOf(CollectSelectedFixtures()).get(), position.get());
}

void LightingPlanControl::PatchSelected()
{
    // No fixtures are passed: the lighting plan works from its own view of what is selected.
    if (ILightingPlan *plan = mShow ? mShow->GetLightingPlan() : nullptr)
        plan->PatchSelected();
}

void LightingPlanControl::UnpatchSelected()
{
    if (ILightingPlan *plan = mShow ? mShow->GetLightingPlan() : nullptr)
        plan->UnpatchSelected();
}

void LightingPlanControl::ShowItemsMenu(const DrawingItemContainer &selection, DrawingItem *item,
                                        const TPoint &screen)
{
    // The entries all act on fixtures, so another item gets no menu here, even if fixtures are
    // selected beside it.
    if (!IsFixtureItem(item))
        return;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kAssignPositionEntry, "Assign Position...");
    menu.AppendMenu(MF_STRING, kRenumberEntry, "Renumber...");
    menu.AppendMenu(MF_SEPARATOR);
    // Just one of the two property entries is added, depending on how many fixture items the
    // selection holds.
    if (CountFixtureItems(selection) > 1)
        menu.AppendMenu(MF_STRING, kMultipleFixturePropertiesEntry, "Multiple Fixture Properties");
    else
        menu.AppendMenu(MF_STRING, kFixturePropertiesEntry, "Fixture Properties");
    // TPM_RETURNCMD makes the call return the chosen entry's id instead of posting a command. It
    // returns 0 when the menu is dismissed, which falls to the default case.
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen, GetHandle()));
    switch (chosen)
    {
    case kAssignPositionEntry:
        AssignPositionToSelected();
        break;
    case kRenumberEntry:
        RenumberSelected();
        break;
    case kFixturePropertiesEntry: {
        // One fixture is edited here, the first of the selection. The drawing's origin goes along
        // with it, or (0, 0) when there is no drawing.
        const std::vector<COMPtr<IFixture>> fixtures = CollectSelectedFixtures();
        if (!fixtures.empty() && gPlanDialogs.fixtureProperties)
        {
            const Drawing *drawing = GetDrawing();
            gPlanDialogs.fixtureProperties(this, fixtures.front().get(),
                                           drawing ? drawing->Origin() : Point{}, mShow.get());
        }
        break;
    }
    case kMultipleFixturePropertiesEntry:
        if (gPlanDialogs.multipleFixtureProperties)
            gPlanDialogs.multipleFixtureProperties(this, mShow.get(), CollectSelectedFixtures());
        // The whole drawing is redrawn whether or not the dialog changed anything, since its
        // outcome is not reported back.
        if (Drawing *drawing = GetDrawing())
            drawing->NotifyRedraw();
        break;
    default:
        break;
    }
}

bool LightingPlanControl::ShowItemMenu(DrawingItem &item, const TPoint &screen)
{
    // Each kind of tag has its own menu; false tells the caller that the item has none.
    if (auto *tag = dynamic_cast<ChannelTag *>(&item))
        return ShowChannelTagMenu(*tag, GetHandle(), screen, GetDrawing());
    if (auto *tag = dynamic_cast<IntensityTag *>(&item))
        return ShowIntensityTagMenu(*tag, screen);
    return false;
}

bool LightingPlanControl::ShowIntensityTagMenu(IntensityTag &tag, const TPoint &screen)
{
    DWORD channel = kNoIndex;
    // Everything the menu needs is checked before it opens, so false means that nothing was shown.
    if (!mShow || !gPlanDialogs.channelMenu || !tag.Compartment() ||
        FAILED(tag.Compartment()->GetChannelNumber(&channel)) || channel == kNoIndex)
        return false;
    // The plan may be closed (and deleted) from elsewhere while the menu is open.
    const TWindowGuard alive(*this);
    gPlanDialogs.channelMenu(this, mShow.get(), channel, screen);
    // Once the control is gone, none of its members may be touched, nor the tag. The answer is
    // still true, because the menu was shown.
    if (!alive)
        return true;
    // The menu may have selected the channel, which the tag shows.
    if (Drawing *drawing = GetDrawing())
        drawing->NotifyItemChanged(tag);
    return true;
}

void LightingPlanControl::DeleteItems(const DrawingItemContainer &items)
{
    Drawing *drawing = GetDrawing();
    if (!drawing || !mShow || items.empty())
        return;
    // Deleting is all or nothing: a single item that is locked, not editable or on a read-only
    // layer keeps the whole set from being deleted.
    const bool allEditable = std::all_of(items.begin(), items.end(), [&](const COMPtr<DrawingItem> &item) {
        return drawing->IsItemEditable(*item.get()) && !drawing->IsItemOnReadOnlyLayer(*item.get()) &&
               !item->IsLocked();
    });
    ReportAllowed(allEditable);
    if (!allEditable)
        return;
    COMPtr<IContainer> container;
    CreateContainer(container.put());
    if (!container)
        return;
    for (const COMPtr<DrawingItem> &item : items)
        container->Append(static_cast<IDrawingItem *>(item.get()));
    // The items go to the show in one container and one call, and the show removes them; the
    // control does not take them out of the drawing itself.
    mShow->DeleteDrawingItems(container.get());
}
