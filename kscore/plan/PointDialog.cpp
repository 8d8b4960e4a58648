/*
 * Lets the user edit two numbers held in the caller's variables. The dialog keeps references to
 * them, shows them as text when its window is set up, and writes them back after an accepted OK.
 * Both run functions end in the same modal dialog; the one for a Point just picks the labels and
 * passes x and y as the two values.
 */
#include "kscore/plan/PointDialog.h"

#include "platform/owl/MessageBeep.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TStatic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
const DialogItem kPointItems[] = {
    {"static", PointDialogId::FirstLabel, "X:", 25, 14, 60, 10, SS_LEFT},
    {"edit", PointDialogId::First, "", 92, 11, 40, 14, WS_TABSTOP | WS_BORDER},
    {"static", PointDialogId::SecondLabel, "Y:", 25, 29, 60, 10, SS_LEFT},
    {"edit", PointDialogId::Second, "", 92, 27, 40, 14, WS_TABSTOP | WS_BORDER},
    {"button", IDOK, "OK", 76, 50, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 129, 50, 50, 14, WS_TABSTOP},
};
const DialogResource kPointDialog{
    "Point", 0, 0, 186, 70, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kPointItems};

ORX::String Shown(double value)
{
    // Three decimals, so 1.23456 is shown as 1.235, and OK on the untouched text stores 1.235.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}
} // namespace

bool ParsePointValue(const ORX::String &text, double &value)
{
    const std::string typed = text.Trimmed().narrow();
    if (typed.empty())
        return false;
    char *end = nullptr;
    const double parsed = std::strtod(typed.c_str(), &end);
    // The whole text must be used up, so "1.5m" fails while "1e2" passes as 100, the limit itself.
    // NaN needs the finite test because it compares false with any limit. On failure value is left
    // as it was.
    if (end != typed.c_str() + typed.size() || !std::isfinite(parsed) ||
        std::abs(parsed) > PointDialog::kLimit)
        return false;
    value = parsed;
    return true;
}

// The references must stay valid for as long as the dialog lives.
PointDialog::PointDialog(TWindow *parent, const ORX::String &firstLabel, const ORX::String &secondLabel,
                         double &first, double &second, TModule *module)
    : TDialog(parent, kPointDialog, module), mFirstLabel(firstLabel), mSecondLabel(secondLabel),
      mFirst(first), mSecond(second), mFirstEdit(new TEdit(this, PointDialogId::First)),
      mSecondEdit(new TEdit(this, PointDialogId::Second)),
      mFirstStatic(new TStatic(this, PointDialogId::FirstLabel)),
      mSecondStatic(new TStatic(this, PointDialogId::SecondLabel))
{
}

void PointDialog::SetupWindow()
{
    // The base call comes first, since the texts are set on controls that need their windows.
    TDialog::SetupWindow();
    mFirstStatic->SetText(mFirstLabel);
    mSecondStatic->SetText(mSecondLabel);
    mFirstEdit->SetText(Shown(mFirst));
    mSecondEdit->SetText(Shown(mSecond));
}

void PointDialog::CmOk()
{
    double first = 0.0;
    double second = 0.0;
    // Both fields are parsed into locals before anything is stored, so a good first value with a
    // bad second changes neither variable.
    if (!ParsePointValue(mFirstEdit->GetText(), first) || !ParsePointValue(mSecondEdit->GetText(), second))
    {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    TDialog::CmOk();
    // The base class may leave the dialog open, so the values are stored only once it has really
    // ended with IDOK.
    if (IsModalEnded() && GetModalResult() == IDOK)
    {
        mFirst = first;
        mSecond = second;
    }
}

bool RunPointDialog(TWindow *parent, const ORX::String &firstLabel, const ORX::String &secondLabel,
                    double &first, double &second, TModule *module)
{
    PointDialog dialog(parent, firstLabel, secondLabel, first, second, module);
    return dialog.Execute() == IDOK;
}

int RunPointDialog(TWindow *parent, Point &point, PointDialogKind kind, TModule *module)
{
    // The rows follow the order of PointDialogKind: Polar is 2 and takes the third row, with the
    // angle in x and the distance in y. A new kind needs its row at the same position.
    const char *labels[3][2] = {{"X:", "Y:"}, {"dX:", "dY:"}, {"Angle (deg):", "Distance (m):"}};
    const auto index = static_cast<std::size_t>(kind);
    return RunPointDialog(parent, labels[index][0], labels[index][1], point.x, point.y, module) ? IDOK
                                                                                                : IDCANCEL;
}
