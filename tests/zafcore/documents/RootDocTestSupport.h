#pragma once
// Stand-ins for the host's macro player, player class and recorder, as top-level documents reach them
// through the framework's class registry.
// Also the UTF-16 text that storage and stream names take.
//
// The registry keeps a class object for the life of the process, so each class id holds one StandIn
// for good; a test installs its fake in the StandIn and takes it out again afterwards, and while no
// fake is installed the class answers none of its interfaces, as if nothing were registered.

#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IMacroPlayer.h"

#include <memory>
#include <string>
#include <vector>

namespace rootdoctest {

// A class object registered once under its class id that hands every other interface to the fake
// installed in it.
class StandIn final : public IZAFClassObject
{
public:
    // The stand-in of the class id, registered with the process's framework on first use.
    static StandIn &Of(ClassId id);

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;

    void Install(IUnknown *fake) { mFake = COMPtr<IUnknown>(fake); }
    void Revoke() { mFake.reset(); }

private:
    explicit StandIn(ClassId id) : mId(id) {}

    ClassId mId;
    COMPtr<IUnknown> mFake;
};

// Installs a fake in the stand-in of a class id for the life of the scope.
class Registration
{
public:
    Registration(ClassId id, IUnknown *fake) : mStandIn(StandIn::Of(id)) { mStandIn.Install(fake); }
    ~Registration() { mStandIn.Revoke(); }
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;

private:
    StandIn &mStandIn;
};

// A player that records what it is asked to play. A block's condition is asked at once whether the
// block starts and whether it plays again after its first pass.
class FakeMacroPlayer final : public ComObject<IMacroPlayer>
{
public:
    struct Block
    {
        COMPtr<IMessageContainer> messages;
        SHORT starts = 0;
        SHORT repeats = 0;
    };

    // destroyed is shared, so the player can say it died even after the class that made it.
    explicit FakeMacroPlayer(IMessageHandler *target = nullptr, std::shared_ptr<bool> destroyed = nullptr)
        : target(target), mDestroyed(std::move(destroyed))
    {
    }
    ~FakeMacroPlayer() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }

    HRESULT Play(IMessageContainer *messages, DWORD flags) override;
    HRESULT PlayBlock(IMessageContainer *messages, IMacroBlockTerminationCondition *condition) override;
    HRESULT IsPlaying(SHORT *playing) override;
    HRESULT Stop() override { return E_NOTIMPL; }
    HRESULT DetachTimer() override { return E_NOTIMPL; }
    HRESULT WaitFor(IUnknown *) override { return E_NOTIMPL; }
    HRESULT Wait(DWORD, IAutoORXString *) override { return E_NOTIMPL; }
    HRESULT GetWaitProgress(double *) override { return E_NOTIMPL; }
    HRESULT EndWait() override { return E_NOTIMPL; }
    HRESULT LeaveBlock() override { return E_NOTIMPL; }

    bool playing = false;
    // The handler the player plays into (held without a reference, as the test only compares it).
    IMessageHandler *target;
    std::vector<COMPtr<IMessageContainer>> played;
    std::vector<DWORD> playFlags;
    std::vector<Block> blocks;

private:
    std::shared_ptr<bool> mDestroyed;
};

// Makes FakeMacroPlayers and keeps them.
class FakeMacroPlayerClass final : public ComObject<IMacroPlayerClass>
{
public:
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    HRESULT CreatePlayer(IMessageHandler *target, IMacroPlayer **out) override;

    // Set by each player the class makes when it dies (which may be after the class is gone).
    std::shared_ptr<bool> playerDestroyed = std::make_shared<bool>(false);
    // The players made, held without a reference.
    std::vector<FakeMacroPlayer *> made;
};

class FakeMacroRecorder final : public ComObject<IMacroRecorder>
{
public:
    HRESULT StartRecording(IMessageContainer *) override { return E_NOTIMPL; }
    HRESULT BeginBlock(IUnknown *) override { return E_NOTIMPL; }
    HRESULT EndBlock() override { return E_NOTIMPL; }
    HRESULT StopRecording(IMessageContainer **) override { return E_NOTIMPL; }
    HRESULT IsRecording(SHORT *answer) override;
    HRESULT GetBlockDepth(DWORD *) override { return E_NOTIMPL; }

    bool recording = false;
};

// The text as UTF-16, the way storage and stream names are given.
inline std::u16string Utf16(const std::string &text)
{
    return ORX::String(text).u16();
}

} // namespace rootdoctest
