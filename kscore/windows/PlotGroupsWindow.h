#pragma once
// The show's plot groups as a grid of one column of buttons, "Group Name", named after the groups: a press
// asks the show to select the group's channels (SelectPlotGroupMsg with the name and whether the left Ctrl
// key is held, which adds them to the selection); "&Delete" takes the group out as one undo step "Delete
// Plot Group". The column's width is part of the show: resizing it by its heading marks the show modified.
// GUI thread.

#include "kscore/windows/NamedButtonList.h"

#include <functional>

class PlotGroupsWindow final : public NamedButtonList
{
public:
    static constexpr DWORD kSelectPlotGroupMsg = 0x80110009;
    // The plot groups' number in the show's registry of named collections.
    static constexpr LONG kObjectType = 9;

    using KeyDown = std::function<bool(UINT virtualKey)>;

    PlotGroupsWindow(TWindow *parent, IKestraneDocument *show);
    // With the keyboard read by the test instead of the window layer's key-state tracker.
    PlotGroupsWindow(TWindow *parent, IKestraneDocument *show, KeyDown keyDown);

    // The user finished resizing the column.
    void OnColWidthsChanged() override;

protected:
    void OnPressed(int row) override;
    void OnDelete(int row) override;
    bool MenuBelowLastRow() const override { return true; }

private:
    KeyDown mKeyDown;
};
