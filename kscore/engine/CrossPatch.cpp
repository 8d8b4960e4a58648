/*
 * Builds the slot-to-dimmer drives aside, swaps them in under a lock, and on each pass turns
 * rendered slot levels into output bytes. AddDimmer and AddCheckSum fill a Patch, Install flattens
 * it together with the profiles the table holds at that moment, and Compute reads only the
 * installed form. A different profile set in the table later therefore reaches the output with the
 * next Install. mLock covers both the installed pointer and the level block that CopyLevels reads.
 */
#include "kscore/engine/CrossPatch.h"

#include <algorithm>
#include <utility>

DimmerProfileTable::~DimmerProfileTable()
{
    for (Entry &entry : mEntries)
        if (entry.profile)
            entry.profile->RemoveUse();
}

bool DimmerProfileTable::SetProfile(DWORD dimmer, IProfile *profile)
{
    if (dimmer >= kDimmers)
        return false;
    COMPtr<IProfile> &held = mEntries[dimmer].profile;
    // The new use first: a profile set again over itself never drops to no use on the way.
    if (profile)
        profile->AddUse();
    if (held)
        held->RemoveUse();
    // The old profile's reference is given up only here, after its RemoveUse, so the table still
    // holds the object during that call.
    held = COMPtr<IProfile>(profile);
    return true;
}

void DimmerProfileTable::SetPatched(DWORD dimmer, bool patched)
{
    if (dimmer < kDimmers)
        mEntries[dimmer].patched = patched;
}

void DimmerProfileTable::ClearPatched()
{
    for (Entry &entry : mEntries)
        entry.patched = false;
}

// What the engine thread computes from: one flat list in slot order, so a compute walks no per-slot
// lists, and the profiles of the dimmers that have one, held here so none goes while a pass maps through
// it.
struct CrossPatch::Installed
{
    struct Drive
    {
        std::uint16_t slot;
        std::uint16_t dimmer;
        BYTE proportion;
    };
    std::vector<Drive> drives;
    std::vector<Patch::CheckSumEntry> checkSums;
    // Index into profiles, -1 for a dimmer without one.
    std::array<std::int16_t, kDimmers> profileOf;
    std::vector<COMPtr<IProfile>> profiles;
};

CrossPatch::Patch::Patch() : mSlots(kSlots) {}

bool CrossPatch::Patch::AddDimmer(DWORD slot, DWORD dimmer, BYTE proportion)
{
    if (slot >= kSlots || dimmer >= kDimmers)
        return false;
    std::vector<DimmerEntry> &list = mSlots[slot];
    // The first proportion stays when a slot lists a dimmer twice, and the call still returns
    // true.
    if (std::none_of(list.begin(), list.end(), [&](const DimmerEntry &e) { return e.dimmer == dimmer; }))
        list.push_back({static_cast<std::uint16_t>(dimmer), proportion});
    return true;
}

bool CrossPatch::Patch::AddCheckSum(DWORD first, DWORD end, DWORD target)
{
    // The end is exclusive and may equal kSlots; first equal to end is accepted and sends a sum of
    // 0.
    if (first > end || end > kSlots || target >= kDimmers)
        return false;
    mCheckSums.push_back({first, end, static_cast<std::uint16_t>(target)});
    return true;
}

CrossPatch::CrossPatch(IChannelMap *map, Mimic &mimic)
    : mMimic(mimic), mLevels(SceneData::Create(map)), mInstalled(std::make_unique<Installed>())
{
    mInstalled->profileOf.fill(-1);
}

CrossPatch::~CrossPatch() = default;

void CrossPatch::Install(const Patch &patch, const DimmerProfileTable &profiles)
{
    auto made = std::make_unique<Installed>();
    // An entry of 0 would name the first profile, so every dimmer starts at -1.
    made->profileOf.fill(-1);
    // Ascending slots decide who wins a shared dimmer, since Compute lets a later drive overwrite
    // an earlier one.
    for (DWORD slot = 0; slot < kSlots; ++slot)
        for (const Patch::DimmerEntry &e : patch.mSlots[slot])
            made->drives.push_back({static_cast<std::uint16_t>(slot), e.dimmer, e.proportion});
    made->checkSums = patch.mCheckSums;
    for (DWORD d = 0; d < kDimmers; ++d)
        if (IProfile *profile = profiles.GetProfile(d))
        {
            made->profileOf[d] = static_cast<std::int16_t>(made->profiles.size());
            made->profiles.emplace_back(profile);
        }
    {
        CritSecLock lock(mLock);
        std::swap(mInstalled, made);
    }
}

void CrossPatch::Clear()
{
    Install(Patch(), DimmerProfileTable());
}

void CrossPatch::Compute(BYTE *output)
{
    CritSecLock lock(mLock);
    mLevels->Clear();
    mMimic.Render(*mLevels);
    const BYTE *levels = mLevels->Values();
    const Installed &patch = *mInstalled;
    for (const Installed::Drive &drive : patch.drives)
    {
        // The product is formed as an int, so 255 * 255 fits; proportion 128 at level 200 gives
        // 25600 / 255 = 100.
        BYTE v = static_cast<BYTE>(drive.proportion * levels[drive.slot] / 255);
        const std::int16_t profile = patch.profileOf[drive.dimmer];
        if (profile >= 0)
            v = patch.profiles[static_cast<std::size_t>(profile)]->Map(v);
        // Only dimmers with a drive or a checksum are written; the others keep what the caller's
        // buffer held.
        output[drive.dimmer] = v;
    }
    // Run after the drives, so a checksum replaces a drive's value on the same dimmer. It adds the
    // raw slot levels, not the profiled output.
    for (const Patch::CheckSumEntry &sum : patch.checkSums)
    {
        unsigned total = 0;
        for (DWORD i = sum.first; i < sum.end; ++i)
            total += levels[i];
        // The cast keeps the low byte: levels 200 and 100 total 300 and give 44.
        output[sum.target] = static_cast<BYTE>(total);
    }
}

void CrossPatch::CopyLevels(SceneData &copy)
{
    CritSecLock lock(mLock);
    copy.Assign(*mLevels);
}
