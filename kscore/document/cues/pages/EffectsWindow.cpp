/*
 * Shows the show's effects in a three-column grid and carries out the menu's commands on them.
 * SubSceneDataSource supplies the cells, while the window finds a row's effect by using the row
 * number as an index into the engine's effect container. New effects are named and then added
 * through the executor; deleting and renaming are asked of the show directly. The list and its
 * source each hold the executor, so SetExecutor changes both.
 */
#include "kscore/document/cues/pages/EffectsWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/grid/SubSceneDataSource.h"
#include "kscore/document/cues/pages/SelectEffectTypeDialog.h"
#include "kscore/engine/IEffect.h"
#include "kscore/engine/IEffectClass.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "latticor/GridCellClasses.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TextMetrics.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IKSObjects.h"
#include "zaf/interfaces/INameableObject.h"

namespace {
// The object type of effects in the show's registry of named objects.
constexpr LONG kEffectType = 2;
// A locked show: nothing in the list may be changed.
constexpr DWORD kShowLocked = 2;
constexpr int kGridFlags =
    NKGrid::GridInsertLine | NKGrid::GridRowReplace | NKGrid::GridNoRowNumbers | NKGrid::GridFlat;
const ORX::String kCaption("Kestrane");
const ORX::String kInUse("Cannot remove effect because it is currently in use");
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(EffectsWindow, NKGrid::Latticor)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

EffectsWindow::EffectsWindow(TWindow *parent, IExecutor *executor, IUnknown *scene, IKestraneDocument *show,
                             TModule *module)
    : NKGrid::Latticor(parent, module, kGridFlags), mEffects(show ? show->GetEffects() : nullptr),
      mShow(show), mExecutor(executor), mModule(module)
{
    // The source must be set before the columns that read from it, and the scene comes last
    // because SetScene uses the source and refreshes column 0.
    mSource = new SubSceneDataSource(mEffects, executor);
    SetDataSource(mSource);
    AddColumn(SubSceneDataSource::kEnabledColumn, ORX::String("Show"), -1,
              NKGrid::GridColumn::ColFixedWidth | NKGrid::GridColumn::ColUserLock, new NKGrid::GridCheckBox);
    AddColumn(SubSceneDataSource::kNameColumn, ORX::String("Name"), -1, NKGrid::GridColumn::ColUserLock,
              new NKGrid::GridStaticText);
    AddColumn(SubSceneDataSource::kTypeColumn, ORX::String("Type"), -1, NKGrid::GridColumn::ColUserLock,
              new NKGrid::GridStaticText);
    SetDrawGridLines(false);
    SetDrawRowNumbers(false);
    SetScene(scene);
}

// The source and its cells let go of their pointers to the list's executor with the list.
EffectsWindow::~EffectsWindow()
{
    SetDataSource(nullptr);
}

void EffectsWindow::SetScene(IUnknown *scene)
{
    mSource->SetScene(scene);
    // Column 0 is repainted alone, as the scene decides which effects count as attached but not
    // which rows there are.
    RefreshColumn(0);
}

void EffectsWindow::SetTitleFont(const TFont &font, bool repaintNow)
{
    // Both base classes declare this method, so one override serves hosts that hold the list as an
    // EffectsWindowBase. The qualified name is needed: without it the call would recurse.
    NKGrid::Latticor::SetTitleFont(font, repaintNow);
}

void EffectsWindow::SetGridFont(const TFont &font, bool repaintNow)
{
    NKGrid::Latticor::SetGridFont(font, repaintNow);
}

void EffectsWindow::SetExecutor(IExecutor *executor)
{
    mExecutor = executor;
    // The source executes changes too. If it kept the former executor, its changes and the list's
    // would end up in different undo groups.
    mSource->SetExecutor(executor);
}

NKGrid::CellState EffectsWindow::GetCellState(int column, int row)
{
    DWORD level = 0;
    // Level 2 and above locks the cells; at level 1, or when the level can't be read, the grid's
    // own rule decides.
    if (mShow && SUCCEEDED(mShow->GetProtectionLevel(&level)) && level >= kShowLocked)
        return NKGrid::CellLocked;
    return NKGrid::Latticor::GetCellState(column, row);
}

void EffectsWindow::OnRowDoubleClick(int row)
{
    ShowProperties(row);
}

void EffectsWindow::OnCellDblClick(int, int row, const TPoint &)
{
    ShowProperties(row);
}

void EffectsWindow::OnContextMenu(int, int row, const TPoint &point)
{
    TPopupMenu create;
    // The item ids are the Command values, and TPM_RETURNCMD makes the menu return the chosen id
    // instead of posting a command, so the result can go straight to RunCommand.
    create.AppendMenu(MF_STRING, kNewSubScene, ORX::String("&Sub-Scene"));
    create.AppendMenu(MF_STRING, kNewSequence, ORX::String("&Sequence"));
    TPopupMenu menu;
    menu.AppendMenu(create, ORX::String("&New"));
    menu.AppendMenu(MF_STRING, kNewChosen, ORX::String("&New..."));
    menu.AppendMenu(MF_STRING, kCreateCopy, ORX::String("&Create Copy"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kDelete, ORX::String("&Delete"));
    menu.AppendMenu(MF_STRING, kRename, ORX::String("&Rename"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kProperties, ORX::String("&Properties"));
    // The window may be closed (and deleted) from elsewhere while the menu is open: the menu then answers
    // that nothing was chosen.
    const int chosen =
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point, GetHandle());
    if (chosen == 0)
        return;
    RunCommand(static_cast<UINT>(chosen), row);
}

void EffectsWindow::OnColWidthsChanged()
{
    NKGrid::Latticor::OnColWidthsChanged();
    // Widths are not an undoable change, so no action is executed; the document is just marked as
    // modified.
    if (COMPtr<IDocument> document = QueryAs<IDocument>(mShow))
        document->SetModified(true);
}

void EffectsWindow::RunCommand(UINT command, int row)
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    IChannelMap *map = mShow ? mShow->GetChannelMap() : nullptr;
    // The commands that make an effect need no row and return from this first switch. The others
    // go on to the second, which needs an effect in the row. Right-clicking with row -1 can
    // therefore still create an effect.
    switch (command)
    {
    case kNewSubScene:
        // The temporary pointer holds the new effect for the length of the AddEffect call.
        if (map)
            AddEffect(COMPtr<IUnknown>(static_cast<IScene *>(CreateSceneEffect(map, nullptr))).get());
        return;
    case kNewSequence:
        if (map)
            AddEffect(COMPtr<IUnknown>(static_cast<ISequence *>(CreateSequence(map, ORX::String()))).get());
        return;
    case kNewChosen: {
        const COMPtr<IEffectClass> kind = ChooseEffectClass(this, mModule);
        COMPtr<IEffect> effect;
        // A cancelled chooser gives a null class, and a class may fail to create its effect; in
        // both cases nothing is added.
        if (kind && map && SUCCEEDED(kind->CreateEffect(map, 0, 0, effect.put())) && effect)
            AddEffect(effect.get());
        return;
    }
    default:
        break;
    }
    const COMPtr<IUnknown> effect = EffectAt(row);
    if (!effect || !engine)
        return;
    switch (command)
    {
    case kCreateCopy:
        if (IKSObjects *objects = mShow->GetObjects())
            objects->GiveCopyName(effect.get());
        break;
    case kDelete:
        DeleteEffect(row);
        break;
    case kRename:
        RenameEffect(row);
        break;
    case kProperties:
        ShowProperties(row);
        break;
    default:
        break;
    }
}

COMPtr<IUnknown> EffectsWindow::EffectAt(int row) const
{
    COMPtr<IUnknown> effect;
    DWORD count = 0;
    // The sign is tested before the cast, since -1 as a DWORD would be 4294967295. With 3 effects,
    // rows 0 to 2 pass and row 3 gives null.
    if (mEffects && row >= 0 && SUCCEEDED(mEffects->GetCount(&count)) && static_cast<DWORD>(row) < count)
        mEffects->GetItemAs(static_cast<DWORD>(row), ILightSource::iid, effect.putVoid());
    return effect;
}

void EffectsWindow::AddEffect(IUnknown *effect)
{
    LightingEngine *engine = mShow ? mShow->GetLightingEngine() : nullptr;
    if (!effect || !engine || !mExecutor)
        return;
    ORX::String name;
    IKSObjects *objects = mShow->GetObjects();
    // The name is set before the add action is made, so the effect enters the show already named
    // and naming is no separate undo step. If no unique name is had, the effect is added with the
    // name it has.
    if (COMPtr<INameableObject> named = QueryAs<INameableObject>(effect);
        named && objects && objects->MakeUniqueName(kEffectType, &name) == S_OK)
        named->SetName(&name);
    if (COMPtr<IAction> add = engine->Face().CreateAddEffectAction(effect))
        mExecutor->Execute(add.get());
}

void EffectsWindow::DeleteEffect(int row)
{
    // A found effect also proves that mShow is set, because mEffects is null when the list was
    // made without a show.
    const COMPtr<IUnknown> effect = EffectAt(row);
    // The show refuses, and changes nothing, while a scene or a cue holds the effect.
    if (effect && mShow->DeleteEffect(effect.get()) != S_OK)
        MessageBox(kInUse, kCaption, MB_OK);
}

void EffectsWindow::RenameEffect(int row)
{
    // The show asks for the name and refuses one another effect has: effects are told apart by name in
    // cues, macros and the explorer.
    if (mShow)
        mShow->RenameObject(kEffectType, row);
}

void EffectsWindow::ShowProperties(int row)
{
    COMPtr<IEffect> effect;
    DWORD count = 0;
    // This asks for IEffect where EffectAt asks for ILightSource, so an item that doesn't answer
    // IEffect opens nothing.
    if (!mEffects || row < 0 || FAILED(mEffects->GetCount(&count)) || static_cast<DWORD>(row) >= count ||
        FAILED(mEffects->GetItemAs(static_cast<DWORD>(row), IEffect::iid, effect.putVoid())) || !effect)
        return;
    effect->ShowView(GetHandle(), mShow);
}

void EffectsWindow::EvSize(UINT sizeType, const TSize &size)
{
    NKGrid::Latticor::EvSize(sizeType, size);
    // A width of zero leaves the columns as they are instead of collapsing the name column.
    if (size.cx != 0)
        LayOutColumns(size.cx);
}

void EffectsWindow::LayOutColumns(int width)
{
    const int average = GetFontTextMetrics(&GetGridFont()).tmAveCharWidth;
    const int type = kTypeChars * average;
    SetColumnWidth(SubSceneDataSource::kTypeColumn, type);
    // The name column takes what the others leave. With a width of 400, 6-pixel average characters
    // and a column 0 of 30, the type column gets 20 * 6 = 120 and the name 400 - 120 - 30 - 3 =
    // 247. A width of 100 would give -53, which becomes 0.
    SetColumnWidth(SubSceneDataSource::kNameColumn, std::max(0, width - type - GetColumnWidth(0) - 3));
}

EffectsWindowBase *CreateEffectsWindow(TWindow *parent, IExecutor *executor, IUnknown *scene,
                                       IKestraneDocument *show, TModule *module)
{
    return new EffectsWindow(parent, executor, scene, show, module);
}

COMPtr<IEffectClass> ChooseEffectClass(TWindow *parent, TModule *module)
{
    COMPtr<IEffectClass> chosen;
    SelectEffectTypeDialog dialog(parent, chosen, module);
    // The dialog is given chosen to fill in, so a choice made before a cancel has to be dropped
    // here.
    if (dialog.Execute() != IDOK)
        chosen.reset();
    return chosen;
}
