/*
 * Lets the user browse a show's fixture types by group, preview one and hand it to the plan for
 * inserting. The library feeds mIndex, whose keys fill the group list; a chosen group becomes the
 * fixture list's container, and the type chosen there goes to the plan control, the preview and
 * the picture. The types are taken from the show once, when first needed. A change of the library
 * comes in as a window message, after which the groups are rebuilt and the user's place in them is
 * found again by name.
 */
#include "kscore/plan/FixtureLibraryPane.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/PictureControl.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/model/IDrawing.h"
#include "kscore/plan/DrawingGrid.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/LightingPlanControl.h"
#include "kscore/plan/model/Drawing.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TextMetrics.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>

// clang-format off
DEFINE_RESPONSE_TABLE1(FixtureLibraryPane, TWindow)
    EV_WM_SIZE,
    EV_CBN_SELENDOK(FixtureLibraryPaneId::Grouping, GroupingChosen),
    EV_LBN_SELCHANGE(FixtureLibraryPaneId::GroupList, GroupChosen),
    EV_LBN_SELCHANGE(FixtureLibraryPaneId::FixtureList, TypeChosen),
    EV_LBN_DBLCLK(FixtureLibraryPaneId::FixtureList, TypeDoubleClicked),
    EV_MESSAGE(FixtureLibraryPane::kLibraryChanged, EvLibraryChanged),
END_RESPONSE_TABLE;
// clang-format on

namespace {
constexpr int kMargin = 5;
// The drag's cursors are the window system's own.
constexpr HRESULT kUseDefaultCursors = 0x00040102;
// The pane's preferred width, counted in average characters of its font.
constexpr int kSideCharacters = 40;
// The preview shows a metre across, on a 0.1 m snap and a 1 m grid.
constexpr double kPreviewSnap = static_cast<double>(0.1f);

// The fixture list's drag source: the drag goes on while the left button is held, Escape cancels it.
class LibraryDropSource final : public ComObject<IDropSource>
{
public:
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override
    {
        // Escape is tested before the button, so a drag with both Escape pressed and the button
        // released is cancelled, not dropped.
        if (escapePressed)
            return DRAGDROP_S_CANCEL;
        if (!(keyState & MK_LBUTTON))
            return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT GiveFeedback(DWORD) override { return kUseDefaultCursors; }
};

} // namespace

PlanTypeList::PlanTypeList(TWindow *parent, int id)
    : TypedContainerList<IFixtureClass>(parent, id, 0, 0, 0, 0, nullptr)
{
}

ORX::String PlanTypeList::TypedItemText(IFixtureClass *type)
{
    ORX::String name;
    if (type)
        type->GetName(&name);
    return name;
}

// The child controls are made without a size; Layout gives them their places once the window
// exists. Without a show there is no library, and the pane stays empty.
FixtureLibraryPane::FixtureLibraryPane(TWindow *parent, IKestraneDocument *show, LightingPlanControl &control)
    : TWindow(parent, ORX::String("Library")), mShow(show), mControl(control),
      mLibrary(show ? show->GetFixtureLibraryToFollow() : nullptr),
      mLibraryFollower(*this, kLibraryChanged, [this] { followLibrary(); }),
      mGroupingCombo(new TComboBox(this, FixtureLibraryPaneId::Grouping, 0, 0, 0, 0, CBS_DROPDOWNLIST)),
      mGroups(new TListBox(this, FixtureLibraryPaneId::GroupList, 0, 0, 0, 0)),
      mFixtures(new PlanTypeList(this, FixtureLibraryPaneId::FixtureList)),
      mPreview(new DrawingControl(nullptr, nullptr, this, DrawingControl::kPaneOnly)),
      mPicture(new PictureControl(this)),
      mNextChannel(new ADJEdit(this, FixtureLibraryPaneId::NextChannel, 0, 0, 0, 0))
{
    mFixtures->SetDropSource(COMPtr<IDropSource>(new LibraryDropSource).get());
    if (ADJ::Int *next = control.GetNextChannelAdjuster())
        mNextChannel->SetAdjuster(next);
    mLibraryFollower.SetContainer(mLibrary.get());
}

FixtureLibraryPane::~FixtureLibraryPane()
{
    // The preview, a child window, goes after this pane's members: it lets go of the symbol they hold first.
    mPreview->SetDrawing(nullptr);
}

void FixtureLibraryPane::SetupWindow()
{
    TWindow::SetupWindow();
    if (const TFont *font = OWLUtil::GetStandardFont())
    {
        mFixtures->SetWindowFont(*font, false);
        mGroupingCombo->SetWindowFont(*font, false);
    }
    mGroupingCombo->AddString("Category");
    mGroupingCombo->AddString("Manufacturer");
    mGroupingCombo->SetSelIndex(static_cast<int>(mGrouping));
    // When the types were taken before the window existed, fillGroups stopped short of the list
    // boxes, so they are filled now.
    if (mTaken)
        fillGroups();
    Layout();
}

std::vector<ORX::String> FixtureLibraryPane::GroupNames() const
{
    return mIndex.Keys();
}

void FixtureLibraryPane::Opened()
{
    if (!mTaken)
        fillGroups();
}

void FixtureLibraryPane::fillGroups()
{
    // Listing the types takes them from the library's file (the same container the pane follows).
    if (!mTaken && mShow)
        mShow->GetFixtureLibraryTypes();
    // Set without a show too, so the types are asked for at most once.
    mTaken = true;
    // The index is built even before the window exists, so GroupNames and GetGroup work without
    // the list boxes.
    mIndex.Build(mLibrary.get(), mGrouping == kByManufacturer);
    if (!mGroups->IsCreated())
        return;
    mGroups->ClearList();
    for (const ORX::String &name : GroupNames())
        mGroups->AddString(name);
    // The new group lines have no selection yet, so no types are listed until ShowGroup gives the
    // list a container.
    mFixtures->SetContainer(nullptr);
}

void FixtureLibraryPane::SetGrouping(Grouping grouping)
{
    mGrouping = grouping;
    // When the choice came from the combo box itself, its line already matches and is not set
    // again.
    if (mGroupingCombo->IsCreated() && mGroupingCombo->GetSelIndex() != static_cast<int>(grouping))
        mGroupingCombo->SetSelIndex(static_cast<int>(grouping));
    fillGroups();
}

void FixtureLibraryPane::ShowGroup(const ORX::String &name)
{
    // Makes sure the index is built before the name is looked up. An unknown name leaves the shown
    // group and its list as they were.
    Opened();
    IContainer *group = mIndex.GetGroup(name);
    if (!group)
        return;
    mShownGroup = name;
    mFixtures->SetContainer(group);
}

// Rebuilds the groups after a library change and restores the shown group and chosen type. Both
// are noted before fillGroups, which empties the fixture list; the reference in chosen keeps the
// type alive meanwhile.
void FixtureLibraryPane::followLibrary()
{
    COMPtr<IUnknown> chosen;
    if (!mFixtures->GetSelectedItem(chosen.put()))
        chosen.reset();
    const bool shown = mFixtures->GetContainer() != nullptr;
    fillGroups();
    if (!shown)
        return;
    const std::vector<ORX::String> names = GroupNames();
    const auto line = std::find(names.begin(), names.end(), mShownGroup);
    if (line != names.end())
    {
        mGroups->SetSelIndex(static_cast<int>(line - names.begin()));
        ShowGroup(mShownGroup);
        // Stays negative when the type is not in the group any more; nothing is then selected.
        LONG position = -1;
        if (chosen && SUCCEEDED(mFixtures->GetContainer()->IndexOf(chosen.get(), &position)) && position >= 0)
            mFixtures->SetSelIndex(static_cast<int>(position));
    }
    // The preview shows the chosen type as it is now; a type the group no longer has is neither shown nor
    // placed by the insert tool any more.
    if (chosen)
        ChooseSelectedType();
}

LRESULT FixtureLibraryPane::EvLibraryChanged(WPARAM, LPARAM)
{
    mLibraryFollower.OnMessage();
    return 0;
}

// Without a selection, or with an item that is not an IFixtureClass, type stays null, and the
// insert tool's type, the preview and the picture are all cleared by the same path.
void FixtureLibraryPane::ChooseSelectedType()
{
    COMPtr<IUnknown> item;
    COMPtr<IFixtureClass> type;
    if (mFixtures->GetSelectedItem(item.put()))
        type = QueryAs<IFixtureClass>(item.get());
    mControl.SetTypeToInsert(type.get());
    COMPtr<IDrawing> symbol;
    ORX::String image;
    if (type)
    {
        type->GetSymbol(symbol.put());
        type->GetImage(&image);
    }
    mPreview->ShowSymbol(symbol.get());
    // Replaced only after the preview has been given the new symbol, so the old one is still held
    // while the preview lets go of it.
    mPreviewSymbol = symbol;
    mPicture->LoadPicture(image);
    mPicture->Invalidate();
}

void FixtureLibraryPane::GroupingChosen()
{
    const int index = mGroupingCombo->GetSelIndex();
    if (index < 0)
        return;
    SetGrouping(index == 0 ? kByCategory : kByManufacturer);
}

void FixtureLibraryPane::GroupChosen()
{
    const int index = mGroups->GetSelIndex();
    if (index < 0)
        return;
    ShowGroup(mGroups->GetString(index));
}

void FixtureLibraryPane::TypeChosen()
{
    ChooseSelectedType();
}

void FixtureLibraryPane::TypeDoubleClicked()
{
    // The type is handed over before the tool starts, so the tool begins with the type that was
    // double-clicked.
    ChooseSelectedType();
    mControl.ActivateTool(LightingPlanControl::kFixtureToolId);
}

int FixtureLibraryPane::PreferredWidth() const
{
    const TFont *font = OWLUtil::GetStandardFont();
    const int average =
        font ? GetFontTextMetrics(font).tmAveCharWidth : GetWindowTextMetrics(*this).tmAveCharWidth;
    return kSideCharacters * average;
}

void FixtureLibraryPane::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    Layout();
}

void FixtureLibraryPane::Layout()
{
    // A size message may come before the window and its children are ready to be moved.
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    const int w = client.Width();
    const int h = GetWindowTextMetrics(*this).tmHeight;
    // The side of the square preview and of the picture next to it: a client width of 210 gives
    // (210 - 10) / 2 = 100.
    const int s = (w - 2 * kMargin) / 2;
    // The window system's combo box is as tall as its field; its list drops down on its own.
    mGroupingCombo->MoveWindow(kMargin, kMargin, w - 2 * kMargin, h + 10, true);
    mGroups->MoveWindow(kMargin, h + 20, w - 2 * kMargin, 10 * h, true);
    const int y = (h + 20) + 10 * h + kMargin;
    // The fixture list takes the height the others leave: s for the preview, h + 10 for the
    // channel field and 20 for four margins. With s = 100, h = 16 and a client height of 500, y is
    // 201 and the list gets 153; the field then ends at 495, one margin from the bottom. In a low
    // window the list shrinks to 0 and the controls below it run past the edge.
    const int listHeight = std::max(0, client.Height() - s - (h + 10) - y - 20);
    mFixtures->MoveWindow(kMargin, y, w - 2 * kMargin, listHeight, true);
    int below = y + listHeight + kMargin;
    mPreview->MoveWindow(kMargin, below, s, s, true);
    if (DrawingView *view = mPreview->GetView())
    {
        // Changed on a copy of the current settings, so the preview's other grid settings are
        // kept.
        DrawingGrid grid = view->GetGrid();
        grid.snapSpacing = kPreviewSnap;
        grid.visibleSpacing = 1.0;
        view->SetGridSettings(grid);
    }
    // A metre across, about the shown symbol's point ((0, 0) until a type is chosen).
    mPreview->FitWidth(1.0);
    mPicture->MoveWindow(s + 2 * kMargin, below, s, s, true);
    below += s + kMargin;
    mNextChannel->MoveWindow(s + 2 * kMargin, below + kMargin, s, h + 10, true);
}
