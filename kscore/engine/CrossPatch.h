#pragma once
// The cross-patch turns the rendered levels of the show's channel slots into DMX dimmer levels: each slot
// (a byte of the value area; an attribute of 8, 16 or 32 bits takes 1, 2 or 4 slots) drives any number of
// dimmers (0..4095, eight universes of 512) with a proportion, each dimmer through its profile curve, and
// checksum dimmers carry the sum of a range of slots.
//
// A patch is built aside (Patch) and installed whole with the dimmers' profiles: the engine thread
// computes under the cross-patch lock, and installing only swaps a pointer under that lock, so no pass
// ever outputs a half-built patch and a compute allocates nothing. The installed patch holds the profiles
// themselves, not copies of their curves, so a profile edited in place (a point moved) reaches the output
// on the next pass; a curve is safe to read while the GUI thread edits it (ProfileCurve).

#include "kscore/engine/Mimic.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/SceneData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The engine's 4096 dimmer entries: a profile (may be empty) and whether the present patch drives it. An
// entry holds its profile with a reference and one use (the profile's count of dimmers that carry it), so
// the table is not copied.
class DimmerProfileTable
{
public:
    static constexpr DWORD kDimmers = 4096;

    DimmerProfileTable() = default;
    DimmerProfileTable(const DimmerProfileTable &) = delete;
    DimmerProfileTable &operator=(const DimmerProfileTable &) = delete;
    // Every entry gives its use back.
    ~DimmerProfileTable();

    struct Entry
    {
        COMPtr<IProfile> profile;
        bool patched = false;
    };

    // The new profile gains a use, the old one loses its use. False (and nothing changes) for a dimmer of
    // 4096 or more.
    bool SetProfile(DWORD dimmer, IProfile *profile);
    IProfile *GetProfile(DWORD dimmer) const
    {
        return dimmer < kDimmers ? mEntries[dimmer].profile.get() : nullptr;
    }
    bool IsPatched(DWORD dimmer) const { return dimmer < kDimmers && mEntries[dimmer].patched; }
    void SetPatched(DWORD dimmer, bool patched);
    void ClearPatched();

private:
    std::array<Entry, kDimmers> mEntries;
};

class CrossPatch
{
public:
    static constexpr DWORD kDimmers = 4096;
    // Only the value area's slots carry levels.
    static constexpr DWORD kSlots = kSceneValueBytes;

    // A patch under construction, on whichever thread edits the show.
    class Patch
    {
    public:
        Patch();
        // Appends {dimmer, proportion} to the slot's list; a dimmer the slot lists already is ignored.
        // False (nothing added) for a slot outside the value area or a dimmer of 4096 or more.
        bool AddDimmer(DWORD slot, DWORD dimmer, BYTE proportion);
        // The sum of the level bytes [first, end) modulo 256 goes to the target dimmer. False for a
        // range outside the value area or a dimmer of 4096 or more.
        bool AddCheckSum(DWORD first, DWORD end, DWORD target);

    private:
        friend class CrossPatch;
        struct DimmerEntry
        {
            std::uint16_t dimmer;
            BYTE proportion;
        };
        struct CheckSumEntry
        {
            DWORD first;
            DWORD end;
            std::uint16_t target;
        };
        std::vector<std::vector<DimmerEntry>> mSlots;
        std::vector<CheckSumEntry> mCheckSums;
    };

    // Renders through the mimic into a block on the map.
    CrossPatch(IChannelMap *map, Mimic &mimic);
    CrossPatch(const CrossPatch &) = delete;
    CrossPatch &operator=(const CrossPatch &) = delete;
    ~CrossPatch();

    // Installs the patch with the dimmers' present profiles; the previous patch is freed after the swap,
    // outside the lock (on the thread that installs, which lets go of its profiles).
    void Install(const Patch &patch, const DimmerProfileTable &profiles);
    // Nothing patched.
    void Clear();

    // Engine thread: the mimic renders the tree into the level block, then every patched dimmer of the
    // 4096-byte output is assigned its slot's level times its proportion / 255 (rounded down) through
    // its profile. Where several slots drive one dimmer the highest slot wins, within one slot the later
    // entry. Allocates nothing.
    void Compute(BYTE *output);

    // The levels of the last compute, copied under the lock.
    void CopyLevels(SceneData &copy);

private:
    struct Installed;

    sys::CriticalSection mLock;
    Mimic &mMimic;
    SceneDataPtr mLevels;
    std::unique_ptr<Installed> mInstalled;
};
