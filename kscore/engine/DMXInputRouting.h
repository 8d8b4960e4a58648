#pragma once
// How the engine pass feeds the DMX input to the input faders and the mimic: a pair of channels to input
// faders 0 and 1 (the scene fader's manual faders), a run of channels to the fader array from entry 2 on
// (the submasters, and past the 256 input faders the manual step sources), and a run copied into the
// mimic's DMX-in floor. The DMX-in setup page hands the whole record over at once.

#include "kscore/engine/IFader.h"
#include "kscore/engine/UniverseWriter.h"
#include "platform/Types.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IBinStream.h"

class Mimic;

struct DMXInputRouting
{
    // The DMX-in frame: one universe.
    static constexpr DWORD kInputChannels = 512;

    DWORD pairStart = 0;
    DWORD runStart = 2;
    DWORD runCount = 8;
    DWORD copyStart = 0;
    DWORD copyCount = 128;
    bool dmxInEnabled = true;
    bool runEnabled = true;
    bool pairEnabled = true;
    bool copyEnabled = false;

    bool operator==(const DMXInputRouting &) const = default;

    // The show file's record version.
    static constexpr DWORD kVersion = 1;

    // The show file's form: u32 version, the five numbers as u32, then the flags as bytes in the order
    // DMX-in, run, copy, pair (copy before pair, unlike the members, as shows have always stored them).
    HRESULT Write(IBinOutStream *stream) const;
    // Reads versions 0 and 1; a newer one throws NeedAppUpdate. Each flag is set when its byte is not 0.
    // A record cut short fails with the stream's error and leaves the routing as it was. The numbers are
    // taken as they stand: Feed checks every start and count against the frame.
    HRESULT Read(const BinInStreamReader &reader);

    // Copies the first driver's newest whole input frame into the block (kInputChannels bytes) and
    // answers whether it did; with no driver, one without input or before its interface has delivered a
    // frame, the block keeps its last frame.
    static bool ReadInput(const DriverList &drivers, BYTE *block);
    // The pair, the run and the copy from the block, in this order, each when enabled. A pair whose
    // second channel lies past the frame feeds input fader 0 alone.
    void Feed(const BYTE *block, const InterfaceArray<IFader> &faders, Mimic &mimic) const;
};
