#pragma once
// "Moving Light Calibration", the list: every light of the show whose fixture type has both a pan and a
// tilt, in the order of the show's lights, each row with its type, its channel name and a "Calibrate..."
// button that opens the single-light dialog (CalibrateMover) on a working copy of the light's four points.
// Nothing reaches the show until OK, which writes every listed light's points (changed or not) as one
// undoable "Calibrate Moving Lights"; Cancel drops every change made in the dialogs. "Calibrate All" runs
// the single-light dialog for every row in turn, until one is cancelled. "Setup Reference" edits three
// reference distances that start at 0 on every opening and are kept nowhere.

#include "kscore/dialogs/CalibrateMoversAction.h"
#include "latticor/Latticor.h"
#include "platform/owl/TDialog.h"

#include <array>
#include <vector>

struct IKestraneDocument;
class SetupMovers;

namespace SetupMoversId {
inline constexpr int GridPlace = 1105;
inline constexpr int SetupReference = 102;
inline constexpr int CalibrateAll = 1109;
} // namespace SetupMoversId

// One row: the light and the working copy of its points.
struct MLEntry
{
    COMPtr<IFixtureComp> light;
    CalibrationData calibration;
};

class SetupMoversGrid : public NKGrid::Latticor
{
public:
    enum Column
    {
        kType = 1,
        kName = 2,
        kSetup = 3,
    };
    static constexpr const char *kButtonText = "Calibrate...";

    SetupMoversGrid(SetupMovers &dialog, std::vector<MLEntry> &entries, TModule *module);

    NKGrid::CellData *GetCellData(int column, int row) override;
    // A click on a row's button calibrates that row's light.
    void OnControlNotify(int notifyCode, int column, int row) override;
    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(SetupMoversGrid);

private:
    SetupMovers &mDialog;
    std::vector<MLEntry> &mEntries;
};

class SetupMovers : public TDialog
{
public:
    SetupMovers(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);

    std::vector<MLEntry> &Entries() { return mEntries; }
    SetupMoversGrid &Grid() { return *mGrid; }
    const std::array<double, 3> &Reference() const { return mReference; }

    // Runs the single-light dialog on the row's working copy; answers its result (IDCANCEL for no row).
    int Calibrate(int row);

    void CmOk() override;
    void CmSetupReference();
    void CmCalibrateAll();

    DECLARE_RESPONSE_TABLE(SetupMovers);

protected:
    void SetupWindow() override;

private:
    IKestraneDocument *mDocument;
    std::array<double, 3> mReference{};
    std::vector<MLEntry> mEntries;
    SetupMoversGrid *mGrid;
};

int RunSetupMovers(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
