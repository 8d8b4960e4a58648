// The engine's mimic face: each operation forwards to the mimic; those that make an action run it
// through the executor (ExecuteAction), the presets and the saved states change the mimic at once.

#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/MimicCommands.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/PlotGroup.h"

// On success the caller owns the reference that detach gives up. A null state from the mimic is
// reported as E_OUTOFMEMORY.
HRESULT LightingEngine::SaveState(IMimicState **out)
{
    if (!out)
        return E_POINTER;
    *out = mMimic->SaveState().detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT LightingEngine::RestoreState(IMimicState *state)
{
    mMimic->RestoreState(state);
    return S_OK;
}

// The action lives in a temporary that lasts until ExecuteAction returns, so the bare pointer from
// get is good for the whole call. An executor that keeps the action longer needs a reference of
// its own. The other operations here that run an action work the same way.
HRESULT LightingEngine::SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                                    bool select)
{
    return ExecuteAction(
        MimicCommands(*mMimic).SelectRange(firstChannel, endChannel, firstType, endType, select).get());
}

HRESULT LightingEngine::SelectAttribute(DWORD attributeId, bool select, bool keepOthers)
{
    return ExecuteAction(MimicCommands(*mMimic).SelectAttribute(attributeId, select, keepOthers).get());
}

HRESULT LightingEngine::SelectNonZero()
{
    return ExecuteAction(MimicCommands(*mMimic).SelectNonZero().get());
}

HRESULT LightingEngine::UnselectAll()
{
    return ExecuteAction(MimicCommands(*mMimic).UnselectAll().get());
}

// The id packs two 16-bit numbers, the first argument in the high half and the second in the low
// half: 0x00050002 asks for 5 and 2.
bool LightingEngine::IsSelectedById(DWORD attributeId)
{
    return mMimic->IsAttributeSelected(attributeId >> 16, attributeId & 0xFFFF);
}

// The vector's old contents are replaced, not added to.
HRESULT LightingEngine::GetSelectedChannels(std::vector<DWORD> *out)
{
    if (!out)
        return E_POINTER;
    *out = mMimic->GetSelectedChannels();
    return S_OK;
}

HRESULT LightingEngine::GetSelectedAttributes(std::vector<DWORD> *out)
{
    if (!out)
        return E_POINTER;
    *out = mMimic->GetSelectedAttributes();
    return S_OK;
}

HRESULT LightingEngine::AdjustFixed(LONG amount, bool dmx)
{
    return ExecuteAction(MimicCommands(*mMimic).AdjustFixed(amount, dmx).get());
}

HRESULT LightingEngine::AdjustRelative(LONG factorPercent)
{
    return ExecuteAction(MimicCommands(*mMimic).AdjustRelative(factorPercent).get());
}

HRESULT LightingEngine::SetLevels(const SceneData &levels)
{
    return ExecuteAction(MimicCommands(*mMimic).SetLevels(levels, true).get());
}

HRESULT LightingEngine::AdjustGroup(LONG delta, bool dmx)
{
    return ExecuteAction(MimicCommands(*mMimic).AdjustGroup(delta, dmx).get());
}

// Values are laid out by their channel map, so data made on another map is refused before the
// mimic is touched. The test compares map pointers: a second map with the same channels is still a
// different one. The change bypasses ExecuteAction, so the executor never hears of it.
HRESULT LightingEngine::PresetDarkChannels(const SceneData &source)
{
    if (source.ChannelMap() != mChannelMap.get())
        return E_INVALIDARG;
    mMimic->PresetDarkChannels(source);
    return S_OK;
}

HRESULT LightingEngine::RemDim(DWORD channel, BYTE level, bool keepOthers)
{
    return ExecuteAction(MimicCommands(*mMimic).RemDim(channel, level, keepOthers).get());
}

HRESULT LightingEngine::PresetChannelsGoingDark(const SceneData &source, const SceneData &next)
{
    // Both sets are checked before either is used, so a mismatch in next alone also leaves the
    // mimic as it was.
    if (source.ChannelMap() != mChannelMap.get() || next.ChannelMap() != mChannelMap.get())
        return E_INVALIDARG;
    mMimic->PresetChannelsGoingDark(source, next);
    return S_OK;
}

HRESULT LightingEngine::CopyAttributes(DWORD source, const std::vector<DWORD> &targets,
                                       const std::vector<DWORD> &types)
{
    return ExecuteAction(MimicCommands(*mMimic).CopyAttributes(source, targets, types).get());
}

// The mimic lends this pointer, unlike the state in SaveState, so a reference is added before the
// caller gets it. Dropping the AddRef would let the caller's release take away a reference it
// never had. With no effect scene the out pointer is null and the answer E_FAIL.
HRESULT LightingEngine::GetEffectScene(ILightSource **out)
{
    if (!out)
        return E_POINTER;
    *out = mMimic->GetEffectScene();
    if (*out)
        (*out)->AddRef();
    return *out ? S_OK : E_FAIL;
}

HRESULT LightingEngine::ShowEffect(ILightSource *effect)
{
    // Refused here, before an action is made, so a null effect never reaches the executor.
    if (!effect)
        return E_POINTER;
    return ExecuteAction(MimicCommands(*mMimic).ShowEffect(effect).get());
}

HRESULT LightingEngine::HideEffect(ILightSource *effect)
{
    if (!effect)
        return E_POINTER;
    return ExecuteAction(MimicCommands(*mMimic).HideEffect(effect).get());
}

// The caller supplies the buffer, which must be made on this engine's map. This one is filled from
// the mimic's output, the one in GetMimicData from its values.
HRESULT LightingEngine::GetOutputData(SceneData &copy)
{
    if (copy.ChannelMap() != mChannelMap.get())
        return E_INVALIDARG;
    mMimic->CopyOutput(copy);
    return S_OK;
}

HRESULT LightingEngine::GetMimicData(SceneData &copy)
{
    if (copy.ChannelMap() != mChannelMap.get())
        return E_INVALIDARG;
    mMimic->CopyValues(copy);
    return S_OK;
}

// Answers S_OK even when the mimic has no profile to give, so the caller must test the pointer and
// not just the result. A profile handed out is the caller's to release.
HRESULT LightingEngine::GetAttributeProfile(DWORD channel, DWORD type, IProfile **out)
{
    if (!out)
        return E_POINTER;
    *out = mMimic->GetAttributeProfile(channel, type).detach();
    return S_OK;
}

HRESULT LightingEngine::HomeMovers()
{
    return ExecuteAction(MimicCommands(*mMimic).HomeMovers().get());
}

// An unknown name and an object that is not a PlotGroup both end in a null cast and S_FALSE, with
// the selection unchanged. found has to stay in scope until the action has run, because group only
// borrows from it.
HRESULT LightingEngine::SelectPlotGroup(const ORX::String &name, bool keepSelection)
{
    const COMPtr<IUnknown> found = FindPlotGroup(name);
    const auto *group = dynamic_cast<const PlotGroup *>(found.get());
    if (!group)
        return S_FALSE;
    return ExecuteAction(MimicCommands(*mMimic).SelectPlotGroup(*group, keepSelection).get());
}
