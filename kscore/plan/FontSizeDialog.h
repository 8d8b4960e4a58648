#pragma once
// The font size of drawing objects' texts, typed in millimetres (10 to 1000 in whole steps; a typed value
// outside is held to the range). OK hands the size back as a whole number; Cancel leaves it.

#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "platform/owl/TDialog.h"

class ADJEdit;

namespace FontSizeId {
inline constexpr int Size = 103;
} // namespace FontSizeId

class FontSizeDialog final : public TDialog
{
public:
    static constexpr double kMinimum = 10.0;
    static constexpr double kMaximum = 1000.0;
    static constexpr double kStep = 1.0;

    FontSizeDialog(TWindow *parent, int &size, TModule *module = nullptr);
    ~FontSizeDialog() override;
    // Takes what is typed, ends the dialog, then stores the size truncated to a whole number.
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    int &mSize;
    ADJ::Double mAdjuster;
    ADJEdit *mEdit;
};

// Runs the dialog on the variable; answers IDOK or IDCANCEL.
int ShowFontSizeDialog(TWindow *parent, int &size, TModule *module = nullptr);
