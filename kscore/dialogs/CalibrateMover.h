#pragma once
// The "Moving Light Calibration" dialog of one light: a pan and tilt pad, two sliders and two edits steer
// the light live (each move one undoable step of the show, see PositionControl), and the four "Set"
// buttons, standing at the corners of the square they stand for (P1 top left, P2 bottom left, P3 bottom
// right, P4 top right), take the present pan and tilt as that point, as full-range 32-bit values: the
// lowest corner gives 0, the highest 0xFFFFFFFF. A button may be pressed again; the last press counts. OK
// writes the points into the record it was given; Cancel leaves the record as it was.

#include "kscore/dialogs/CalibrateMoversAction.h"
#include "platform/owl/TDialog.h"

#include <memory>

struct IKestraneDocument;
class ADJEdit;
class AdjusterSlider;
class LiveMimicValues;
class PositionControl;

namespace CalibrateMoverId {
inline constexpr int SetP1 = 102;
inline constexpr int SetP2 = 1098;
inline constexpr int SetP3 = 1101;
inline constexpr int SetP4 = 1100;
inline constexpr int PadPlace = 101;
inline constexpr int HorizontalSlider = 1102;
inline constexpr int VerticalSlider = 1103;
inline constexpr int PanEdit = 106;
inline constexpr int TiltEdit = 103;
} // namespace CalibrateMoverId

class CalibrateMover : public TDialog
{
public:
    CalibrateMover(TWindow *parent, IKestraneDocument *document, LONG channel, CalibrationData &target,
                   TModule *module = nullptr);
    ~CalibrateMover() override;

    PositionControl &Pad() { return *mPad; }
    const CalibrationData &Points() const { return mSaved; }

    void CmOk() override;
    void CmSetP1() { setPoint(0); }
    void CmSetP2() { setPoint(1); }
    void CmSetP3() { setPoint(2); }
    void CmSetP4() { setPoint(3); }

    DECLARE_RESPONSE_TABLE(CalibrateMover);

protected:
    void SetupWindow() override;

private:
    void setPoint(int point);

    CalibrationData mSaved;
    CalibrationData &mTarget;
    std::shared_ptr<LiveMimicValues> mValues;
    PositionControl *mPad;
    ADJEdit *mTiltEdit;
    ADJEdit *mPanEdit;
    AdjusterSlider *mVerticalSlider;
    AdjusterSlider *mHorizontalSlider;
};

// The 32-bit value a calibration point takes for an adjuster's position (0 to 1): the position times
// 0xFFFFFFFF, rounded.
DWORD CalibrationValue(double position);
