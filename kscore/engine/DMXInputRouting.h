#pragma once
// How the engine pass feeds the DMX input to the input faders and the mimic: a pair of channels to input
// faders 0 and 1 (the scene fader's manual faders), a run of channels to the fader array from entry 2 on
// (the submasters, and past the 256 input faders the manual step sources), and a run copied into the
// mimic's DMX-in floor. The DMX-in setup page hands the whole record over at once.

#include "kscore/engine/IFader.h"
#include "kscore/engine/UniverseWriter.h"
#include "platform/Types.h"
#include "zaf/client/InterfaceArray.h"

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

    // Copies the first driver's input frame into the block (kInputChannels bytes) when the frame is
    // exactly one universe long; otherwise, and with no driver, the block keeps its last frame.
    static void ReadInput(const DriverList &drivers, BYTE *block);
    // The pair, the run and the copy from the block, in this order, each when enabled. A pair whose
    // second channel lies past the frame feeds input fader 0 alone.
    void Feed(const BYTE *block, const InterfaceArray<IFader> &faders, Mimic &mimic) const;
};
