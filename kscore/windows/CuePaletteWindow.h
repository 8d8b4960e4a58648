#pragma once
// The show's cue palette as a grid of one column of buttons, "Cue Name", named after its cues: a press
// appends a copy of the cue to the cue list under the next whole cue number (one undo step "Insert Cue" of
// the show); "&Delete" takes the cue out of the palette at once. No menu comes below the last button. GUI
// thread.

#include "kscore/windows/NamedButtonList.h"

class CuePaletteWindow final : public NamedButtonList
{
public:
    // The palette's number in the show's registry of named collections.
    static constexpr LONG kObjectType = 8;

    CuePaletteWindow(TWindow *parent, IKestraneDocument *show);

protected:
    void OnPressed(int row) override;
    void OnDelete(int row) override;
};
