/*
 * Carries a frame of DMX input to the faders and the mimic, and stores the settings that choose
 * the channels. ReadInput fills a block the caller owns and Feed reads from it, so a pass without
 * a new frame can feed the last one again. Neither looks at dmxInEnabled.
 */
#include "kscore/engine/DMXInputRouting.h"

#include "kscore/engine/Mimic.h"

#include <algorithm>

namespace {

// The fader array's entry of the first submaster: entries 0 and 1 belong to the pair.
constexpr DWORD kFirstRunFader = 2;

// Passes over an index past the array and an empty entry, so Feed need not check that faders 0 and
// 1 exist.
void SetFader(const InterfaceArray<IFader> &faders, DWORD index, BYTE level)
{
    if (index < faders.GetSize())
        if (IFader *fader = faders.At(index))
            fader->SetLevel(level);
}

} // namespace

bool DMXInputRouting::ReadInput(const DriverList &drivers, BYTE *block)
{
    if (drivers.empty() || !drivers.front() || !drivers.front()->driver)
        return false;
    static_assert(kInputChannels == kDMXUniverseSize, "the block holds one input frame");
    // Straight into the block: another show's engine may read the same driver's frame at the same time.
    return drivers.front()->driver->GetInputBuffer(block);
}

void DMXInputRouting::Feed(const BYTE *block, const InterfaceArray<IFader> &faders, Mimic &mimic) const
{
    if (pairEnabled)
    {
        if (pairStart < kInputChannels)
            SetFader(faders, 0, block[pairStart]);
        // With pairStart 511 the first channel still feeds fader 0, but 511 is not below 511, so
        // block[512] is never read.
        if (pairStart < kInputChannels - 1)
            SetFader(faders, 1, block[pairStart + 1]);
    }
    // Starts and counts come from a settings page and a show file: compared without overflow.
    if (runEnabled && runStart < kInputChannels)
        for (DWORD k = 0; k < runCount && k < kInputChannels - runStart; ++k)
        {
            // With runCount 8 and an array of 6 entries, entries 2 to 5 are set and the run ends
            // at k = 4.
            if (kFirstRunFader + k >= faders.GetSize())
                break;
            SetFader(faders, kFirstRunFader + k, block[runStart + k]);
        }
    if (copyEnabled && copyStart < kInputChannels)
    {
        // The start is below 512 here, so the subtraction cannot wrap: start 500 with count 128
        // copies 12 channels, to floor entries 0 to 11.
        const DWORD count = std::min(copyCount, kInputChannels - copyStart);
        for (DWORD j = 0; j < count; ++j)
            mimic.SetFloor(j, block[copyStart + j]);
    }
}

HRESULT DMXInputRouting::Write(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    for (DWORD word : {kVersion, pairStart, runStart, runCount, copyStart, copyCount})
        stream->WriteUInt32(word);
    for (bool flag : {dmxInEnabled, runEnabled, copyEnabled, pairEnabled})
        stream->WriteUInt8(flag ? 1 : 0);
    return stream->GetStatus();
}

HRESULT DMXInputRouting::Read(const BinInStreamReader &reader)
{
    IBinInStream *stream = reader.Stream();
    if (!stream)
        return E_POINTER;
    ReadVersion(reader, kVersion);
    // Filled apart from *this, which is overwritten only once the stream's status is good.
    DMXInputRouting read;
    for (DWORD *word : {&read.pairStart, &read.runStart, &read.runCount, &read.copyStart, &read.copyCount})
        stream->ReadUInt32(word);
    for (bool *flag : {&read.dmxInEnabled, &read.runEnabled, &read.copyEnabled, &read.pairEnabled})
    {
        BYTE byte = 0;
        stream->ReadUInt8(&byte);
        *flag = byte != 0;
    }
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    *this = read;
    return S_OK;
}
