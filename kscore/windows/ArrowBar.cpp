/*
 * Stacks two text buttons and reports the space they take.
 */
#include "kscore/windows/ArrowBar.h"

#include <algorithm>

namespace {
constexpr int kArrowBarChars = 2;
} // namespace

ArrowBar::ArrowBar(TWindow *parent) : FixedGadgetWindow(parent, TGadgetWindow::Vertical)
{
    Insert(*new TextButtonGadget(kLeft, TextButtonGadget::Centre, kArrowBarChars, "<"));
    Insert(*new TextButtonGadget(kRight, TextButtonGadget::Centre, kArrowBarChars, ">"));
}

// Stacked gadgets share one width but add their heights, so the widest counts and the heights are
// summed: two buttons of 18 by 20 give 18 by 40.
TSize ArrowBar::GetDesiredSize()
{
    int width = 0;
    int height = 0;
    for (const auto &gadget : GetGadgets())
    {
        TSize size(0, 0);
        gadget->GetDesiredSize(size);
        width = std::max(width, static_cast<int>(size.cx));
        height += size.cy;
    }
    return TSize(width, height);
}
