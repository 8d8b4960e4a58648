/*
 * Routes class lookups in the framework to whichever fake a test has installed, and implements the
 * fakes that record calls. StandIn::Of creates and registers one object per class id, and its
 * QueryInterface passes on to the installed fake. The fake player class makes players that note
 * their target, messages and flags, so a test can inspect them afterwards.
 */
#include "tests/zafcore/documents/RootDocTestSupport.h"

#include "zaf/client/FrameworkServices.h"

#include <map>
#include <memory>

namespace rootdoctest {

StandIn &StandIn::Of(ClassId id)
{
    static std::map<ClassId, std::unique_ptr<StandIn>> standIns;
    std::unique_ptr<StandIn> &standIn = standIns[id];
    if (!standIn)
    {
        // The constructor is private, so std::make_unique could not call it. Registration happens
        // in this branch, once per class id.
        standIn.reset(new StandIn(id));
        if (IObjectFactory *factory = GetObjectFactory())
            factory->RegisterClassObject(static_cast<IZAFClassObject *>(standIn.get()));
    }
    return *standIn;
}

HRESULT StandIn::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IZAFClassObject::iid)
        return HandOut(static_cast<IZAFClassObject *>(this), out);
    return mFake ? mFake->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT StandIn::GetClassId(ClassId *id)
{
    *id = mId;
    return S_OK;
}

HRESULT StandIn::GetCategory(const GUID **category)
{
    *category = nullptr;
    return S_OK;
}

HRESULT StandIn::GetClassName(ORX::String *name)
{
    *name = "Stand-in";
    return S_OK;
}

HRESULT FakeMacroPlayer::Play(IMessageContainer *messages, DWORD flags)
{
    played.push_back(COMPtr<IMessageContainer>(messages));
    playFlags.push_back(flags);
    return S_OK;
}

HRESULT FakeMacroPlayer::PlayBlock(IMessageContainer *messages, IMacroBlockTerminationCondition *condition)
{
    // The player keeps the condition for as long as the block plays; here that is this call.
    COMPtr<IMacroBlockTerminationCondition> held(condition);
    Block block;
    block.messages = COMPtr<IMessageContainer>(messages);
    if (held)
    {
        // The first argument tells the two questions apart: 1 for the start, 0 for another pass.
        held->ShouldPlay(1, &block.starts);
        held->ShouldPlay(0, &block.repeats);
    }
    blocks.push_back(block);
    return S_OK;
}

HRESULT FakeMacroPlayer::IsPlaying(SHORT *answer)
{
    *answer = playing ? static_cast<SHORT>(0xFFFF) : 0;
    return S_OK;
}

HRESULT FakeMacroPlayerClass::GetClassId(ClassId *id)
{
    *id = ZafClass::MacroPlayerClass;
    return S_OK;
}

HRESULT FakeMacroPlayerClass::GetCategory(const GUID **category)
{
    *category = nullptr;
    return S_OK;
}

HRESULT FakeMacroPlayerClass::GetClassName(ORX::String *name)
{
    *name = "Fake macro players";
    return S_OK;
}

HRESULT FakeMacroPlayerClass::CreatePlayer(IMessageHandler *target, IMacroPlayer **out)
{
    auto *player = new FakeMacroPlayer(target, playerDestroyed);
    // Kept without a reference. The one added below belongs to the caller, so playerDestroyed
    // tells whether this pointer is still good.
    made.push_back(player);
    *out = player;
    player->AddRef();
    return S_OK;
}

HRESULT FakeMacroRecorder::IsRecording(SHORT *answer)
{
    *answer = recording ? static_cast<SHORT>(0xFFFF) : 0;
    return S_OK;
}

} // namespace rootdoctest
