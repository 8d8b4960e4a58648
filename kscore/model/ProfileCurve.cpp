/*
 * Turns a sparse set of output points into the 256-entry table that Map reads. SetPoint and
 * ClearPoint touch only the points and flags; the table follows when Rebuild runs. Copying and
 * comparing therefore handle the table as well as the points, since the two can be out of step
 * between an edit and its rebuild.
 */
#include "kscore/model/ProfileCurve.h"

ProfileCurve::ProfileCurve()
{
    mIsSet[0] = 1;
    mPoints[255] = 255;
    mIsSet[255] = 1;
    Rebuild();
}

ProfileCurve::ProfileCurve(const ProfileCurve &other) : mPoints(other.mPoints), mIsSet(other.mIsSet)
{
    for (DWORD i = 0; i < kSize; ++i)
        mTable[i].store(other.Map(static_cast<BYTE>(i)), std::memory_order_relaxed);
}

ProfileCurve &ProfileCurve::operator=(const ProfileCurve &other)
{
    if (this == &other)
        return *this;
    mPoints = other.mPoints;
    mIsSet = other.mIsSet;
    for (DWORD i = 0; i < kSize; ++i)
        mTable[i].store(other.Map(static_cast<BYTE>(i)), std::memory_order_relaxed);
    return *this;
}

bool ProfileCurve::operator==(const ProfileCurve &other) const
{
    if (mPoints != other.mPoints || mIsSet != other.mIsSet)
        return false;
    for (DWORD i = 0; i < kSize; ++i)
        if (Map(static_cast<BYTE>(i)) != other.Map(static_cast<BYTE>(i)))
            return false;
    return true;
}

void ProfileCurve::storeTable(const std::array<BYTE, kSize> &table)
{
    for (DWORD i = 0; i < kSize; ++i)
        mTable[i].store(table[i], std::memory_order_relaxed);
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
    std::array<BYTE, kSize> table{};
    // Needed when no point above 0 is set: the loop then writes nothing and the tail fill starts
    // at 1.
    table[0] = mPoints[0];
    DWORD prev = 0;
    for (DWORD i = 1; i < kSize; ++i)
    {
        if (!mIsSet[i])
            continue;
        const int from = mPoints[prev];
        const int rise = int(mPoints[i]) - from;
        const int run = int(i - prev);
        // run is at least 1 here. The division drops the fraction towards zero: from 0 to 50 over
        // 100 inputs, input 25 gives 25 * 50 / 100 = 12; from 200 to 100 over 3, the first step
        // gives 200 - 33 = 167.
        for (int k = 0; k <= run; ++k)
            table[prev + k] = static_cast<BYTE>(from + k * rise / run);
        prev = i;
    }
    for (DWORD i = prev + 1; i < kSize; ++i)
        table[i] = mPoints[prev];
    storeTable(table);
}

void ProfileCurve::Assign(const std::array<BYTE, kSize> &points, const std::array<BYTE, kSize> &setFlags)
{
    mPoints = points;
    // With flags held as 0 or 1, operator== can compare them byte by byte.
    for (DWORD i = 0; i < kSize; ++i)
        mIsSet[i] = setFlags[i] ? 1 : 0;
    Rebuild();
}
