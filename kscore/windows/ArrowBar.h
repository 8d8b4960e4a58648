#pragma once
// The two arrow buttons beside the submaster readout and the button bar, one above the other: the left
// arrow sends kLeft to the parent and the right arrow kRight.

#include "kscore/lib/windows/Gadgets.h"

class ArrowBar final : public FixedGadgetWindow
{
public:
    static constexpr int kLeft = 100;
    static constexpr int kRight = 101;

    explicit ArrowBar(TWindow *parent);

    // The width and height the two buttons need.
    TSize GetDesiredSize();
};
