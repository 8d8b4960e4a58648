/*
 * Carries interface calls to one mimic by two routes. Queries, observers, saved states, presets,
 * takes and copies involve no action. Selection, release, level and effect edits build a temporary
 * MimicCommands over the mimic and pass the action it returns to run, which gives it to the
 * executor in mCommands. MakeSetLevelsAction builds its action the same way but hands it to the
 * caller unexecuted. Presets and copies first compare the channel map of the scene data with mMap.
 */
#include "kscore/engine/MimicFace.h"

#include "kscore/engine/MimicActions.h"
#include "kscore/engine/MimicCommands.h"
#include "kscore/model/PlotGroup.h"

// Takes no reference on the map and holds the mimic, commands and containers by reference, so all
// four must outlive this object.
MimicFace::MimicFace(IUnknown *controller, Mimic &mimic, IChannelMap *map, EngineCommands &commands,
                     EngineContainers &containers)
    : ComPart(controller), mMimic(mimic), mMap(map), mCommands(commands), mContainers(containers)
{
}

HRESULT MimicFace::AddObserver(IMimicObserver *observer)
{
    if (!observer)
        return E_POINTER;
    mMimic.AddObserver(observer);
    return S_OK;
}

HRESULT MimicFace::RemoveObserver(IMimicObserver *observer)
{
    mMimic.RemoveObserver(observer);
    return S_OK;
}

HRESULT MimicFace::SaveState(IMimicState **out)
{
    // The caller owns the reference that detach gives up; a null state from the mimic is answered
    // as E_OUTOFMEMORY.
    if (!out)
        return E_POINTER;
    *out = mMimic.SaveState().detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT MimicFace::RestoreState(IMimicState *state)
{
    mMimic.RestoreState(state);
    return S_OK;
}

HRESULT MimicFace::SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                               bool select)
{
    // The temporary MimicCommands lives until the whole statement ends, so it outlasts the run of
    // its action. run keeps the action in a COMPtr while the executor works on it.
    return run(MimicCommands(mMimic).SelectRange(firstChannel, endChannel, firstType, endType, select));
}

HRESULT MimicFace::SelectAttribute(DWORD attributeId, bool select, bool keepOthers)
{
    return run(MimicCommands(mMimic).SelectAttribute(attributeId, select, keepOthers));
}

HRESULT MimicFace::SelectNonZero()
{
    return run(MimicCommands(mMimic).SelectNonZero());
}

HRESULT MimicFace::UnselectAll()
{
    return run(MimicCommands(mMimic).UnselectAll());
}

HRESULT MimicFace::SelectAll()
{
    return run(MimicCommands(mMimic).SelectAll());
}

HRESULT MimicFace::SelectNext()
{
    return run(MimicCommands(mMimic).SelectNext());
}

HRESULT MimicFace::SelectPrevious()
{
    return run(MimicCommands(mMimic).SelectPrevious());
}

bool MimicFace::IsAttributeSelected(DWORD channel, DWORD type)
{
    return mMimic.IsAttributeSelected(channel, type);
}

bool MimicFace::HasAttribute(DWORD channel, DWORD type)
{
    return mMimic.HasAttribute(channel, type);
}

bool MimicFace::IsControlledById(DWORD attributeId)
{
    return mMimic.IsControlledById(attributeId);
}

bool MimicFace::IsControlled(DWORD channel, DWORD type)
{
    return mMimic.IsControlled(channel, type);
}

HRESULT MimicFace::TakeById(DWORD attributeId)
{
    // Goes straight to the mimic, so the executor sees no action. A refusal becomes S_FALSE, which
    // still passes SUCCEEDED, so callers that care must compare with S_OK.
    return mMimic.TakeById(attributeId) ? S_OK : S_FALSE;
}

HRESULT MimicFace::Take(DWORD channel, DWORD type)
{
    return mMimic.Take(channel, type) ? S_OK : S_FALSE;
}

bool MimicFace::IsSelectedById(DWORD attributeId)
{
    // The channel is the high 16 bits of the id and the type the low 16: 0x00050002 asks for
    // channel 5, type 2.
    return mMimic.IsAttributeSelected(attributeId >> 16, attributeId & 0xFFFF);
}

HRESULT MimicFace::ReleaseAll()
{
    return run(MimicCommands(mMimic).ReleaseAll());
}

HRESULT MimicFace::ReleaseSelected()
{
    return run(MimicCommands(mMimic).ReleaseSelected());
}

HRESULT MimicFace::GetSelectedChannels(std::vector<DWORD> *out)
{
    if (!out)
        return E_POINTER;
    *out = mMimic.GetSelectedChannels();
    return S_OK;
}

HRESULT MimicFace::GetSelectedAttributes(std::vector<DWORD> *out)
{
    if (!out)
        return E_POINTER;
    *out = mMimic.GetSelectedAttributes();
    return S_OK;
}

HRESULT MimicFace::AdjustFixed(LONG amount, bool dmx)
{
    return run(MimicCommands(mMimic).AdjustFixed(amount, dmx));
}

HRESULT MimicFace::AdjustRelative(LONG factorPercent)
{
    return run(MimicCommands(mMimic).AdjustRelative(factorPercent));
}

HRESULT MimicFace::SetToValue(DWORD value, bool dmx)
{
    return run(MimicCommands(mMimic).SetToValue(value, dmx));
}

HRESULT MimicFace::SetLevels(const SceneData &levels)
{
    return run(MimicCommands(mMimic).SetLevels(levels, true));
}

HRESULT MimicFace::AdjustGroup(LONG delta, bool dmx)
{
    return run(MimicCommands(mMimic).AdjustGroup(delta, dmx));
}

HRESULT MimicFace::ExecuteCommand(IAutoORXString *line, BYTE record)
{
    return mCommands.ExecuteCommand(line, record);
}

HRESULT MimicFace::PresetDarkChannels(const SceneData &source)
{
    // Maps are compared by pointer, so another map object is refused even if it lists the same
    // channels.
    if (source.ChannelMap() != mMap)
        return E_INVALIDARG;
    mMimic.PresetDarkChannels(source);
    return S_OK;
}

HRESULT MimicFace::RemDim(DWORD channel, BYTE level, bool keepOthers)
{
    return run(MimicCommands(mMimic).RemDim(channel, level, keepOthers));
}

HRESULT MimicFace::PresetChannelsGoingDark(const SceneData &source, const SceneData &next)
{
    // Both sets are checked before the mimic is touched, so one mismatch refuses the call with
    // nothing changed.
    if (source.ChannelMap() != mMap || next.ChannelMap() != mMap)
        return E_INVALIDARG;
    mMimic.PresetChannelsGoingDark(source, next);
    return S_OK;
}

HRESULT MimicFace::CopyAttributes(DWORD source, const std::vector<DWORD> &targets,
                                  const std::vector<DWORD> &types)
{
    return run(MimicCommands(mMimic).CopyAttributes(source, targets, types));
}

HRESULT MimicFace::GetEffectScene(ILightSource **out)
{
    if (!out)
        return E_POINTER;
    *out = mMimic.GetEffectScene();
    // The mimic returns a plain pointer, so this AddRef gives the caller a reference of its own to
    // release. Without a scene *out is null and the answer is E_FAIL.
    if (*out)
        (*out)->AddRef();
    return *out ? S_OK : E_FAIL;
}

HRESULT MimicFace::ShowEffect(ILightSource *effect)
{
    if (!effect)
        return E_POINTER;
    return run(MimicCommands(mMimic).ShowEffect(effect));
}

HRESULT MimicFace::HideEffect(ILightSource *effect)
{
    if (!effect)
        return E_POINTER;
    return run(MimicCommands(mMimic).HideEffect(effect));
}

HRESULT MimicFace::GetOutputData(SceneData &copy)
{
    if (copy.ChannelMap() != mMap)
        return E_INVALIDARG;
    mMimic.CopyOutput(copy);
    return S_OK;
}

HRESULT MimicFace::GetMimicData(SceneData &copy)
{
    if (copy.ChannelMap() != mMap)
        return E_INVALIDARG;
    mMimic.CopyValues(copy);
    return S_OK;
}

HRESULT MimicFace::GetTargetData(SceneData &copy)
{
    if (copy.ChannelMap() != mMap)
        return E_INVALIDARG;
    copy.Assign(*MimicSnapshot::ShownValues(mMimic, true));
    return S_OK;
}

DWORD MimicFace::GetChannelCount()
{
    return mMap->GetChannelCount();
}

HRESULT MimicFace::GetAttributeProfile(DWORD channel, DWORD type, IProfile **out)
{
    // S_OK is answered even when the mimic returns no profile, so callers must test *out before
    // using it.
    if (!out)
        return E_POINTER;
    *out = mMimic.GetAttributeProfile(channel, type).detach();
    return S_OK;
}

HRESULT MimicFace::HomeMovers()
{
    return run(MimicCommands(mMimic).HomeMovers());
}

HRESULT MimicFace::MakeSetLevelsAction(const std::vector<std::pair<DWORD, DWORD>> &levels, IAction **out)
{
    // The caller receives the only step that applies the levels and must have the action executed
    // itself. S_FALSE comes with a null *out when no action was made.
    if (!out)
        return E_POINTER;
    *out = MimicCommands(mMimic).SetLevelsFromPairs(levels, true).detach();
    return *out ? S_OK : S_FALSE;
}

HRESULT MimicFace::SelectPlotGroup(const ORX::String &name, bool keepSelection)
{
    const COMPtr<IUnknown> found = mContainers.FindPlotGroup(name);
    // The cast gives null both when nothing was found and when the object is not a PlotGroup, so
    // either case ends in S_FALSE. group is borrowed from found, which keeps the object alive
    // until run returns.
    const auto *group = dynamic_cast<const PlotGroup *>(found.get());
    if (!group)
        return S_FALSE;
    return run(MimicCommands(mMimic).SelectPlotGroup(*group, keepSelection));
}
