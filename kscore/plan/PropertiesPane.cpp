/*
 * Shows the first selected item's properties as child controls and turns edits into actions on the
 * whole selection. Rebuild fills mRows, mControls and mShown in step, so one index serves all
 * three and also gives the control id. Drawing notifications lead either to a full rebuild, when
 * the selection changes, or to a refresh of the values that differ. Edits arrive in EvCommand and
 * go through Apply to the control's Execute.
 */
#include "kscore/plan/PropertiesPane.h"

#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/PointDialog.h"
#include "kscore/plan/model/Drawing.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TStatic.h"

#include <cstdio>

namespace {
ORX::String Metres(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}
} // namespace

PropertiesPane::PropertiesPane(TWindow *parent, DrawingControl &control)
    : TWindow(parent, "Properties"), mControl(control), mDrawing(control.GetDrawing())
{
    if (mDrawing)
        mDrawing->AddDrawingObserver(this);
}

PropertiesPane::~PropertiesPane()
{
    // Without this the drawing would go on notifying a destroyed pane, so the drawing must also
    // outlive the pane.
    if (mDrawing)
        mDrawing->RemoveDrawingObserver(this);
}

void PropertiesPane::SetupWindow()
{
    TWindow::SetupWindow();
    Rebuild();
}

TWindow *PropertiesPane::RowControl(std::size_t index) const
{
    // The pointer is good until the next Rebuild, which deletes the controls.
    return index < mControls.size() ? mControls[index] : nullptr;
}

void PropertiesPane::OnSelectionChanged()
{
    // Child controls need the pane's own window; a selection made earlier is picked up by
    // SetupWindow.
    if (IsCreated())
        Rebuild();
}

void PropertiesPane::Rebuild()
{
    // The windows are deleted before the lists are cleared, as the lists hold the pointers used to
    // reach them.
    for (TWindow *window : mControls)
        delete window;
    for (TStatic *label : mLabels)
        delete label;
    for (TStatic *heading : mHeadings)
        delete heading;
    mControls.clear();
    mLabels.clear();
    mHeadings.clear();
    mRows.clear();
    mShown.clear();
    const DrawingItemContainer selection = mDrawing ? mDrawing->GetSelection() : DrawingItemContainer{};
    if (selection.empty())
        return;
    const DrawingItem &first = *selection.front().get();
    mRows = PropertiesOf(first);
    // A client width of 200 leaves 120 for a field; a narrow pane stops at 60 and lets the field
    // run past its edge.
    const int width = std::max(GetClientRect().Width() - kLabelWidth - 10, 60);
    const TFont headingFont(ORX::String(), 0, FW_BOLD);
    // Starts one row too high because the loop steps down first: -18 + 22 puts the first line at
    // 4, and a heading there pushes its row to 26.
    int y = 4 - kRowHeight;
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        y += kRowHeight;
        // Compares with the row before, so the rows of a group must be adjacent or its heading
        // appears twice.
        if (mRows[i].group && (i == 0 || mRows[i - 1].group != mRows[i].group))
        {
            auto *heading =
                new TStatic(this, -1, *mRows[i].group, 4, y + 3, kLabelWidth + 6 + width, kRowHeight - 6);
            heading->Create();
            heading->SetWindowFont(headingFont);
            mHeadings.push_back(heading);
            y += kRowHeight;
        }
        const int id = kFirstRowId + static_cast<int>(i);
        const double value = GetItemProperty(first, mRows[i].id).value_or(0.0);
        mShown.push_back(value);
        auto *label = new TStatic(this, -1, mRows[i].name, 10, y + 3, kLabelWidth - 6, kRowHeight - 6);
        label->Create();
        mLabels.push_back(label);
        if (mRows[i].kind == ItemProperty::kFlag)
        {
            auto *box = new TCheckBox(this, id, {}, kLabelWidth + 6, y, 20, kRowHeight - 4);
            box->Create();
            box->SetCheck(value != 0.0 ? BST_CHECKED : BST_UNCHECKED);
            mControls.push_back(box);
        }
        else
        {
            auto *edit = new TEdit(this, id, Metres(value), kLabelWidth + 6, y, width, kRowHeight - 4);
            edit->Create();
            mControls.push_back(edit);
        }
    }
}

void PropertiesPane::ShowValues()
{
    if (!IsCreated() || !mDrawing || mRows.empty())
        return;
    const DrawingItemContainer selection = mDrawing->GetSelection();
    if (selection.empty())
        return;
    for (std::size_t i = 0; i < mRows.size() && i < mControls.size(); ++i)
    {
        const std::optional<double> value = GetItemProperty(*selection.front().get(), mRows[i].id);
        // Unchanged values are skipped, so a redraw while the user types does not overwrite a
        // half-typed number.
        if (!value || *value == mShown[i])
            continue;
        mShown[i] = *value;
        // The kind decides which class Rebuild created, so the casts here and in EvCommand must
        // follow the same test.
        if (mRows[i].kind == ItemProperty::kFlag)
            static_cast<TCheckBox *>(mControls[i])->SetCheck(*value != 0.0 ? BST_CHECKED : BST_UNCHECKED);
        else
            static_cast<TEdit *>(mControls[i])->SetText(Metres(*value));
    }
}

LRESULT PropertiesPane::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    // Id 302 is row 2. An id below 300 wraps to a huge number, which the next test turns away.
    const std::size_t row = id - kFirstRowId;
    if (id < static_cast<UINT>(kFirstRowId) || row >= mRows.size())
        return TWindow::EvCommand(id, hWndCtl, notifyCode);
    if (mRows[row].kind == ItemProperty::kFlag && notifyCode == BN_CLICKED)
    {
        Apply(row, static_cast<TCheckBox *>(mControls[row])->GetCheck() == BST_CHECKED ? 1.0 : 0.0);
        return 0;
    }
    if (mRows[row].kind == ItemProperty::kMetres && notifyCode == EN_KILLFOCUS)
    {
        double value = 0.0;
        // Text that ParsePointValue refuses, such as "12m" or 150, runs no action and stays in the
        // field.
        if (ParsePointValue(static_cast<TEdit *>(mControls[row])->GetText(), value) && value != mShown[row])
            Apply(row, value);
        return 0;
    }
    return TWindow::EvCommand(id, hWndCtl, notifyCode);
}

void PropertiesPane::Apply(std::size_t row, double value)
{
    if (!mDrawing)
        return;
    const DWORD id = mRows[row].id;
    // Recorded before the action runs, so a refresh it sets off finds the row up to date. The row
    // is not touched after Execute, which may lead to a rebuild.
    mShown[row] = value;
    mControl.Execute(new SetItemPropertyAction(mDrawing, mDrawing->GetSelection(), id, value));
}
