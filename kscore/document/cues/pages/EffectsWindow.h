#pragma once
// The effects list: a grid of every effect of the show (sub-scene effects, sequences and any other kind),
// one row per item of the engine's effect container, shown for one scene. Its "Show" column tells whether
// the row's effect is attached to that scene and attaches or detaches it with a click; "Name" and "Type"
// are read-only. Its menu makes new effects (a sub-scene, a sequence, or any kind through the type
// chooser), copies, deletes and renames them and opens their properties. Every undoable change the list
// makes itself is executed on the executor it was given: the show's undo history, or the change group of a
// property page. The mimic window's Effects tab and the cue's Effects page show it. GUI thread.

#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"

struct ICompositeLightSource;
struct IContainer;
struct IEffectClass;
struct IExecutor;
struct IKestraneDocument;
class SubSceneDataSource;
class TFont;

// What the list's hosts hold: its scene, its window and its fonts.
class EffectsWindowBase
{
public:
    virtual ~EffectsWindowBase() = default;
    // The scene whose attached effects the "Show" column shows (null: none, and the column is empty).
    virtual void SetScene(IUnknown *scene) = 0;
    virtual TWindow *GetWindow() = 0;
    virtual void SetTitleFont(const TFont &font, bool repaintNow) = 0;
    virtual void SetGridFont(const TFont &font, bool repaintNow) = 0;
    // Where the list's undoable changes go from now on (borrowed, see EffectsWindow).
    virtual void SetExecutor(IExecutor *executor) = 0;
};

class EffectsWindow final : public EffectsWindowBase, public NKGrid::Latticor
{
public:
    // The menu's commands.
    enum Command : UINT
    {
        kNewSubScene = 1,
        kNewSequence = 2,
        kNewChosen = 3,
        kDelete = 4,
        kRename = 5,
        kCreateCopy = 6,
        kProperties = 8,
    };
    // The Type column is this many average characters of the grid's font wide.
    static constexpr int kTypeChars = 20;

    // The executor and the show are borrowed: the executor is the show's undo history (which answers for the
    // show, so a reference would keep the show alive as long as any window of it) or a page's change group,
    // and both outlive the list.
    EffectsWindow(TWindow *parent, IExecutor *executor, IUnknown *scene, IKestraneDocument *show,
                  TModule *module = nullptr);
    ~EffectsWindow() override;

    void SetScene(IUnknown *scene) override;
    TWindow *GetWindow() override { return this; }
    void SetTitleFont(const TFont &font, bool repaintNow) override;
    void SetGridFont(const TFont &font, bool repaintNow) override;
    void SetExecutor(IExecutor *executor) override;
    IContainer *GetEffects() const { return mEffects; }
    SubSceneDataSource *GetSource() const { return mSource; }

    // Every cell is locked while the show is locked.
    NKGrid::CellState GetCellState(int column, int row) override;
    void OnRowDoubleClick(int row) override;
    void OnCellDblClick(int column, int row, const TPoint &point) override;
    void OnContextMenu(int column, int row, const TPoint &point) override;
    // A column moved by hand is part of the show.
    void OnColWidthsChanged() override;
    // The menu's command on the row (-1: none); commands that need a row do nothing without one.
    void RunCommand(UINT command, int row);

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(EffectsWindow);

private:
    // Names the new effect uniquely and adds it to the show through the executor.
    void AddEffect(IUnknown *effect);
    void DeleteEffect(int row);
    void RenameEffect(int row);
    void ShowProperties(int row);
    // The effect of the row (null: none).
    COMPtr<IUnknown> EffectAt(int row) const;
    void LayOutColumns(int width);

    SubSceneDataSource *mSource;
    // The engine's effect container, borrowed from the show.
    IContainer *mEffects;
    IKestraneDocument *mShow;
    IExecutor *mExecutor;
    TModule *mModule;
};

// A new effects list, a child of the parent; its window is created with the parent's or by the caller.
EffectsWindowBase *CreateEffectsWindow(TWindow *parent, IExecutor *executor, IUnknown *scene,
                                       IKestraneDocument *show, TModule *module = nullptr);

// Runs the effect-type chooser over the parent: the chosen class with a reference, or null when the user
// cancelled or no class was there to choose.
COMPtr<IEffectClass> ChooseEffectClass(TWindow *parent, TModule *module = nullptr);
