/*
 * Builds the two preference pages from dialog tables, fills their controls from the current
 * settings and writes them back on Apply. The grid page works on a DrawingGrid that
 * ShowDrawingPreferences owns and passes to the view after the sheet closes, while the scale page
 * sets the scale on the drawing directly. Typed numbers go through Limited on the way in and Shown
 * on the way out.
 */
#include "kscore/plan/DrawingPreferences.h"

#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/DrawingView.h"
#include "kscore/plan/model/Drawing.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
namespace id = DrawingPreferencesId;

// Each row gives control class, id, caption, place, size and style. Labels and frames carry -1
// because no code looks them up. WS_GROUP on "Dot Grid" starts the radio group that "Lines"
// belongs to, so checking one clears the other.
const DialogItem kGridItems[] = {
    {"button", id::ShowGrid, "Show Grid", 7, 7, 80, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", id::DotGrid, "Dot Grid", 17, 20, 70, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {"button", id::Lines, "Lines", 17, 32, 70, 10, BS_AUTORADIOBUTTON},
    {"button", id::DrawOrigin, "Draw Origin", 7, 47, 100, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", id::DrawPages, "Draw Page Boundaries", 7, 59, 100, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", -1, "Visible Grid:", 120, 7, 100, 40, BS_GROUPBOX},
    {"static", -1, "X:", 126, 19, 12, 10, SS_LEFT},
    {"edit", id::VisibleX, "", 140, 17, 60, 12, WS_TABSTOP | WS_BORDER},
    {"static", -1, "Y:", 126, 32, 12, 10, SS_LEFT},
    {"edit", id::VisibleY, "", 140, 30, 60, 12, WS_TABSTOP | WS_BORDER},
    {"button", id::SnapOn, "Snap Grid On", 7, 75, 100, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", -1, "Snap Grid:", 120, 55, 100, 40, BS_GROUPBOX},
    {"static", -1, "X:", 126, 67, 12, 10, SS_LEFT},
    {"edit", id::SnapX, "", 140, 65, 60, 12, WS_TABSTOP | WS_BORDER},
    {"static", -1, "Y:", 126, 80, 12, 10, SS_LEFT},
    {"edit", id::SnapY, "", 140, 78, 60, 12, WS_TABSTOP | WS_BORDER},
};
const DialogResource kGridPage{"Grid", 0, 0, 230, 110, WS_CHILD, 8, kGridItems};

// WS_GROUP on the first button alone makes all eleven one radio group. The ids do not run evenly
// with the scales, since 1227 is the custom button, so ScalePage::kButtons pairs each id with its
// kind; a button added here needs an entry there.
const DialogItem kScaleItems[] = {
    {"button", 1223, "1:1", 7, 7, 50, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {"button", 1224, "1:2", 7, 19, 50, 10, BS_AUTORADIOBUTTON},
    {"button", 1225, "1:4", 7, 31, 50, 10, BS_AUTORADIOBUTTON},
    {"button", 1226, "1:5", 7, 43, 50, 10, BS_AUTORADIOBUTTON},
    {"button", 1228, "1:10", 7, 55, 50, 10, BS_AUTORADIOBUTTON},
    {"button", 1229, "1:25", 67, 7, 50, 10, BS_AUTORADIOBUTTON},
    {"button", 1230, "1:50", 67, 19, 50, 10, BS_AUTORADIOBUTTON},
    {"button", 1231, "1:100", 67, 31, 50, 10, BS_AUTORADIOBUTTON},
    {"button", 1232, "1:200", 67, 43, 50, 10, BS_AUTORADIOBUTTON},
    {"button", 1233, "1:500", 67, 55, 50, 10, BS_AUTORADIOBUTTON},
    {"button", id::CustomScale, "Custom Scale", 127, 7, 70, 10, BS_AUTORADIOBUTTON},
    {"static", -1, "Scale:", 127, 21, 25, 10, SS_LEFT},
    {"edit", id::ScaleValue, "", 155, 19, 50, 12, WS_TABSTOP | WS_BORDER},
};
const DialogResource kScalePage{"Print Scale", 0, 0, 230, 110, WS_CHILD, 8, kScaleItems};

// Three decimals are enough to show the smallest spacing, 0.001.
ORX::String Shown(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The typed number held to the range; the old value for text that is no number.
double Limited(const ORX::String &text, double old, double low, double high)
{
    const std::string typed = text.Trimmed().narrow();
    char *end = nullptr;
    const double value = std::strtod(typed.c_str(), &end);
    // The whole trimmed text must be a number: "2 m" leaves " m" unread and keeps the old value.
    // Empty text needs its own test, because there strtod stops at the start, which is also the
    // end.
    if (typed.empty() || end != typed.c_str() + typed.size())
        return old;
    // For a grid spacing, 0 becomes 0.001 and 250 becomes 100.
    return std::clamp(value, low, high);
}

UINT Checked(bool on)
{
    return on ? BST_CHECKED : BST_UNCHECKED;
}
} // namespace

// The page keeps a reference to the caller's grid, which must outlive it. The ids tie the control
// objects to the rows of kGridItems.
GridPage::GridPage(TPropertySheet *sheet, DrawingGrid &grid, TModule *module)
    : TPropertyPage(sheet, kGridPage, "Grid", module), mGrid(grid),
      mShowGrid(new TCheckBox(this, id::ShowGrid)), mDots(new TRadioButton(this, id::DotGrid)),
      mLines(new TRadioButton(this, id::Lines)), mOrigin(new TCheckBox(this, id::DrawOrigin)),
      mPages(new TCheckBox(this, id::DrawPages)), mVisibleX(new TEdit(this, id::VisibleX)),
      mVisibleY(new TEdit(this, id::VisibleY)), mSnapOn(new TCheckBox(this, id::SnapOn)),
      mSnapX(new TEdit(this, id::SnapX)), mSnapY(new TEdit(this, id::SnapY))
{
}

void GridPage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    mShowGrid->SetCheck(Checked(mGrid.showGrid));
    mLines->SetCheck(Checked(mGrid.gridStyle == 1));
    // Any style but 1 shows as dots, so one of the two buttons is checked whatever the value;
    // Apply then writes 0 for dots.
    mDots->SetCheck(Checked(mGrid.gridStyle != 1));
    mOrigin->SetCheck(Checked(mGrid.showOrigin));
    mPages->SetCheck(Checked(mGrid.showPages));
    mSnapOn->SetCheck(Checked(mGrid.snapToGrid));
    mVisibleX->SetText(Shown(mGrid.visibleSpacing));
    mVisibleY->SetText(Shown(mGrid.visibleSpacing));
    mSnapX->SetText(Shown(mGrid.snapSpacing));
    mSnapY->SetText(Shown(mGrid.snapSpacing));
}

// Writes to the caller's grid, not to the view. A spacing that cannot be read keeps its former
// value instead of stopping the sheet.
int GridPage::Apply()
{
    mGrid.showGrid = mShowGrid->GetCheck() == BST_CHECKED;
    mGrid.gridStyle = mLines->GetCheck() == BST_CHECKED ? 1 : 0;
    mGrid.showOrigin = mOrigin->GetCheck() == BST_CHECKED;
    mGrid.showPages = mPages->GetCheck() == BST_CHECKED;
    mGrid.snapToGrid = mSnapOn->GetCheck() == BST_CHECKED;
    // One spacing each way: the X fields count.
    mGrid.visibleSpacing = Limited(mVisibleX->GetText(), mGrid.visibleSpacing, kMinSpacing, kMaxSpacing);
    mGrid.snapSpacing = Limited(mSnapX->GetText(), mGrid.snapSpacing, kMinSpacing, kMaxSpacing);
    return PSNRET_NOERROR;
}

ScalePage::ScalePage(TPropertySheet *sheet, Drawing &drawing, TModule *module)
    : TPropertyPage(sheet, kScalePage, "Scale", module), mDrawing(drawing),
      mValue(new TEdit(this, id::ScaleValue))
{
    // mButtons runs parallel to kButtons: the same index gives the button object, its id and its
    // kind.
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        mButtons[i] = new TRadioButton(this, kButtons[i].first);
}

void ScalePage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    const DrawingScale scale = mDrawing.GetScale();
    // A scale kind missing from the table falls back to index 0, the 1:1 button.
    std::size_t checked = 0;
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        if (kButtons[i].second == scale.kind)
            checked = i;
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        mButtons[i]->SetCheck(Checked(i == checked));
    // The number is shown for fixed scales too, though Apply reads the field for the custom scale
    // only.
    mValue->SetText(Shown(scale.value));
}

int ScalePage::Apply()
{
    // Kind 1, the 1:1 scale, holds if no button is checked.
    DWORD kind = 1;
    for (std::size_t i = 0; i < kButtons.size(); ++i)
    {
        if (mButtons[i]->GetCheck() == BST_CHECKED)
        {
            kind = kButtons[i].second;
            break;
        }
    }
    const DrawingScale old = mDrawing.GetScale();
    // Kind 0 is the custom scale, its number held to 0.01 to 500, so 750 typed becomes 500. For
    // the "1:50" button, id 1230, the kind is 7 and the typed number plays no part.
    mDrawing.SetScale(
        kind == 0 ? DrawingScale::OfValue(Limited(mValue->GetText(), old.value, kMinCustom, kMaxCustom))
                  : DrawingScale::OfKind(kind));
    return PSNRET_NOERROR;
}

// Without a view or a drawing no sheet opens and the answer is IDCANCEL.
int ShowDrawingPreferences(TWindow *parent, DrawingControl &control, TModule *module)
{
    DrawingView *view = control.GetView();
    Drawing *drawing = control.GetDrawing();
    if (!view || !drawing)
        return IDCANCEL;
    // This local copy must live through Execute, because the grid page writes into it. If the
    // page's Apply has not run, the view gets back the values it gave.
    DrawingGrid grid = view->GetGrid();
    TPropertySheet sheet(parent, "Preferences", 0, false, PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP, module);
    new GridPage(&sheet, grid, module);
    new ScalePage(&sheet, *drawing, module);
    const int result = sheet.Execute();
    view->SetGridSettings(grid);
    return result;
}
