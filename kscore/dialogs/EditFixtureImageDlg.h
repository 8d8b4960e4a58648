#pragma once
// The symbol editor: a fixture type's plan symbol drawn with the plan's drawing tools, on an undo history
// of its own so that its edits never reach the show's. OK needs a reference point (the centre the symbol
// turns about) and moves the drawing so that the point becomes its origin.

#include "kscore/plan/model/CDrawing.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TDialog.h"
#include "zaf/interfaces/IAction.h"

class SymbolPreview;

class EditFixtureImageDlg final : public TDialog
{
public:
    static constexpr const char *kNeedsReference =
        "Light image must have a reference point set, this is used as the center when rotating";

    EditFixtureImageDlg(TWindow *parent, CDrawing *drawing, TModule *module = nullptr);

    SymbolPreview &GetDrawingControl() { return *mControl; }
    void CmOk() override;
    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(EditFixtureImageDlg);

protected:
    void SetupWindow() override;

private:
    void layOut();

    COMPtr<CDrawing> mDrawing;
    COMPtr<IUndoHistory> mHistory;
    SymbolPreview *mControl;
    TButton *mOk;
    TButton *mCancel;
};
