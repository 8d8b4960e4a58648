#pragma once
// The cue list the operator works in: one grid row per cue of the show in list order (number, type,
// warning icons, fade type, the ten fade and wait times of which four are shown at start, name, prompt,
// notes, power). Names, prompts and notes are typed straight into the cue; times go through the cue's
// time adjusters as undoable steps (the cue data source does both). The loaded cue's row is light cyan;
// at protection level 2 every cell is locked. The Insert and Delete keys and the row menu change the
// list only through the show's undoable, protection-guarded operations. GUI thread only.

#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TPopupMenu.h"

#include <array>
#include <vector>

struct ICue;
struct ICueClass;
struct ICueManager;
struct IContainer;
struct IDocument;
struct IKestraneDocument;
struct ISceneCue;
class CueDataSource;

// Told after every change of the cue list's selection: the row of the one selected cue, -1 when none
// or several are selected.
class CueWindowObserver
{
public:
    virtual void OnCueSelected(int row) = 0;

protected:
    ~CueWindowObserver() = default;
};

class CueWindow : public NKGrid::Latticor
{
public:
    // The row menu's commands; an insert item of cue class k is kInsertClass + k.
    enum Command : UINT
    {
        kDelete = 1,
        kGoto = 2,
        kLoad = 3,
        kCutTo = 4,
        kProperties = 5,
        kCopyAttributesToNext = 6,
        kCopyAttributesToPrevious = 7,
        kCopy = 8,
        kCopyToPalette = 9,
        kPaste = 10,
        kReRecord = 11,
        kUpdate = 12,
        kInsertCopy = 13,
        kCueTools = 14,
        kInsertClass = 15,
    };
    // The times, in display order: up fade and wait, down fade and wait, colour, beam, focus.
    static constexpr std::array<int, 10> kTimeColumns = {
        static_cast<int>(0x80118019u), static_cast<int>(0x8011801Au), static_cast<int>(0x8011801Bu),
        static_cast<int>(0x8011801Cu), static_cast<int>(0x8011801Du), static_cast<int>(0x8011801Eu),
        static_cast<int>(0x8011801Fu), static_cast<int>(0x80118020u), static_cast<int>(0x80118021u),
        static_cast<int>(0x80118022u)};
    // The warning icons' size in pixels.
    static constexpr int kIconSize = 16;

    // The cue classes are the creator's (borrowed; element 0 the default class); the observer may be null.
    CueWindow(IKestraneDocument *show, TModule *module, TWindow *parent, CueWindowObserver *observer,
              const std::vector<COMPtr<ICueClass>> *cueClasses);
    ~CueWindow() override;

    // The anchor row's cue as a scene cue, borrowed (the list keeps it); null for none.
    ISceneCue *GetSelectedSceneCue();
    // The whole scene of the cue onto the show's clipboard.
    void CopySceneCueToClipboard(ISceneCue *cue);
    // The show's clipboard holds an item that pastes into cue scenes.
    bool CanPaste();
    // The clipboard's item into the scenes of every selected cue, one "Paste" step.
    void PasteToSelectedCues();
    // The loaded cue changed: scrolls to it when following it and repaints the old and new marked rows.
    void OnCurrentCueChanged();
    int GetMarkedRow() const { return mMarkedRow; }
    // The row menu as it is offered for the row (-1: below the last row).
    TPopupMenu BuildCueMenu(int row);
    // Runs one of the row menu's commands for the row.
    void RunCueCommand(UINT command, int row);

    CueDataSource *GetCueSource() const { return mSource; }
    // The icons of the warning bits 1, 2 and 4, in that order.
    const std::array<TBitmap, 3> &Icons() const { return mIcons; }

    // Scrolls each newly loaded cue into view.
    bool followLoadedCue = false;

    NKGrid::CellState GetCellState(int column, int row) override;
    TColor GetBackgroundColor(TColor colour, int column, int row, bool selected, bool highlighted) override;
    void OnRowDoubleClick(int row) override;
    void OnContextMenu(int column, int row, const TPoint &point) override;
    void OnRowSelectionChanged() override;
    void OnKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;
    void OnColWidthsChanged() override;
    void OnPaintCell(TDC &dc, int column, int row, TRect &rect, bool selected, bool highlighted) override;
    void GetRowLabel(int row, std::ostream &label) override;

protected:
    void SetupWindow() override;

private:
    bool isProtected();
    int cueCount();
    std::vector<LONG> selectedPositions();
    COMPtr<ISceneCue> sceneCueAt(int row);
    // The multi-cue sheet over the scene cues of the selected rows.
    void showScenesProperties();

    COMPtr<IKestraneDocument> mShow;
    COMPtr<IDocument> mDocument;
    COMPtr<IContainer> mCues;
    COMPtr<ICueManager> mCueManager;
    CueWindowObserver *mObserver;
    const std::vector<COMPtr<ICueClass>> *mCueClasses;
    // The grid holds the source's counted reference.
    CueDataSource *mSource = nullptr;
    int mMarkedRow = -1;
    std::array<TBitmap, 3> mIcons;
};
