#pragma once
// The show's plot groups as a column of buttons named after the groups: a press asks the show to select the
// group's channels (SelectPlotGroupMsg with the name and whether the left Ctrl key is held, which adds them
// to the selection); "&Delete" takes the group out as one undo step "Delete Plot Group". GUI thread.

#include "kscore/windows/NamedButtonList.h"

#include <functional>

class PlotGroupsWindow final : public NamedButtonList
{
public:
    static constexpr DWORD kSelectPlotGroupMsg = 0x80110009;

    using KeyDown = std::function<bool(UINT virtualKey)>;

    PlotGroupsWindow(TWindow *parent, IKestraneDocument *show);
    // With the keyboard read by the test instead of the window layer's key-state tracker.
    PlotGroupsWindow(TWindow *parent, IKestraneDocument *show, KeyDown keyDown);

protected:
    void OnPressed(int row) override;
    void OnDelete(int row) override;
    bool MenuBelowLastRow() const override { return true; }

private:
    KeyDown mKeyDown;
};
