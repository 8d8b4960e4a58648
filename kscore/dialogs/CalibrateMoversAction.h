#pragma once
// "Calibrate Moving Lights": writes a set of calibration records (four pan and tilt points each, every
// value a full-range 32-bit attribute value) into the moving lights, index for index, and on undo puts
// back each light's four points as they were when the action was made. Every light is written, whether
// or not its points changed, so one undo restores every light of the calibration.

#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"

#include <array>
#include <vector>

struct IFixtureComp;

// P1 pan, P1 tilt, P2 pan, P2 tilt, P3 pan, P3 tilt, P4 pan, P4 tilt.
using CalibrationData = std::array<DWORD, 8>;

// The record the light holds now (all zero for a light that gives none).
CalibrationData ReadCalibration(IFixtureComp *light);

class CalibrateMoversAction final : public ActionBase
{
public:
    static constexpr const char *kName = "Calibrate Moving Lights";

    // points[i] goes to lights[i]; lights past the points' count are left alone.
    CalibrateMoversAction(const std::vector<COMPtr<IFixtureComp>> &lights,
                          const std::vector<CalibrationData> &points);

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    ~CalibrateMoversAction() override = default;

    std::vector<COMPtr<IFixtureComp>> mLights;
    std::vector<CalibrationData> mOld;
    std::vector<CalibrationData> mNew;
};
