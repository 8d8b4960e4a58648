/*
 * Lists the show's cue palette as named buttons and turns a press or a delete into a change of the
 * cue list or the palette.
 */
#include "kscore/windows/CuePaletteWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/ICue.h"
#include "zaf/interfaces/IContainer.h"

CuePaletteWindow::CuePaletteWindow(TWindow *parent, IKestraneDocument *show)
    : NamedButtonList(parent, show, show ? show->GetCuePalette() : nullptr, kObjectType, "Cue Name")
{
}

void CuePaletteWindow::OnPressed(int row)
{
    COMPtr<ICue> cue;
    // A clone is appended, so the palette and the cue list do not share one cue.
    COMPtr<ICue> copy;
    if (!Items() || FAILED(Items()->GetItemAs(static_cast<DWORD>(row), ICue::iid, cue.putVoid())) || !cue ||
        FAILED(cue->Clone(copy.put())) || !copy)
        return;
    Show()->AppendCue(copy.get());
}

void CuePaletteWindow::OnDelete(int row)
{
    if (Items())
        Items()->Delete(static_cast<DWORD>(row));
}
