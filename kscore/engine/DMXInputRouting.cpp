#include "kscore/engine/DMXInputRouting.h"

#include "kscore/engine/Mimic.h"

#include <algorithm>

namespace {

// The fader array's entry of the first submaster: entries 0 and 1 belong to the pair.
constexpr DWORD kFirstRunFader = 2;

void SetFader(const InterfaceArray<IFader> &faders, DWORD index, BYTE level)
{
    if (index < faders.GetSize())
        if (IFader *fader = faders.At(index))
            fader->SetLevel(level);
}

} // namespace

void DMXInputRouting::ReadInput(const DriverList &drivers, BYTE *block)
{
    if (drivers.empty() || !drivers.front() || !drivers.front()->driver)
        return;
    std::uint8_t *begin = nullptr;
    std::uint8_t *end = nullptr;
    drivers.front()->driver->GetInputBuffer(&begin, &end);
    if (begin && end && end - begin == static_cast<std::ptrdiff_t>(kInputChannels))
        std::copy(begin, end, block);
}

void DMXInputRouting::Feed(const BYTE *block, const InterfaceArray<IFader> &faders, Mimic &mimic) const
{
    if (pairEnabled)
    {
        if (pairStart < kInputChannels)
            SetFader(faders, 0, block[pairStart]);
        if (pairStart < kInputChannels - 1)
            SetFader(faders, 1, block[pairStart + 1]);
    }
    // Starts and counts come from a settings page and a show file: compared without overflow.
    if (runEnabled && runStart < kInputChannels)
        for (DWORD k = 0; k < runCount && k < kInputChannels - runStart; ++k)
        {
            if (kFirstRunFader + k >= faders.GetSize())
                break;
            SetFader(faders, kFirstRunFader + k, block[runStart + k]);
        }
    if (copyEnabled && copyStart < kInputChannels)
    {
        const DWORD count = std::min(copyCount, kInputChannels - copyStart);
        for (DWORD j = 0; j < count; ++j)
            mimic.SetFloor(j, block[copyStart + j]);
    }
}
