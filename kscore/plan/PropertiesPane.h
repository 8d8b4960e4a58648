#pragma once
// The "Properties" pane beside a drawing control: one row per property of the first selected item (a
// check box for a flag, a field in metres for a coordinate or a length) under the heading of its group
// ("Drawing Object" for the flags every item has, then "Line", "Circle", "Par-Line" or "Fixture"), filled
// from that item and built again whenever the selection changes. A changed row applies to every selected item
// that has the property, as one undoable "Change properties" step: a check box when clicked, a field when the
// user leaves it (Tab or a click elsewhere) with a number in it that differs from what it showed. A row
// follows its item when the item changes otherwise (an undo, a drag).

#include "kscore/plan/ItemProperties.h"
#include "kscore/plan/model/DrawingObserver.h"
#include "platform/owl/TWindow.h"

#include <vector>

class Drawing;
class DrawingControl;
class TStatic;

class PropertiesPane final : public TWindow, public DrawingObserver
{
public:
    static constexpr int kFirstRowId = 300;
    static constexpr int kRowHeight = 22;
    static constexpr int kLabelWidth = 70;

    PropertiesPane(TWindow *parent, DrawingControl &control);
    ~PropertiesPane() override;

    // The rows shown, in order.
    const std::vector<ItemProperty> &Rows() const { return mRows; }
    // The control of row i (an edit or a check box); null past the rows.
    TWindow *RowControl(std::size_t index) const;
    // The group headings shown, in order, each above its group's rows.
    const std::vector<TStatic *> &Headings() const { return mHeadings; }

    void OnAreaChanged(const WorldRect &) override { ShowValues(); }
    void OnRedraw() override { ShowValues(); }
    void OnPointChanged(const Point &, std::int32_t) override {}
    void OnUpdatesEnabled(bool) override {}
    void OnSelectionChanged() override;

protected:
    void SetupWindow() override;
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;

private:
    void Rebuild();
    // Rewrites the rows whose values the first selected item no longer has.
    void ShowValues();
    void Apply(std::size_t row, double value);

    DrawingControl &mControl;
    Drawing *mDrawing;
    std::vector<ItemProperty> mRows;
    std::vector<TStatic *> mLabels;
    std::vector<TStatic *> mHeadings;
    std::vector<TWindow *> mControls;
    std::vector<double> mShown;
};
