#pragma once
// The transfer curve of a dimmer profile: set points (an output level at some input levels) and the
// table of every input's output, straight lines between consecutive set points.
//
// Threads: the show edits a curve on the GUI thread while the engine thread maps levels through it on
// every pass, so an edit reaches the output on the next pass. Each table entry is a relaxed atomic and a
// rebuild computes the whole table aside before it stores it, so a pass never reads an entry cleared
// half way: at worst, during one pass, some entries are old and the others new. Points and set flags are
// the editor's alone.

#include "platform/Types.h"

#include <array>
#include <atomic>

class ProfileCurve
{
public:
    static constexpr DWORD kSize = 256;

    // Points 0 (output 0) and 255 (output 255) set, the table the identity.
    ProfileCurve();
    ProfileCurve(const ProfileCurve &other);
    ProfileCurve &operator=(const ProfileCurve &other);

    bool IsSet(BYTE input) const { return mIsSet[input] != 0; }
    BYTE Point(BYTE input) const { return mPoints[input]; }
    BYTE Map(BYTE input) const { return mTable[input].load(std::memory_order_relaxed); }
    void SetPoint(BYTE input, BYTE value);
    // The point reads 0 afterwards; the caller rebuilds.
    void ClearPoint(BYTE input);
    // Straight lines between set points; point 0's value starts the first line whether or not it is
    // set, and above the last set point the table holds that point's output, so clearing point 255
    // never darkens the top of the range.
    void Rebuild();

    const std::array<BYTE, kSize> &Points() const { return mPoints; }
    const std::array<BYTE, kSize> &SetFlags() const { return mIsSet; }
    // Takes stored arrays as they are; set flags other than 0 count as set (and are stored as 1).
    void Assign(const std::array<BYTE, kSize> &points, const std::array<BYTE, kSize> &setFlags);

    bool operator==(const ProfileCurve &other) const;

private:
    void storeTable(const std::array<BYTE, kSize> &table);

    std::array<BYTE, kSize> mPoints{};
    std::array<BYTE, kSize> mIsSet{};
    std::array<std::atomic<BYTE>, kSize> mTable{};
};
