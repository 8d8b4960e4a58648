#pragma once
// The grid's two spacings in metres, each typed into a number field: the drawn grid's ("Grid spacing")
// and the snap grid's ("Snap spacing"), the palette's grid tool handing over the view's. A spacing outside
// 0.001 to 100 m keeps the dialog open with its range message; OK reads both fields into the variables,
// Cancel leaves them.

#include "platform/owl/TDialog.h"

class DoubleEdit;

namespace SetupGridId {
inline constexpr int SpacingX = 102;
inline constexpr int SpacingY = 105;
} // namespace SetupGridId

class SetupGridDialog final : public TDialog
{
public:
    static constexpr double kMinSpacing = 0.001;
    static constexpr double kMaxSpacing = 100.0;

    SetupGridDialog(TWindow *parent, double &x, double &y, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    double &mX;
    double &mY;
    DoubleEdit *mEditX;
    DoubleEdit *mEditY;
};

// Runs the dialog on the two spacings; answers IDOK or IDCANCEL.
int SetupGridDlg(TWindow *parent, double &x, double &y, TModule *module = nullptr);
