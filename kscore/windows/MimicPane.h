#pragma once
// The "Intensity" page of the mimic window: one tile per channel, 512 in all, in rows that follow the
// window's width. A tile shows the channel's number (blue while the mimic controls the channel), its name
// when the tile is tall enough, and its intensity as a number, a percent text or "FL" over a level bar;
// selected tiles are pink. The selection and the levels belong to the channel mimic: a click selects
// through the click rule, keys and the wheel change the selected levels, and the pane only repaints.
//
// Levels come from a scene-data block the window keeps filled from what the show publishes; a level
// update compares each visible tile's level (its top byte) with the one last shown and marks only the
// level lines that changed for the paint. The tooltip describes the fixtures of the channel under the
// mouse; a right click on a tile opens the channel's menu through the hook the window sets. A fixture type
// dragged onto a tile adds one fixture of that type to the show, patched from that tile's channel on.
// GUI thread.

#include "kscore/windows/MimicGrid.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/GdiObjects.h"

#include <functional>

struct IChannelMap;
struct IFixtureClass;
struct IChannelMimic;
struct IKestraneDocument;
class SceneData;
class TDC;

class MimicPane : public MimicGrid
{
public:
    static constexpr int kTileCount = 512;
    // The intensity attribute type: the tiles select and show intensities only.
    static constexpr DWORD kIntensity = 1;

    // dmxMode is the window's value mode (false: percent), read at every paint and wheel turn.
    MimicPane(TWindow *parent, IKestraneDocument *show, IChannelMimic *mimic, const bool &dmxMode);
    MimicPane(TWindow *parent, IKestraneDocument *show, IChannelMimic *mimic, const bool &dmxMode,
              KeyDown keyDown);
    ~MimicPane() override;

    // The mimic's selection changed over channels first..end (exclusive) and those types.
    void OnSelectionChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType);
    void RefreshAll() { InvalidateVisibleCells(); }
    // Marks the level lines of the visible tiles whose level changed since the last update (all of them
    // after MarkAllLevelsDirty) for the next paint; answers how many it marked. Nothing without levels.
    int UpdateLevels();
    void MarkAllLevelsDirty() { mRepaintAll = true; }
    // The width rounded down to whole tiles, plus a vertical scroll bar.
    int GetPreferredWidth(int width) const;
    // The block whose intensities the tiles show (not owned; null: none).
    void SetSceneData(const SceneData *levels);
    void SetIntensityBars(bool shown);
    bool IntensityBarsShown() const { return mIntensityBars; }
    bool NameLineShown() const { return mNameLineShown; }
    // The level line of the tile in client coordinates; empty when the tile is not in view.
    TRect LevelLineRect(int index) const;
    // The number line of the tile likewise.
    TRect NumberLineRect(int index) const;
    // The text drawn for an intensity value of the width code (kImpl8, kImpl16, kImpl32).
    static ORX::String LevelTextOf(DWORD value, DWORD widthCode, bool dmx);
    // The value's top byte, which the level bar and the change test use.
    static BYTE TopByteOf(DWORD value, DWORD widthCode);

    // Opens the menu of a channel at a screen point; the pane calls it for a right click on a tile.
    using ChannelMenu = std::function<void(DWORD channel, const TPoint &screenPoint)>;
    void SetChannelMenu(ChannelMenu menu) { mChannelMenu = std::move(menu); }

    void EvPaint();
    bool EvEraseBkgnd(TDC &dc);
    void EvChar(UINT key, UINT repeat, UINT flags);
    void EvMouseWheel(UINT keys, int delta, const TPoint &point);
    void EvContextMenu(HWND window, const TPoint &screenPoint);
    // A fixture type dropped at the screen point: one fixture of it from the channel of the tile there;
    // false (nothing added) beside the tiles.
    bool DropFixtureType(IFixtureClass *type, const TPoint &screenPoint);

    DECLARE_RESPONSE_TABLE(MimicPane);

protected:
    bool IsSelected(int index) const override;
    void ClearSelection() override;
    void SetSelected(int first, int end, bool select) override;
    // The show's description of the channel's fixtures; none past the last channel.
    bool GetCellTooltip(int column, int row, ORX::String &text) override;
    void OnBorderDblClick() override;
    void OnCellSizeChanged() override;
    int SelectableCount() const override;
    void SetupWindow() override;

private:
    class DropTarget;
    struct Line
    {
        int top = 0;
        int height = 0;
    };
    // The top-left corner of the tile in client coordinates; false when it is not in view.
    bool TileOrigin(int index, TPoint &origin) const;
    TRect LineRect(const TPoint &origin, const Line &line) const;
    int ChannelCount() const;
    // Whether the channel has an intensity in the levels; its value and width code when it has.
    bool IntensityOf(const SceneData &levels, int channel, DWORD &value, DWORD &widthCode) const;
    void DrawLevel(TDC &dc, TRect rect, DWORD value, DWORD widthCode) const;

    COMPtr<IKestraneDocument> mShow;
    IChannelMap *mMap;
    COMPtr<IChannelMimic> mMimic;
    const bool &mDmxMode;
    const SceneData *mLevels = nullptr;
    // The levels as last marked for painting, per channel: the top byte of the intensity.
    BYTE mShownTop[kTileCount] = {};
    bool mRepaintAll = true;
    bool mNameLineShown = false;
    bool mIntensityBars = true;
    TFont mFont;
    int mFontHeight = 0;
    Line mLineA;
    Line mLineB;
    Line mLineC;
    ChannelMenu mChannelMenu;
    // Takes fixture types dragged over the pane while its window exists.
    COMPtr<DropTarget> mDropTarget;
};
