#pragma once
// The "Preferences" sheet of a drawing control: the "Grid" page (the grid shown as lines or dots, its
// spacing, the snap grid and its spacing, the origin's cross and the page boundaries) and the "Scale"
// page (the plot scale, one of the fixed scales or a custom 1:N). The grid is edited on a copy that is
// handed back to the view however the sheet ends, so Cancel leaves the grid as it was; OK sets the
// drawing's plot scale. Neither is an undoable step.

#include "kscore/plan/DrawingGrid.h"
#include "kscore/plan/model/DrawingGeometry.h"
#include "platform/owl/TPropertySheet.h"

#include <array>

class DrawingControl;
class Drawing;
class TCheckBox;
class TEdit;
class TRadioButton;

namespace DrawingPreferencesId {
inline constexpr int ShowGrid = 1194;
inline constexpr int DotGrid = 1195;
inline constexpr int Lines = 1196;
inline constexpr int DrawOrigin = 1199;
inline constexpr int DrawPages = 1200;
inline constexpr int VisibleX = 103;
inline constexpr int VisibleY = 106;
inline constexpr int SnapOn = 1193;
inline constexpr int SnapX = 1197;
inline constexpr int SnapY = 1198;
inline constexpr int CustomScale = 1227;
inline constexpr int ScaleValue = 103;
} // namespace DrawingPreferencesId

class GridPage final : public TPropertyPage
{
public:
    // Spacings are held to 0.001 to 100 m.
    static constexpr double kMinSpacing = 0.001;
    static constexpr double kMaxSpacing = 100.0;

    GridPage(TPropertySheet *sheet, DrawingGrid &grid, TModule *module = nullptr);
    int Apply() override;

protected:
    void SetupWindow() override;

private:
    DrawingGrid &mGrid;
    TCheckBox *mShowGrid;
    TRadioButton *mDots;
    TRadioButton *mLines;
    TCheckBox *mOrigin;
    TCheckBox *mPages;
    TEdit *mVisibleX;
    TEdit *mVisibleY;
    TCheckBox *mSnapOn;
    TEdit *mSnapX;
    TEdit *mSnapY;
};

class ScalePage final : public TPropertyPage
{
public:
    static constexpr double kMinCustom = 0.01;
    static constexpr double kMaxCustom = 500.0;
    // The buttons in order, with their scale kinds.
    static constexpr std::array<std::pair<int, DWORD>, 11> kButtons{{{1223, 1},
                                                                     {1224, 2},
                                                                     {1225, 3},
                                                                     {1226, 4},
                                                                     {1228, 5},
                                                                     {1229, 6},
                                                                     {1230, 7},
                                                                     {1231, 8},
                                                                     {1232, 9},
                                                                     {1233, 10},
                                                                     {1227, 0}}};

    ScalePage(TPropertySheet *sheet, Drawing &drawing, TModule *module = nullptr);
    int Apply() override;

protected:
    void SetupWindow() override;

private:
    Drawing &mDrawing;
    std::array<TRadioButton *, 11> mButtons{};
    TEdit *mValue;
};

// Runs the sheet for the control's view and drawing; answers the sheet's end (IDOK or IDCANCEL).
int ShowDrawingPreferences(TWindow *parent, DrawingControl &control, TModule *module = nullptr);
