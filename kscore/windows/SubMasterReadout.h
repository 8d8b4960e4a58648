#pragma once
// The submasters' readout: one cell per submaster of the show in a single scrolling row, each labelled with
// the name of the scene it plays (its number counted from 1 when it plays none) and showing its fader's
// level in percent. Cells are selected with the mouse by the mimic's click rule and shown red; digits and
// "F" set the selected submasters' levels, the wheel steps them (ten percent a notch with the left Shift
// key), and the focus leaving clears the selection. A cell's menu records the submaster, makes it exclusive
// or opens the properties of its entry on the loaded page. The levels shown are a block of one byte per
// submaster that the owner refreshes from the engine. GUI thread.

#include "kscore/windows/DMXPane.h"
#include "platform/com/COMPtr.h"

#include <vector>

struct IContainer;
struct IKestraneDocument;

class SubMasterReadout : public DMXPane
{
public:
    // Menu commands of a cell.
    static constexpr UINT kRecord = 100;
    static constexpr UINT kExclusive = 101;
    static constexpr UINT kProperties = 102;

    SubMasterReadout(TWindow *parent, IKestraneDocument *show, const BYTE *first, const BYTE *end,
                     KeyDown keyDown);
    ~SubMasterReadout() override;

    // Reads every submaster's scene name again and repaints the labels.
    void RefreshNames();
    // Asks the show to record the live look into the submaster's entry of the loaded page.
    void RecordSubmaster(int index);
    // The fader of every selected submaster, in index order, goes to the level.
    void SetSelectedLevels(BYTE level);
    // Every selected fader moves by the percentage, clamped to 0 to 100 percent.
    void AdjustSelectedLevels(int deltaPercent);
    bool IsCellSelected(int index) const { return IsSelected(index); }
    int GetSubmasterCount() const { return static_cast<int>(mNames.size()); }

    ORX::String CellLabel(int index) const override;

    void EvChar(UINT key, UINT repeat, UINT flags);
    void EvMouseWheel(UINT keys, int delta, const TPoint &point);
    void EvKillFocus(HWND next);
    void EvContextMenu(HWND window, const TPoint &screenPoint);
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvMouseMove(UINT keys, const TPoint &point);

    DECLARE_RESPONSE_TABLE(SubMasterReadout);

protected:
    TColor GetCellBackColor(int index) override;

private:
    template <typename Change> void ForEachSelectedFader(Change change);

    COMPtr<IKestraneDocument> mShow;
    COMPtr<IContainer> mSubmasters;
    std::vector<ORX::String> mNames;
};
