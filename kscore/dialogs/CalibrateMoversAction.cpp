/*
 * Takes a snapshot of each light's calibration when the action is built, then writes either the
 * new or the old set through three parallel lists, in which one index belongs to one light.
 */
#include "kscore/dialogs/CalibrateMoversAction.h"

#include "kscore/model/IKSModel.h"

#include <algorithm>

CalibrationData ReadCalibration(IFixtureComp *light)
{
    CalibrationData record{};
    const DWORD *words = nullptr;
    if (light)
        light->GetCalibration(&words);
    // A light that sets no pointer leaves the record zero; one that does must supply eight words.
    if (words)
        std::copy(words, words + record.size(), record.begin());
    return record;
}

CalibrateMoversAction::CalibrateMoversAction(const std::vector<COMPtr<IFixtureComp>> &lights,
                                             const std::vector<CalibrationData> &points)
    : ActionBase(ORX::String(kName))
{
    const std::size_t count = std::min(lights.size(), points.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        // A null light keeps its place so the indexes still match; doing and undoing skip it.
        mLights.push_back(lights[i]);
        mOld.push_back(ReadCalibration(lights[i].get()));
        mNew.push_back(points[i]);
    }
}

bool CalibrateMoversAction::DoIt()
{
    // The dialog's OK without a new calibration changes nothing: no step, and the show stays unchanged.
    if (mNew == mOld)
        return false;
    for (std::size_t i = 0; i < mLights.size(); ++i)
        if (mLights[i])
            mLights[i]->SetCalibration(mNew[i].data());
    return true;
}

void CalibrateMoversAction::UndoIt()
{
    for (std::size_t i = 0; i < mLights.size(); ++i)
        if (mLights[i])
            mLights[i]->SetCalibration(mOld[i].data());
}
