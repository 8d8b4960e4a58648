#include "kscore/model/ProfileCurve.h"

ProfileCurve::ProfileCurve()
{
    mIsSet[0] = 1;
    mPoints[255] = 255;
    mIsSet[255] = 1;
    Rebuild();
}

void ProfileCurve::SetPoint(BYTE input, BYTE value)
{
    mPoints[input] = value;
    mIsSet[input] = 1;
}

void ProfileCurve::ClearPoint(BYTE input)
{
    mPoints[input] = 0;
    mIsSet[input] = 0;
}

void ProfileCurve::Rebuild()
{
    mTable.fill(0);
    mTable[0] = mPoints[0];
    DWORD prev = 0;
    for (DWORD i = 1; i < kSize; ++i)
    {
        if (!mIsSet[i])
            continue;
        const int from = mPoints[prev];
        const int rise = int(mPoints[i]) - from;
        const int run = int(i - prev);
        for (int k = 0; k <= run; ++k)
            mTable[prev + k] = static_cast<BYTE>(from + k * rise / run);
        prev = i;
    }
    for (DWORD i = prev + 1; i < kSize; ++i)
        mTable[i] = mPoints[prev];
}

void ProfileCurve::Assign(const std::array<BYTE, kSize> &points, const std::array<BYTE, kSize> &setFlags)
{
    mPoints = points;
    for (DWORD i = 0; i < kSize; ++i)
        mIsSet[i] = setFlags[i] ? 1 : 0;
    Rebuild();
}
