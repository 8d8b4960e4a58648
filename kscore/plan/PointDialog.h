#pragma once
// The plan's small dialog for typing a point: two labelled values (absolute coordinates, an offset, or an
// angle and a distance), each from -100 to 100 in steps of 0.001. The caller's variables change on OK
// only; a value that is not a number in range keeps the dialog open with a beep.

#include "kscore/plan/model/DrawingGeometry.h"
#include "platform/owl/TDialog.h"

class TEdit;
class TStatic;

namespace PointDialogId {
inline constexpr int FirstLabel = 1216;
inline constexpr int First = 103;
inline constexpr int SecondLabel = 1215;
inline constexpr int Second = 106;
} // namespace PointDialogId

enum class PointDialogKind
{
    // "X:", "Y:"
    Absolute,
    // "dX:", "dY:"
    Relative,
    // "Angle (deg):", "Distance (m):"
    Polar,
};

class PointDialog : public TDialog
{
public:
    static constexpr double kLimit = 100.0;

    PointDialog(TWindow *parent, const ORX::String &firstLabel, const ORX::String &secondLabel, double &first,
                double &second, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    ORX::String mFirstLabel;
    ORX::String mSecondLabel;
    double &mFirst;
    double &mSecond;
    TEdit *mFirstEdit;
    TEdit *mSecondEdit;
    TStatic *mFirstStatic;
    TStatic *mSecondStatic;
};

// True when OK was pressed; the variables are written only then.
bool RunPointDialog(TWindow *parent, const ORX::String &firstLabel, const ORX::String &secondLabel,
                    double &first, double &second, TModule *module = nullptr);
// The dialog of a kind for a point (x, y), (dx, dy) or (angle, distance); IDOK or IDCANCEL.
int RunPointDialog(TWindow *parent, Point &point, PointDialogKind kind, TModule *module = nullptr);
// The value as typed into the dialog, or false for text that is not a number within the limits.
bool ParsePointValue(const ORX::String &text, double &value);
