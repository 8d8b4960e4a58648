/*
 * Runs Qt's colour dialog on a working copy of the colour: RunQtDialog changes only mColor, and
 * Accept copies it to the caller's data, so a cancelled dialog leaves that data as it was.
 */
#include "platform/owl/TChooseColorDialog.h"

#include "platform/owl/QtText.h"

#include <QColorDialog>

using owl_detail::toQString;

// mData is a reference, so the caller's data must outlive the dialog.
TChooseColorDialog::TChooseColorDialog(TWindow *parent, TData &data, const ORX::String &title,
                                       TModule *module)
    : TCommonDialog(parent, title.empty() ? ORX::String("Colour") : title, module), mData(data),
      mColor((data.Flags & CC_RGBINIT) ? data.Color : TColor::Black)
{
}

int TChooseColorDialog::RunQtDialog(QWidget *parent)
{
    QColorDialog dialog(QColor(mColor.Red(), mColor.Green(), mColor.Blue()), parent);
    dialog.setWindowTitle(toQString(GetTitle()));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    const QColor chosen = dialog.selectedColor().toRgb();
    // Alpha is dropped, as TColor holds only red, green and blue.
    mColor = TColor(static_cast<BYTE>(chosen.red()), static_cast<BYTE>(chosen.green()),
                    static_cast<BYTE>(chosen.blue()));
    return IDOK;
}

bool TChooseColorDialog::Accept()
{
    mData.Color = mColor;
    mData.Error = 0;
    return true;
}
