#pragma once
// The layer options of the plan: for each layer, in the order of the layer list, its name, whether it is
// shown and whether it is locked, in a grid of check boxes. The boxes edit copies of the two flags; only
// OK writes them into the layers, Cancel leaves every layer as it was. Not an undoable step: what is
// redrawn afterwards is the caller's.

#include "kscore/plan/model/LayeredDrawing.h"
#include "latticor/CellData.h"
#include "latticor/Latticor.h"
#include "platform/owl/TDialog.h"

#include <memory>
#include <vector>

// The layers a dialog edits, in list order; the drawing owns them.
using LayerPointerList = std::vector<LayeredDrawing::Layer *>;

// The present layers of the drawing in slot order (its layer list), to be edited in place.
LayerPointerList EditableLayerList(LayeredDrawing &drawing);

namespace LayerOptionsId {
// A hidden box that marks where the grid goes.
inline constexpr int GridPlace = 1240;
} // namespace LayerOptionsId

class LayerOptionsGrid final : public NKGrid::Latticor
{
public:
    // One row: copies of a layer's flags, written back on OK.
    struct LayerEntry
    {
        explicit LayerEntry(LayeredDrawing::Layer &of) : show(of.visible), lock(!of.unlocked), layer(&of) {}
        std::uint8_t show;
        std::uint8_t lock;
        LayeredDrawing::Layer *layer;
    };
    enum Column : int
    {
        kNameColumn = 0,
        kShowColumn = 1,
        kLockColumn = 2,
    };
    static constexpr int kNameWidthInCharacters = 40;

    LayerOptionsGrid(TWindow *parent, const LayerPointerList &layers, TModule *module = nullptr);

    // Column 0 the layer's name (read only), 1 and 2 check boxes bound to the row's show and lock copies;
    // nothing for another column or a row past the list. The cell is handed out unreferenced.
    NKGrid::CellData *GetCellData(int column, int row) override;
    const std::vector<std::unique_ptr<LayerEntry>> &Entries() const { return mEntries; }

private:
    std::vector<std::unique_ptr<LayerEntry>> mEntries;
};

// A check-box cell's value: one byte of a row, read and written as a Boolean. It shows no text.
class GridBoolData final : public NKGrid::RefCounted<NKGrid::CellBoolData>
{
public:
    explicit GridBoolData(std::uint8_t &value) : mValue(value) {}
    ORX::String GetString() override { return {}; }
    void SetValue(bool value) override { mValue = value ? 1 : 0; }
    bool GetValue() override { return mValue != 0; }

private:
    std::uint8_t &mValue;
};

class LayerOptionsDialog final : public TDialog
{
public:
    LayerOptionsDialog(TWindow *parent, const LayerPointerList &layers, TModule *module = nullptr);

    LayerOptionsGrid &GetGrid() const { return *mGrid; }
    // Ends the dialog, then writes each row's copies into its layer.
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    LayerPointerList mLayers;
    LayerOptionsGrid *mGrid;
};

// Runs the dialog modally; true when it ended with OK (the layers then hold what was ticked).
bool RunLayerOptionsDialog(TWindow *parent, const LayerPointerList &layers, TModule *module = nullptr);
