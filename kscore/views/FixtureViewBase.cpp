/*
 * Provides the shared body of the views that list a show's lights: a button bar above a grid
 * sorted by channel. Buttons and the grid's context menu turn the selected rows into lights or
 * fixtures and hand them to the show, which carries out the edit. The grid is repainted when the
 * show's history moves or the fixture library changes, since neither need alter the list of lights
 * itself. The selection drives which buttons are enabled. The grid's layout is read from the
 * settings during window setup and written back before the root document is saved, under the same
 * key both times.
 */
#include "kscore/views/FixtureViewBase.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/lib/windows/Gadgets.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/IPosition.h"
#include "latticor/GridCellClasses.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TPopupMenu.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

#include <algorithm>

namespace {

// The standard Select All request and the state of Edit, Select All.
constexpr DWORD kSelectAllMessage = 0x8001000E;
constexpr DWORD kEditSelectAll = 0x800E0008;
// The root document is about to be saved: its views hear it as a message and, from the root document
// itself, as an event of its subject.
constexpr DWORD kFixtureViewsBeforeSave = 0x80050003;
// The show's undo history ran, undid or redid an action: any light in view may show another value now.
constexpr DWORD kFixtureViewsHistoryChanged = 0x80050002;
// Attribute types that carry no control of the light: a fixture with them and one other is not
// intelligent.
constexpr DWORD kChecksumType = 80;
constexpr DWORD kChecksum2Type = 81;

const char kCaption[] = "Kestrane";

// The window layer's openers that the show hands on; null while none are installed.
const OperatorWindowOpeners *OpenersOf(IKestraneDocument *show)
{
    const COMPtr<IOperatorWindowSite> site = QueryAs<IOperatorWindowSite>(show);
    return site ? site->GetWindowOpeners() : nullptr;
}

// One column of the grid. The id names the column to the data source and is independent of its
// place in the table, which sets the order of adding: id 2 is added before id 1. The editable flag
// chooses between a text cell and a static one.
struct FixtureColumn
{
    int id;
    const char *title;
    int flags;
    bool editable;
};
constexpr int kSortable = NKGrid::GridColumn::ColSortable;
constexpr int kPlain = 1;
constexpr FixtureColumn kFixtureColumns[] = {
    {2, "Channel", kSortable, false}, {1, "Fixture", kSortable, true},  {3, "Group", kPlain, true},
    {5, "Colour", kSortable, true},   {4, "Template", kSortable, true}, {6, "Type", kSortable, false},
    {7, "Position", kSortable, true}, {14, "Unit #", kSortable, true},  {8, "Wayline 1", kPlain, true},
    {9, "Wayline 2", kPlain, true},   {10, "Wayline 3", kPlain, true},  {11, "Wayline 4", kPlain, true},
    {12, "Dimmer", kPlain, true},     {17, "Scale", kPlain, true},      {15, "Purpose", kSortable, true},
    {16, "Notes", kPlain, true},
};

void notice(HWND owner, const char *text)
{
    ::MessageBox(owner, ORX::String(text), ORX::String(kCaption), MB_OK);
}

// The attribute types the fixture's type controls, checksums left out.
DWORD controlledTypes(IFixture *fixture)
{
    // A missing fixture, type or attribute table counts as 0, which changeType treats like a plain
    // fixture. A table with one control type and both checksums gives 1; a second control type
    // gives 2 and makes the fixture intelligent.
    IFixtureClass *type = fixture ? fixture->GetFixtureClass() : nullptr;
    FixtureAttributes *table = nullptr;
    if (!type || FAILED(type->GetAttributeTable(&table)) || !table)
        return 0;
    DWORD count = 0;
    for (DWORD t = 0; t < kAttributeTypeCount; ++t)
        if (t != kChecksumType && t != kChecksum2Type && table->HasAttribute(t))
            ++count;
    return count;
}

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(FixtureViewBase, TWindow)
    EV_WM_SIZE,
    EV_COMMAND(FixtureViewBase::kCmShareChannel, CmShareChannel),
    EV_COMMAND(FixtureViewBase::kCmOwnChannels, CmOwnChannels),
    EV_COMMAND(FixtureViewBase::kCmPatchOneToOne, CmPatchOneToOne),
    EV_COMMAND(FixtureViewBase::kCmUnpatchDimmers, CmUnpatchDimmers),
    EV_MESSAGE(FixtureViewBase::kLibraryChanged, EvLibraryChanged),
END_RESPONSE_TABLE;

EventTableEntry FixtureViewBase::sEventTable[] = {
    EventTableHead(),
    MessageEntry<&FixtureViewBase::onSelectAll>(&FixedId<kSelectAllMessage>),
    CommandStateEntry<&FixtureViewBase::onSelectAllState>(&FixedId<kEditSelectAll>),
    MessageEntry<&FixtureViewBase::onBeforeSave>(&FixedId<kFixtureViewsBeforeSave>),
    ObserverEntry<&FixtureViewBase::SaveLayout>(&FixedId<kFixtureViewsBeforeSave>),
    ObserverEntry<&FixtureViewBase::onHistoryChanged>(&FixedId<kFixtureViewsHistoryChanged>),
    EventTableEnd(),
};
// clang-format on

MyFixtureGrid::MyFixtureGrid(FixtureViewBase *view, IKestraneDocument *show)
    : FixtureGrid(nullptr, show, view), mView(view)
{
    // The grid shows a sorted index of all the show's lights, in channel order from the start; later
    // insertions keep that order.
    COMPtr<IContainer> sorted;
    if (IContainer *lights = show ? show->GetCompartments() : nullptr)
        lights->CreateSortedIndex(sorted.put());
    AttachDataSource(sorted.get());
    GetFixtureSource()->SortColumn(FixtureGridDataSource::kChannelColumn, true);
}

NKGrid::CellData *MyFixtureGrid::GetCellData(int column, int row)
{
    // Column 0 belongs to the grid and the views show none.
    if (column == 0 || !GetLightAt(row))
        return nullptr;
    return FixtureGrid::GetCellData(column, row);
}

void MyFixtureGrid::OnContextMenu(int column, int row, const TPoint &point)
{
    // The menu acts on the show through the view's commands, so the view builds and runs it.
    mView->OnGridContextMenu(column, row, point);
}

void MyFixtureGrid::OnColWidthsChanged()
{
    mView->OnGridColWidthsChanged();
}

void MyFixtureGrid::OnRowSelectionChanged()
{
    // The base handles the change first; the buttons are then enabled or disabled to suit the new
    // selection.
    FixtureGrid::OnRowSelectionChanged();
    mView->UpdateToolBar();
}

FixtureViewBase::FixtureViewBase(TWindow *parent, IDocument *document, DWORD viewId, const GUID &category,
                                 TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document), mShow(QueryAs<IKestraneDocument>(document)),
      mViewId(viewId), mCategory(category),
      mLibraryFollower(*this, kLibraryChanged, [this] { mGrid->Refresh(); })
{
    mGrid = new MyFixtureGrid(this, mShow.get());
    // The palette is taken from the openers once, at construction. Without it the grid has none,
    // and the menu's Add and Insert items are greyed.
    if (const OperatorWindowOpeners *openers = OpenersOf(mShow.get()); openers && openers->fixturePalette)
    {
        // The callback captures a plain pointer to the show, not a counted one. It relies on the
        // view's own mShow reference keeping the show alive for as long as the grid may call it.
        IKestraneDocument *show = mShow.get();
        mGrid->SetFixturePalette(
            [palette = openers->fixturePalette, show](HWND parent, const ORX::String &caption, bool add,
                                                      bool change, LONG channel) {
                return COMPtr<IFixtureClass>(palette(parent, show, caption, add, change, channel));
            });
    }
    for (const FixtureColumn &column : kFixtureColumns)
    {
        NKGrid::LatticorClass *cells = column.editable ? new NKGrid::GridText : new NKGrid::GridStaticText;
        mGrid->AddColumn(column.id, ORX::String(column.title), -1, column.flags, cells);
    }
    // These widths come from sample texts. They are only defaults, as a saved layout is applied
    // later, in SetupWindow.
    mGrid->SetColumnWidth(FixtureGridDataSource::kTypeColumn, "-SF1000: 1-");
    mGrid->SetColumnWidth(FixtureGridDataSource::kDimmerColumn, "--Dimmer--");

    mToolBar = new FixedGadgetWindow(this, TGadgetWindow::Horizontal, module);
    mToolBar->Insert(*new TextButtonGadget(kCmShareChannel, TextButtonGadget::Centre, 6, "Share"));
    mToolBar->Insert(*new TextButtonGadget(kCmOwnChannels, TextButtonGadget::Centre, 6, "Split"));
    // A bare gadget stands between the two channel buttons and the two dimmer buttons.
    mToolBar->Insert(*new TGadget);
    mToolBar->Insert(*new TextButtonGadget(kCmPatchOneToOne, TextButtonGadget::Centre, 4, "1:1"));
    mToolBar->Insert(*new TextButtonGadget(kCmUnpatchDimmers, TextButtonGadget::Centre, 11, "Unpatch"));
    // The grid lists the show's lights, not the library's types: it follows the library's changes (a type
    // renamed) without having the types taken from the file for it.
    mLibraryFollower.SetContainer(mShow ? mShow->GetFixtureLibraryToFollow() : nullptr);
}

FixtureViewBase::~FixtureViewBase() = default;

void FixtureViewBase::SetupWindow()
{
    TWindow::SetupWindow();
    ORX::String layout;
    // The columns already exist from the constructor, so the saved layout has something to act on.
    // If the settings, the key or the stored string is missing, the default widths stay.
    if (ISettingsRegistrar *settings = Settings())
        if (SettingsKey key(mViewId, 0, &mCategory);
            key && SUCCEEDED(settings->GetString(key.Get(), &layout)))
            mGrid->SetSettings(layout);
    UpdateToolBar();
    if (IsCreated())
    {
        const TRect client = GetClientRect();
        EvSize(0, TSize(client.Width(), client.Height()));
    }
}

void FixtureViewBase::SaveLayout()
{
    // The key must be built from the same view id, number and category as in SetupWindow, or the
    // layout would not be found again. Both the save message and the save event lead here; writing
    // the same layout twice does no harm.
    ISettingsRegistrar *settings = Settings();
    if (!settings)
        return;
    ORX::String layout = mGrid->GetSettings();
    if (SettingsKey key(mViewId, 0, &mCategory); key)
        settings->SetString(key.Get(), &layout);
}

LRESULT FixtureViewBase::EvLibraryChanged(WPARAM, LPARAM)
{
    // The follower was given this window and this message number at construction, so the message
    // is simply handed back to it.
    mLibraryFollower.OnMessage();
    return 0;
}

void FixtureViewBase::onHistoryChanged()
{
    // An undone edit changes a light behind the grid's back, where no container tells of it.
    mGrid->Refresh();
}

LONG FixtureViewBase::onBeforeSave()
{
    SaveLayout();
    // Every view hears it: the message goes on.
    return 1;
}

void FixtureViewBase::EvSize(UINT, const TSize &size)
{
    // The bar is as high as its tallest gadget and the grid takes the rest. With gadgets wanting
    // 22 and 26 in a client area 300 high, the bar gets 26 and the grid 274. In an area only 20
    // high, the grid gets 0 rather than -6.
    int height = 0;
    for (const auto &gadget : mToolBar->GetGadgets())
    {
        TSize desired(0, 0);
        gadget->GetDesiredSize(desired);
        height = std::max(height, static_cast<int>(desired.cy));
    }
    mToolBar->MoveWindow(0, 0, size.cx, height, true);
    mGrid->MoveWindow(0, height, size.cx, std::max(0, static_cast<int>(size.cy) - height), true);
}

// True only with a show, at least one selected row and a protection level of 0. A level that
// cannot be read counts as protected.
bool FixtureViewBase::CanPatch()
{
    DWORD level = 0;
    if (!mShow || mGrid->GetSelectedRows().empty())
        return false;
    return SUCCEEDED(mShow->GetProtectionLevel(&level)) && level < 1;
}

void FixtureViewBase::UpdateToolBar()
{
    // The buttons share one condition, so they switch together. This has to be called after
    // whatever changes the selection.
    const bool enabled = CanPatch();
    for (int id : {kCmShareChannel, kCmOwnChannels, kCmPatchOneToOne, kCmUnpatchDimmers})
        if (TGadget *gadget = mToolBar->GadgetWithId(id))
            gadget->SetEnabled(enabled);
}

void FixtureViewBase::CmShareChannel()
{
    // Tested again here, so that the command does nothing on an empty selection or a protected
    // show, whatever sent it. Unlike the two dimmer commands, it gives no message of its own.
    if (mShow && CanPatch())
        mShow->PatchFixtures(mGrid->GetSelectedLights().get());
}

void FixtureViewBase::CmOwnChannels()
{
    if (mShow && CanPatch())
        mShow->UnpatchFixtures(mGrid->GetSelectedLights().get());
}

void FixtureViewBase::CmPatchOneToOne()
{
    if (mGrid->GetSelectedRows().empty())
    {
        notice(GetHandle(), "Patch 1:1 requires the fixtures to be modified to be selected");
        return;
    }
    // With the selection and the show both tested by now, a false answer from CanPatch below can
    // only come from the protection level.
    if (!mShow)
        return;
    // A protected show refuses the edit itself, telling the user why, and changes nothing.
    if (!CanPatch())
    {
        mShow->PatchDimmersOneToOne(mGrid->GetSelectedLights().get());
        return;
    }
    // Only the selected lights: the show's own 1:1 patch redoes every light on a channel.
    LightingEngine *engine = mShow->GetLightingEngine();
    if (!engine)
        return;
    // Rows that have no light are left out, so the action gets only real lights.
    InterfaceArray<IFixtureComp> lights;
    for (int row : mGrid->GetSelectedRows())
        if (IFixtureComp *light = mGrid->GetLightAt(row))
            lights.Add(light);
    // The engine only builds the action; the show has to run it. If none was built, nothing
    // changes.
    if (COMPtr<IAction> patch = engine->Edits().CreatePatchGivenOne2OneAction(lights))
        mShow->ExecuteAction(patch.get());
}

void FixtureViewBase::CmUnpatchDimmers()
{
    // An empty selection is explained to the user before the show is asked to do anything.
    if (mGrid->GetSelectedRows().empty())
    {
        notice(GetHandle(), "Unpatch requires the fixtures to be modified to be selected");
        return;
    }
    if (mShow)
        mShow->UnpatchDimmers(mGrid->GetSelectedLights().get());
}

void FixtureViewBase::OnGridColWidthsChanged()
{
    // The grid's layout is stored with the show's settings, so a changed width has to mark the
    // document as modified or there would be nothing to save.
    if (IDocument *document = Document())
        document->SetModified(1);
}

TPopupMenu FixtureViewBase::BuildGridMenu() const
{
    TPopupMenu menu;
    // Adding and inserting run the fixture palette, which a window layer without it cannot show.
    const UINT palette = mGrid->HasFixturePalette() ? MF_STRING : MF_STRING | MF_GRAYED;
    // Insert is offered only while the rows stand in channel order, where the clicked row marks a
    // place. In any other order Add takes its slot, under an id of its own.
    if (mGrid->GetFixtureSource()->GetSortColumn() == FixtureGridDataSource::kChannelColumn)
        menu.AppendMenu(palette, kMenuInsert, "&Insert Fixture...");
    else
        menu.AppendMenu(palette, kMenuAdd, "&Add Fixture...");
    menu.AppendMenu(MF_STRING, kMenuDelete, "&Delete Fixture...");
    menu.AppendMenu(MF_STRING, kMenuChangeType, "&Change Type...");
    menu.AppendMenu(MF_SEPARATOR);
    TPopupMenu positions;
    DWORD count = 0;
    // The limit of 1000 matches the range RunGridCommand accepts. A position whose name cannot be
    // read still gets an item, so that id kMenuPosition + 4 keeps meaning the position at index 4.
    if (IContainer *all = mShow ? mShow->GetPositions() : nullptr; all && SUCCEEDED(all->GetCount(&count)))
        for (DWORD i = 0; i < count && i < 1000; ++i)
        {
            COMPtr<IPosition> position;
            ORX::String name;
            if (SUCCEEDED(all->GetItemAs(i, IPosition::iid, position.putVoid())) && position)
                position->GetName(&name);
            positions.AppendMenu(MF_STRING, kMenuPosition + i, name);
        }
    menu.AppendMenu(positions, "A&ssign To");
    menu.AppendMenu(MF_SEPARATOR);
    // With no row selected neither properties item is added; one row gives the single item and two
    // or more give the multiple one.
    const std::size_t selected = mGrid->GetSelectedRows().size();
    // Several lights' properties in one dialog, where the window layer has it.
    const OperatorWindowOpeners *openers = OpenersOf(mShow.get());
    if (selected > 1)
        menu.AppendMenu(openers && openers->multipleFixtureProperties ? MF_STRING : MF_STRING | MF_GRAYED,
                        kMenuMultipleProperties, "&Multiple Fixture Properties");
    else if (selected == 1)
        menu.AppendMenu(MF_STRING, kMenuProperties, "&Fixture Properties");
    return menu;
}

void FixtureViewBase::OnGridContextMenu(int, int row, const TPoint &point)
{
    const TPopupMenu menu = BuildGridMenu();
    // The window may be closed (and deleted) from elsewhere while the menu is open: the menu then answers
    // that nothing was chosen.
    const UINT command = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point, GetHandle()));
    // This test has to come before any use of the view's members, because 0 may also mean that the
    // view has been deleted.
    if (command == 0)
        return;
    RunGridCommand(command, row);
}

// Gives each fixture once, in the order its first selected row appears. A fixture can have several
// compartments and each is a row, so rows belonging to A, A and B give A, B. The returned pointers
// are counted and keep the fixtures alive while a caller shows a dialog or edits the show.
std::vector<COMPtr<IFixture>> FixtureViewBase::SelectedFixtures()
{
    std::vector<COMPtr<IFixture>> fixtures;
    for (int row : mGrid->GetSelectedRows())
    {
        IFixtureComp *light = mGrid->GetLightAt(row);
        COMPtr<IFixture> fixture;
        if (!light || FAILED(light->GetFixture(fixture.put())) || !fixture)
            continue;
        if (std::none_of(fixtures.begin(), fixtures.end(),
                         [&](const COMPtr<IFixture> &known) { return known.get() == fixture.get(); }))
            fixtures.push_back(fixture);
    }
    return fixtures;
}

// Carries out a command from BuildGridMenu. Only Insert uses the clicked row; the other commands
// work on the selection, or on nothing in the case of Add.
void FixtureViewBase::RunGridCommand(UINT command, int row)
{
    if (!mShow || command == 0)
        return;
    // Positions take up a range of ids and are dealt with before the switch. The offset from
    // kMenuPosition is the index in the show's positions, the same one the menu was built from; if
    // no position is found there, nothing is assigned.
    if (command >= kMenuPosition && command < kMenuPosition + 1000)
    {
        COMPtr<IPosition> position;
        if (IContainer *all = mShow->GetPositions())
            all->GetItemAs(command - kMenuPosition, IPosition::iid, position.putVoid());
        if (!position)
            return;
        COMPtr<IContainer> fixtures;
        CreateContainer(fixtures.put());
        if (!fixtures)
            return;
        for (const COMPtr<IFixture> &fixture : SelectedFixtures())
            fixtures->Append(fixture.get());
        mShow->PositionFixtures(fixtures.get(), position.get());
        return;
    }
    switch (command)
    {
    case kMenuAdd:
        // The type the palette returns is not used here, in contrast to changeType, which applies
        // it.
        if (mGrid->HasFixturePalette())
            mGrid->GetFixturePalette()(GetHandle(), ORX::String("Add"), true, false, -1);
        break;
    case kMenuInsert:
        mGrid->InsertFixtures(row);
        break;
    case kMenuDelete: {
        // The counted pointers must stay in scope until RemoveFixtures returns, since the list
        // passed to it holds only plain ones.
        const std::vector<COMPtr<IFixture>> fixtures = SelectedFixtures();
        std::vector<IFixture *> list;
        for (const COMPtr<IFixture> &fixture : fixtures)
            list.push_back(fixture.get());
        if (!list.empty())
            mShow->RemoveFixtures(list);
        // The selection is kept as rows, which after the removal may stand for other lights, so it
        // is cleared and the buttons are brought into line.
        mGrid->ClearSelection(false);
        UpdateToolBar();
        break;
    }
    case kMenuChangeType:
        changeType();
        break;
    case kMenuMultipleProperties:
        // The conditions for offering the item are tested again before the opener is called. The
        // selected rows are painted anew afterwards, as the dialog may have changed what they
        // show.
        if (const OperatorWindowOpeners *openers = OpenersOf(mShow.get());
            openers && openers->multipleFixtureProperties && mGrid->GetSelectedRows().size() > 1)
        {
            openers->multipleFixtureProperties(GetHandle(), mShow.get(), mGrid->GetSelectedLights().get());
            mGrid->InvalidateSeletedRows();
        }
        break;
    case kMenuProperties:
        // Uses the first selected row, not the clicked one. With nothing selected it asks for row
        // -1, and the case does nothing unless a light comes back.
        if (IFixtureComp *light =
                mGrid->GetLightAt(mGrid->GetSelectedRows().empty() ? -1 : mGrid->GetSelectedRows()[0]))
        {
            light->ShowProperties(GetHandle());
            mGrid->InvalidateSeletedRows();
        }
        break;
    default:
        break;
    }
}

// Gives the selected fixtures one new type. Every fixture is tested before the palette opens, so
// the user is not asked to choose a type for a selection that cannot be changed, and one
// unsuitable fixture stops the whole change.
void FixtureViewBase::changeType()
{
    const std::vector<COMPtr<IFixture>> fixtures = SelectedFixtures();
    if (fixtures.empty())
        return;
    const DWORD compartments = fixtures.front()->GetCompartmentCount();
    for (const COMPtr<IFixture> &fixture : fixtures)
    {
        if (controlledTypes(fixture.get()) > 1)
        {
            notice(GetHandle(), "Unable to change type of intelligent fixture");
            return;
        }
        // Each fixture is measured against the first: compartment counts of 1, 1 and 3 stop at the
        // third.
        if (fixture->GetCompartmentCount() != compartments)
        {
            notice(GetHandle(), "Unable to change type of selected fixtures, the selected fixtures\r\n"
                                "have an inconsistent number of compartments");
            return;
        }
    }
    if (!mGrid->HasFixturePalette())
        return;
    const COMPtr<IFixtureClass> type =
        mGrid->GetFixturePalette()(GetHandle(), ORX::String("Change"), false, true, -1);
    // Without a chosen type the fixtures stay as they are.
    if (!type)
        return;
    // One step for them all: a channel they share changes type whole, and so does its undo. The show refuses
    // a change that would leave a channel holding lights of two types, and says why.
    COMPtr<IContainer> chosen;
    CreateContainer(chosen.put());
    if (!chosen)
        return;
    for (const COMPtr<IFixture> &fixture : fixtures)
        chosen->Append(fixture.get());
    mShow->ChangeFixtureTypes(chosen.get(), type.get());
}

LONG FixtureViewBase::onSelectAll()
{
    // Returns 0, where onBeforeSave returns 1 to let its message go on to other views.
    mGrid->SelectAll();
    UpdateToolBar();
    return 0;
}

void FixtureViewBase::onSelectAllState(IZAFCommandEnabler *enabler)
{
    // Select All is available only when the show has at least one fixture; a missing show or a
    // failed count disables it.
    DWORD count = 0;
    IContainer *fixtures = mShow ? mShow->GetFixtures() : nullptr;
    enabler->Enable(fixtures && SUCCEEDED(fixtures->GetCount(&count)) && count > 0);
}
