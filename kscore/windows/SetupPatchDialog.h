#pragma once
// The patch dialog ("Setup Patch "): the lights of the show's channels in a grid (channel, name, gel,
// dimmer) beside a map of the 512 dimmers of one output universe, chosen by tabs "1" to "8", showing the
// live output levels and colouring the current dimmer (pink), the dimmers of the selected row's light
// (green) and those any row takes (grey). Between them, buttons move the current dimmer ("Next", "Prev",
// wrapping round the output), patch it to the selected row ("<< Patch", or a double click on the map),
// and bring dimmers up or down on the live output to find a lamp ("On", "Off", "Rem Dim"). A dimmer typed
// into a row that names no dimmer is refused with a message and the row keeps its own. Edits stay in
// the dialog until "Apply" or "OK", which hand every changed row to the show as one undoable "Modify
// Patch"; "Cancel" drops them. The map's levels are read every 20 ms while the dialog is open. GUI thread.

#include "kscore/windows/DMXPaneCustomizer.h"
#include "kscore/windows/DMXWnd.h"
#include "kscore/windows/PatchDataSource.h"
#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TTabControl.h"

#include <array>
#include <vector>

struct IKestraneDocument;
class SetupPatchDialog;

namespace PatchDialogId {
inline constexpr int Clear = 102;
inline constexpr int Default = 1118;
inline constexpr int GridPlace = 1119;
inline constexpr int Apply = 1121;
inline constexpr int Patch = 1126;
inline constexpr int MapPlace = 1245;
inline constexpr int Next = 1246;
inline constexpr int Prev = 1247;
inline constexpr int On = 1260;
inline constexpr int Off = 1261;
inline constexpr int RemDimNext = 1262;
inline constexpr int RemDimPrev = 1263;
inline constexpr int RemDim = 1264;
inline constexpr int Tabs = 100;
} // namespace PatchDialogId

// The grid of the rows; its selection decides which row the map patches and marks.
class PatchGrid : public NKGrid::Latticor
{
public:
    PatchGrid(SetupPatchDialog &dialog, TModule *module);
    void OnRowSelectionChanged() override;

private:
    SetupPatchDialog &mDialog;
};

// The map of one universe's dimmers.
class PatchDimmerWindow : public DMXWnd, public DMXPaneCustomizer
{
public:
    static constexpr TColor kCurrentColour{BYTE(255), BYTE(200), BYTE(200)};
    static constexpr TColor kRowColour{BYTE(200), BYTE(255), BYTE(200)};
    static constexpr TColor kUsedColour{BYTE(200), BYTE(200), BYTE(200)};

    PatchDimmerWindow(SetupPatchDialog &dialog, TModule *module);

    LONG GetCurrentDimmer() const { return mCurrent; }
    void SetCurrentDimmer(LONG dimmer);
    int GetUniverse() const { return mUniverse; }
    void SetUniverse(int universe) { mUniverse = universe; }
    std::vector<bool> &RowMarks() { return mRowMarks; }
    std::vector<bool> &UsedMarks() { return mUsedMarks; }
    // Repaints the dimmer's cell when it is in the shown universe.
    void RepaintDimmer(LONG dimmer);

    TColor GetTextColor(int index) override;
    TColor GetBackColor(int index) override;
    void OnCellDoubleClick(int index) override;
    void OnCellClick(int index) override;

private:
    LONG DimmerOf(int index) const;

    SetupPatchDialog &mDialog;
    LONG mCurrent = -1;
    int mUniverse = 0;
    std::vector<bool> mRowMarks;
    std::vector<bool> mUsedMarks;
};

class SetupPatchDialog : public TDialog
{
public:
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 20;
    static constexpr int kUniverseSize = 512;

    SetupPatchDialog(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
    ~SetupPatchDialog() override;

    PatchDataSource &Rows() { return mSource; }
    PatchGrid &Grid() { return *mGrid; }
    PatchDimmerWindow &Map() { return *mMap; }
    TTabControl &Tabs() { return *mTabs; }
    // Whether the 20 ms refresh of the map runs.
    bool IsRefreshing() const { return mRefreshing; }
    int GetUniverse() const { return mUniverse; }

    void SelectUniverse(int universe);
    // The selected row takes the dimmer; nothing without a selected row.
    void AssignDimmer(LONG dimmer);
    void UpdateRowMarks();
    void UpdateUsedMarks();
    // Takes the engine's output into the map and repaints the cells that changed.
    void RefreshLevels();

    void CmOk() override;
    void CmClear();
    void CmDefault();
    void CmApply();
    void CmPatch();
    void CmNext();
    void CmPrev();
    void CmOn();
    void CmOff();
    void CmRemDim();
    void CmRemDimNext();
    void CmRemDimPrev();
    void EvTimer(UINT_PTR id);
    void EvSize(UINT sizeType, const TSize &size);
    void EvDestroy();
    void TabChanged(NMHDR &header);

    DECLARE_RESPONSE_TABLE(SetupPatchDialog);

protected:
    void SetupWindow() override;

private:
    void Layout();
    // Ends an edit of a row without storing it, and hears no more typed dimmers.
    void StopEditing();
    void ModifyPatch();
    // Fades the dimmers to the levels on the live output; the patch is not touched.
    void RequestLevels(const std::vector<std::pair<DWORD, BYTE>> &levels);

    COMPtr<IKestraneDocument> mShow;
    PatchDataSource mSource;
    std::array<BYTE, 8 * kUniverseSize> mOutput{};
    PatchGrid *mGrid;
    PatchDimmerWindow *mMap;
    TTabControl *mTabs;
    int mUniverse = 0;
    DWORD mDimmerCount;
    bool mRefreshing = false;
};

// Runs the patch dialog for the show over the parent.
void RunSetupPatchDialog(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
