#include "kscore/views/LightLibraryView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/KeepFixtureLibrary.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/naming/NameRules.h"
#include "kscore/lib/util/ProductFolders.h"
#include "kscore/model/FixtureClass.h"
#include "latticor/CellData.h"
#include "latticor/GridCellClasses.h"
#include "latticor/GridPane.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/TPopupMenu.h"
#include "zaf/client/EventTable.h"
#include "zaf/interfaces/ICustomDocument.h"

#include <filesystem>

namespace {

// The show's undo history ran, undid or redid an action: any type in view may show another value now.
constexpr DWORD kLibraryHistoryChanged = 0x80050002;

struct LibraryColumn
{
    DWORD id;
    const char *title;
    bool editable;
    int characters; // 0: as wide as the title
};
constexpr LibraryColumn kLibraryColumns[] = {
    {LightLibraryGrid::kFixture, "Fixture", false, 40},
    {LightLibraryGrid::kManufacturer, "Manuf.", true, 20},
    {LightLibraryGrid::kCategory, "Category", true, 20},
    {LightLibraryGrid::kBeamMin, "Beam(min)", false, 0},
    {LightLibraryGrid::kBeamMax, "Beam(max)", false, 0},
    {LightLibraryGrid::kFieldMin, "Field(min)", false, 0},
    {LightLibraryGrid::kFieldMax, "Field(max)", false, 0},
    {LightLibraryGrid::kWeight, "Weight", true, 10},
    {LightLibraryGrid::kImage, "Image", false, 15},
    {LightLibraryGrid::kSymbol, "Symbol", false, 15},
    {LightLibraryGrid::kPanRange, "Pan Range", true, 0},
    {LightLibraryGrid::kTiltRange, "Tilt Range", true, 0},
};

int asColumn(DWORD id)
{
    return static_cast<int>(id);
}

// A file name chosen only with the cell's button: the editor shows it read-only, so the cell can be edited
// and the button shows.
class FileNameCells final : public NKGrid::GridText
{
public:
    TWindow *GetControl(TWindow *parent, NKGrid::CellData &value) override
    {
        TWindow *editor = NKGrid::GridText::GetControl(parent, value);
        if (editor)
            editor->Attr.Style |= ES_READONLY;
        return editor;
    }
};

NKGrid::LatticorClass *cellsOf(const LibraryColumn &column)
{
    if (column.id == LightLibraryGrid::kImage || column.id == LightLibraryGrid::kSymbol)
        return new FileNameCells;
    return column.editable ? static_cast<NKGrid::LatticorClass *>(new NKGrid::GridText)
                           : new NKGrid::GridStaticText;
}

// A type dragged out of the library goes on until the button is let go; Escape gives it up.
class TypeDragSource final : public ComObject<IDropSource>
{
public:
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override
    {
        if (escapePressed)
            return DRAGDROP_S_CANCEL;
        return keyState & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD) override { return S_OK; }
};

// The text of a name, manufacturer or category key as the type's adjuster gives it (empty while it is not
// valid), read where the type keeps it: the grid sorts tens of thousands of types, and finding each adjuster
// by its id for every comparison cost most of the sort. Null for an item that is not the model's own type.
const ORX::String *KeyText(IUnknown *item, DWORD key)
{
    static const ORX::String kNoText;
    auto *type = dynamic_cast<FixtureClass *>(item);
    if (!type)
        return nullptr;
    const ADJ::StringAdjuster &adjuster = key == LightLibraryGrid::kFixture        ? type->Name()
                                          : key == LightLibraryGrid::kManufacturer ? type->Manufacturer()
                                                                                   : type->Category();
    return adjuster.IsValid() ? &adjuster.Value() : &kNoText;
}

} // namespace

HRESULT LightLibCompare::Compare(IUnknown *first, IUnknown *second, LONG *result)
{
    if (!result)
        return E_POINTER;
    switch (mKey)
    {
    case LightLibraryGrid::kFixture:
    case LightLibraryGrid::kManufacturer:
    case LightLibraryGrid::kCategory:
        if (const ORX::String *a = KeyText(first, mKey), *b = KeyText(second, mKey); a && b)
            *result = a->Compare(*b);
        else
            *result = CompareSitesByAdjusterText(first, second, mKey);
        break;
    case LightLibraryGrid::kBeamMax:
    case LightLibraryGrid::kBeamMin:
    case LightLibraryGrid::kFieldMax:
    case LightLibraryGrid::kFieldMin:
        *result = CompareSitesByAdjusterValue(first, second, mKey);
        break;
    default:
        *result = 0;
        break;
    }
    if (!mAscending)
        *result = -*result;
    return S_OK;
}

HRESULT LightLibCompare::GetSortKey(IUnknown *object, IAutoORXString *key)
{
    if (!key)
        return E_POINTER;
    if (mKey != LightLibraryGrid::kFixture && mKey != LightLibraryGrid::kManufacturer &&
        mKey != LightLibraryGrid::kCategory)
        return E_NOTIMPL;
    if (const ORX::String *text = KeyText(object, mKey))
    {
        *key = *text;
        return S_OK;
    }
    // As Compare reads an item of another kind: through its adjuster, none sorting after every text.
    COMPtr<IAdjuster> adjuster;
    if (const COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(object))
        site->GetAdjuster(mKey, adjuster.put());
    if (!adjuster)
        return S_FALSE;
    adjuster->GetText(key);
    return S_OK;
}

LightLibraryGrid::LightLibraryGrid(TWindow *parent, TModule *module, IKestraneDocument *show)
    : Latticor(parent, module, NKGrid::GridInsertLine | NKGrid::GridRowReplace), mShow(show)
{
    if (IContainer *types = show ? show->GetFixtureLibraryTypes() : nullptr)
        types->CreateSortedIndex(mSorted.put());
    if (mSorted)
        mSorted->SetComparer(COMPtr<IContainerCompare>(new LightLibCompare(kFixture, true)).get());
    COMPtr<IUndoHistory> history;
    if (const COMPtr<ICustomDocument> framework = QueryAs<ICustomDocument>(show))
        framework->GetUndoHistory(history.put());
    mSource = COMPtr<AdjusterDataSource>(new AdjusterDataSource(mSorted.get(), history.get()));
    SetDrawRowNumbers(true);
    SetShowRowNumbers(true);
    SetHideHorizontalScrollBar(true);
    SetShowColumnTitles(true);
    SetDataSource(mSource.get());
    for (const LibraryColumn &column : kLibraryColumns)
        AddColumn(asColumn(column.id), ORX::String(column.title), -1, 0, cellsOf(column));
}

LightLibraryGrid::~LightLibraryGrid()
{
    SetDataSource(nullptr);
}

void LightLibraryGrid::SetupWindow()
{
    Latticor::SetupWindow();
    for (const LibraryColumn &column : kLibraryColumns)
        if (column.characters)
            SetColumnWidthInCharacters(asColumn(column.id), column.characters);
}

NKGrid::CellOptions LightLibraryGrid::GetCellOptions(int column, int)
{
    return column == asColumn(kImage) || column == asColumn(kSymbol) ? 1u : 0u;
}

void LightLibraryGrid::OnCellButton(int column, int row)
{
    const bool image = column == asColumn(kImage);
    if (!image && column != asColumn(kSymbol))
        return;
    TOpenSaveDialog::TData data(0, image ? ORX::String("Pictures|*.bmp;*.png;*.jpg|All files|*.*|")
                                         : ORX::String("Symbols|*.dxf;*.sym|All files|*.*|"));
    data.InitialDir = image ? GetImagesFolder() : GetSymbolsFolder();
    TFileOpenDialog dialog(this, data, ORX::String(image ? "Picture" : "Symbol"));
    if (dialog.Execute() != IDOK)
        return;
    // The name and extension only: the type keeps no folder.
    const ORX::String name(std::filesystem::path(data.FileName.narrow()).filename().string());
    COMPtr<IFixtureClass> type;
    if (mSorted)
        mSorted->GetItemAs(static_cast<DWORD>(row), IFixtureClass::iid, type.putVoid());
    if (!type)
        return;
    // The picture and symbol names are the type's own: their adjusters are copies.
    if (image)
        type->SetImage(name);
    else if (auto *symbolled = dynamic_cast<FixtureClass *>(type.get()))
        symbolled->SetSymbolName(name);
    RefreshCell(GetPane()->GetColumnIndexFromId(column), row);
    KeepFixtureLibrary(mShow.get());
}

void LightLibraryGrid::OnContextMenu(int column, int row, const TPoint &point)
{
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kFillDown, "Fill down");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kProperties, "Properties");
    // The window may be closed (and deleted) from elsewhere while the menu is open: the menu then answers
    // that nothing was chosen.
    const UINT command = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point, GetHandle()));
    if (command == 0)
        return;
    RunCommand(command, column, row);
}

void LightLibraryGrid::OnBeginCellDrag(int, int row)
{
    COMPtr<IDataObject> type;
    if (mSorted && row >= 0)
        mSorted->GetItemAs(static_cast<DWORD>(row), IDataObject::iid, type.putVoid());
    if (!type)
        return;
    DWORD effect = DROPEFFECT_NONE;
    DoDragDrop(type.get(), COMPtr<IDropSource>(new TypeDragSource).get(), DROPEFFECT_COPY | DROPEFFECT_MOVE,
               &effect);
}

void LightLibraryGrid::RunCommand(UINT command, int column, int row)
{
    if ((command != kFillDown && command != kProperties) || row < 0)
        return;
    const COMPtr<IOperatorWindowSite> site = QueryAs<IOperatorWindowSite>(mShow.get());
    const OperatorWindowOpeners *openers = site ? site->GetWindowOpeners() : nullptr;
    if (!openers)
        return;
    if (command == kProperties)
    {
        COMPtr<IFixtureClass> type;
        if (!openers->fixtureTypeEditor || !mSorted ||
            FAILED(mSorted->GetItemAs(static_cast<DWORD>(row), IFixtureClass::iid, type.putVoid())) || !type)
            return;
        openers->fixtureTypeEditor(GetHandle(), mShow.get(), type.get());
        // The sheet writes the type's names and values behind the grid's back.
        Refresh();
        KeepFixtureLibrary(mShow.get());
        return;
    }
    if (!openers->textPrompt)
        return;
    ORX::String text;
    if (openers->textPrompt(GetHandle(), ORX::String("Fill Down"), ORX::String("Text:"), text, 30, 30) !=
        IDOK)
        return;
    // A type's name follows one rule whichever window gives it, the type editor's: a name that shows nothing
    // could not be told from no name in the library, the patch and the plan's lists.
    if (column == asColumn(kFixture) && !HasVisibleCharacter(text))
    {
        ::MessageBox(GetHandle(), ORX::String(kNameWithoutVisibleCharacters), ORX::String("Kestrane"), MB_OK);
        return;
    }
    FillDown(column, row, text);
    KeepFixtureLibrary(mShow.get());
}

// clang-format off
DEFINE_RESPONSE_TABLE1(LightLibraryView, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;

EventTableEntry LightLibraryView::sEventTable[] = {
    EventTableHead(),
    ObserverEntry<&LightLibraryView::onHistoryChanged>(&FixedId<kLibraryHistoryChanged>),
    EventTableEnd(),
};
// clang-format on

LightLibraryView::LightLibraryView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document), mShow(QueryAs<IKestraneDocument>(document)),
      mGrid(new LightLibraryGrid(this, module, mShow.get()))
{
}

void LightLibraryView::SetupWindow()
{
    TWindow::SetupWindow();
    if (IsCreated())
    {
        const TRect client = GetClientRect();
        EvSize(0, TSize(client.Width(), client.Height()));
    }
}

void LightLibraryView::onHistoryChanged()
{
    // An undone edit changes a type behind the grid's back, where no container tells of it.
    mGrid->Refresh();
    // The types are the user's library, not the show's alone: an edit made here, undone or redone is written
    // to the library's file at once (nothing is written when the step changed no type).
    KeepFixtureLibrary(mShow.get());
}

void LightLibraryView::EvSize(UINT, const TSize &size)
{
    mGrid->MoveWindow(0, 0, size.cx, size.cy, true);
}
