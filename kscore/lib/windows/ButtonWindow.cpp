/*
 * Holds an ordered list of slots, each a button or a gap, and recomputes all button places from it
 * whenever the window's size changes. EvSize copies the slot shapes, passes them to the static
 * Layout, which touches no window, and moves the buttons to the rectangles it returns. Slots and
 * rectangles are matched by index, so a gap has an entry in both lists. Clicks travel the other
 * way, through EvCommand to the command target.
 */
#include "kscore/lib/windows/ButtonWindow.h"

#include "platform/owl/TColor.h"
#include "platform/owl/TPaintDC.h"

#include <algorithm>

namespace {
constexpr int kRowButtonHeight = 20;
constexpr int kEdge = 2;
constexpr int kSpacing = 4;
constexpr int kRowGap = 10;
constexpr int kFixedWidth = 50;
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ButtonWindow, TWindow)
    EV_WM_SIZE,
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

ButtonWindow::ButtonWindow(TWindow *parent, int layoutMode, TWindow *commandTarget)
    : TWindow(parent), mLayoutMode(layoutMode), mCommandTarget(commandTarget ? commandTarget : parent)
{
}

TButton *ButtonWindow::AddButton(const ORX::String &text, int id, bool endsRow, float relativeWidth)
{
    // Made without a size; the first EvSize gives the button its place.
    auto *button = new TButton(this, id, text, 0, 0, 0, 0);
    mSlots.push_back({button, {false, relativeWidth, endsRow}});
    return button;
}

void ButtonWindow::AddGap()
{
    mSlots.push_back({nullptr, {true, 1.0f, false}});
}

std::vector<TRect> ButtonWindow::Layout(const std::vector<SlotShape> &shapes, int layoutMode,
                                        const TSize &client)
{
    std::vector<TRect> places;
    if (layoutMode == kRowsMode)
    {
        // The number of buttons of each row; a gap closes a row too, so one right after a closed row
        // counts a row of none. A last row left open is closed.
        std::vector<int> rowCounts;
        int counted = 0;
        for (const SlotShape &slot : shapes)
        {
            if (!slot.gap)
                ++counted;
            if (slot.gap || slot.endsRow)
            {
                // Buttons A and B (B ending its row), a gap and a button C give the counts 2, 0,
                // 1. The placing loop must advance row at the same slots, or a button would read
                // another row's count.
                rowCounts.push_back(counted);
                counted = 0;
            }
        }
        // Gives an open last row its count; after a closed last row it adds a zero that is not
        // read.
        rowCounts.push_back(counted);
        int x = kEdge, y = kEdge;
        size_t row = 0;
        for (const SlotShape &slot : shapes)
        {
            if (slot.gap)
            {
                places.emplace_back();
                y += kRowGap;
                ++row;
                x = kEdge;
                continue;
            }
            int n = rowCounts[row];
            // In a client 200 wide, two buttons of share 0.5 get (196 - 8 + 1) * 0.5 = 94.5, cut
            // to 94: they span 2 to 96 and 100 to 194. The shares of a row should add up to no
            // more than 1, since nothing here scales them down.
            int width = static_cast<int>(((client.cx - 2 * kEdge) - kSpacing * n + 1) * slot.relativeWidth);
            // In a very narrow window the spacing exceeds the room, and a negative width would
            // turn the rectangle inside out.
            width = std::max(width, 0);
            places.emplace_back(x, y, x + width, y + kRowButtonHeight);
            x += width + kSpacing;
            if (slot.endsRow)
            {
                y += kRowButtonHeight + kEdge;
                ++row;
                x = kEdge;
            }
        }
        return places;
    }
    int height = layoutMode == kFullHeightMode ? client.cy : kRowButtonHeight;
    int x = kEdge;
    for (const SlotShape &slot : shapes)
    {
        if (slot.gap)
        {
            places.emplace_back();
            x += kRowGap;
            continue;
        }
        places.emplace_back(x, 0, x + kFixedWidth, height);
        // Two buttons start at 2 and 54; a gap between them moves the second to 64.
        x += kFixedWidth + kEdge;
    }
    return places;
}

void ButtonWindow::SetupWindow()
{
    TWindow::SetupWindow();
    // The font is read only here, so it must be set before setup and still exist at this point.
    if (!mFont)
        return;
    for (const Slot &slot : mSlots)
    {
        if (slot.button)
            slot.button->SetWindowFont(*mFont, false);
    }
}

void ButtonWindow::EvSize(UINT, const TSize &size)
{
    DefaultProcessing();
    std::vector<SlotShape> shapes;
    for (const Slot &slot : mSlots)
        shapes.push_back(slot.shape);
    std::vector<TRect> places = Layout(shapes, mLayoutMode, size);
    for (size_t i = 0; i < mSlots.size(); ++i)
        if (mSlots[i].button)
            mSlots[i].button->MoveWindow(places[i], true);
}

void ButtonWindow::EvPaint()
{
    // Constructing the paint DC also validates the update region; without it Windows would keep
    // sending WM_PAINT.
    TPaintDC dc(*this);
    dc.FillRect(GetClientRect(), TBrush(TColor(GetSysColor(COLOR_3DFACE))));
}

LRESULT ButtonWindow::EvCommand(UINT id, HWND, UINT notifyCode)
{
    // The control handle is not passed on: with lParam 0 and BN_CLICKED, which is 0, the target
    // receives the same message as for a menu command. Other notifications stop here.
    if (notifyCode == BN_CLICKED && mCommandTarget)
        return mCommandTarget->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return 0;
}
