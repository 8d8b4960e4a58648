#pragma once
// A window of push buttons that places them on every size change and passes their commands to a
// command target (its parent unless given). Layout mode 1: rows of 20-pixel buttons whose widths are
// shares of the row; mode 0: one row of 50-pixel buttons as high as the window; any other mode: one row
// of 50 x 20 buttons. Buttons and gaps are added before the window is created.

#include "platform/owl/TButton.h"
#include "platform/owl/TWindow.h"

#include <vector>

class ButtonWindow : public TWindow
{
public:
    static constexpr int kRowsMode = 1;
    static constexpr int kFullHeightMode = 0;

    ButtonWindow(TWindow *parent, int layoutMode, TWindow *commandTarget = nullptr);

    // A button of the text and command id; relativeWidth is its share of its row (rows mode), and
    // endsRow closes the row after it.
    TButton *AddButton(const ORX::String &text, int id, bool endsRow = false, float relativeWidth = 1.0f);
    // Space: a row of its own (10 pixels) in rows mode, 10 pixels of the row otherwise.
    void AddGap();
    // The font the buttons take when the window is set up (not owned; null: the desktop's font).
    void SetFont(const TFont *font) { mFont = font; }

    // What the layout knows of a button or a gap.
    struct SlotShape
    {
        bool gap;
        float relativeWidth;
        bool endsRow;
    };
    // Where each slot's button goes in a client area of that size (an empty rectangle for a gap).
    static std::vector<TRect> Layout(const std::vector<SlotShape> &shapes, int layoutMode,
                                     const TSize &client);

    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;

    DECLARE_RESPONSE_TABLE(ButtonWindow);

protected:
    void SetupWindow() override;
    void EvSize(UINT sizeType, const TSize &size);
    void EvPaint();

private:
    struct Slot
    {
        TButton *button; // none for a gap
        SlotShape shape;
    };
    std::vector<Slot> mSlots;
    int mLayoutMode;
    TWindow *mCommandTarget;
    const TFont *mFont = nullptr;
};
