#pragma once
// The show's live light sources and the mimic that renders them: the root of the tree with the scene
// fader and the 32 submasters under it at full level, the 256 input faders, and the ten built-in step
// sources. Input faders 0 and 1 are the scene fader's manual faders and 2 + i drives submaster i; a
// fader's level is one byte of a block that both threads move. The five periodic step sources run on the
// channel map's scheduler; the five manual ones follow the input faders in the fader array. The mimic is
// made on the root and is also the scene fader's live look.

#include "kscore/engine/EngineContainers.h"
#include "kscore/engine/IFader.h"
#include "kscore/engine/Mimic.h"
#include "kscore/engine/MimicFaderObserver.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/SceneFader.h"
#include "kscore/engine/SubMaster.h"
#include "kscore/model/ChannelMap.h"
#include "platform/Clock.h"
#include "zaf/client/InterfaceArray.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class LightSourceTree
{
public:
    static constexpr DWORD kInputFaderCount = 256;
    // The input-fader level block: fader n's level is byte n (the bytes past the faders stay 0).
    static constexpr DWORD kFaderLevelBytes = 512;
    static constexpr DWORD kSubmasterCount = 32;
    static constexpr DWORD kFirstSubmasterFader = 2;
    static constexpr DWORD kStepSourceCount = 5;
    static constexpr DWORD kPeriodicStepPeriodMs = 1000;
    // Periodic n has the identity kPeriodicIdentityBase - n, Manual n kManualIdentityBase + n.
    static constexpr DWORD kPeriodicIdentityBase = 0x80000007;
    static constexpr DWORD kManualIdentityBase = 0x80000006;

    // Builds the tree on the map, whose scheduler the scene fader and the periodic step sources use; the
    // submasters and the step sources join their containers.
    LightSourceTree(ChannelMap *map, const IClock &clock, EngineContainers &containers);
    LightSourceTree(const LightSourceTree &) = delete;
    LightSourceTree &operator=(const LightSourceTree &) = delete;
    ~LightSourceTree();

    // The root: every live source is added to it.
    Scene &Root() { return *mRoot.get(); }
    Mimic &GetMimic() { return *mMimic; }
    // The executor of scene cues, in the root at full level; null after shut-down.
    SceneFader *GetSceneFader() const { return mSceneFader.get(); }
    // Submaster i, borrowed; null past the count or after shut-down.
    SubMaster *GetSubmaster(DWORD index) const;
    // Borrowed: the 256 input faders as modulators, and the fader array (the input faders, then the five
    // manual step sources).
    const InterfaceArray<IModulator> &Modulators() const { return mModulators; }
    const InterfaceArray<IFader> &Faders() const { return mFaders; }
    // The level of input fader n; 0 past the faders.
    BYTE GetInputFaderLevel(DWORD n) const;
    // Any thread: a copy of up to size of the 32 submaster faders' levels, from the first; the number
    // copied.
    DWORD CopySubmasterFaderLevels(BYTE *copy, DWORD size) const;

    // Takes every source out of the root, then lets the scene fader, the submasters and the faders go;
    // the engine thread must have stopped. The mimic stays until the tree goes.
    void Shutdown();

private:
    void createInputFaders();
    void createSubmasters(ChannelMap *map, EngineContainers &containers);
    void createStepSources(ChannelMap *map, EngineContainers &containers);

    // Byte n is input fader n's level; both threads move the levels.
    std::array<std::atomic<BYTE>, kFaderLevelBytes> mFaderLevels{};
    InterfaceArray<IModulator> mModulators{kInputFaderCount};
    InterfaceArray<IFader> mFaders{kInputFaderCount};
    COMPtr<Scene> mRoot;
    COMPtr<SceneFader> mSceneFader;
    std::unique_ptr<Mimic> mMimic;
    // The mimic's face for the scene fader's live looks.
    COMPtr<MimicFaderObserver> mFaderObserver;
    std::vector<COMPtr<SubMaster>> mSubmasters;
};
