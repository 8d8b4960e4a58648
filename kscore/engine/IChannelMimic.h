#pragma once
// The operator's face of the live mimic: selection, take and release, levels. The engine's mimic face
// (MimicFace) answers it from its mimic; where the mimic makes an undoable action (the selection steps, the
// releases, the adjusts), the face executes it at once through the engine's executor and answers the
// executor's result, S_FALSE when no action was made. The show document's face does the same through the
// document's undo history.
// Channel numbers are 0-based channel indices, types attribute types, attribute ids the channel map's
// unique attribute ids. Slots after IUnknown's in the order below.

#include "kscore/engine/ILightSource.h"
#include "kscore/engine/IMimicObserver.h"
#include "kscore/engine/IMimicState.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/SceneData.h"
#include "platform/Guid.h"
#include "platform/OrxString.h"
#include "platform/Unknown.h"
#include "zaf/interfaces/IAction.h"

#include <utility>
#include <vector>

struct IChannelMimic : IUnknown
{
    static constexpr IID iid = MakeGuid("{1F78A7E0-B81C-46DB-9929-695FA69BB45E}");
    virtual HRESULT AddObserver(IMimicObserver *observer) = 0;
    virtual HRESULT RemoveObserver(IMimicObserver *observer) = 0;
    // A snapshot of values, selection and controlled set (a reference added); restoring it is not undoable
    // and a state of another mimic changes nothing.
    virtual HRESULT SaveState(IMimicState **out) = 0;
    virtual HRESULT RestoreState(IMimicState *state) = 0;
    // Channels first..end (exclusive, clipped at the channel count), types first..end (exclusive) set or
    // cleared in the selection.
    virtual HRESULT SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                                bool select) = 0;
    // The attribute set or cleared in the selection, or, without keepOthers, in an empty one.
    virtual HRESULT SelectAttribute(DWORD attributeId, bool select, bool keepOthers) = 0;
    // The intensities lit in the output.
    virtual HRESULT SelectNonZero() = 0;
    virtual HRESULT UnselectAll() = 0;
    virtual HRESULT SelectAll() = 0;
    virtual HRESULT SelectNext() = 0;
    virtual HRESULT SelectPrevious() = 0;
    virtual bool IsAttributeSelected(DWORD channel, DWORD type) = 0;
    virtual bool HasAttribute(DWORD channel, DWORD type) = 0;
    virtual bool IsControlledById(DWORD attributeId) = 0;
    virtual bool IsControlled(DWORD channel, DWORD type) = 0;
    virtual HRESULT TakeById(DWORD attributeId) = 0;
    virtual HRESULT Take(DWORD channel, DWORD type) = 0;
    virtual bool IsSelectedById(DWORD attributeId) = 0;
    virtual HRESULT ReleaseAll() = 0;
    virtual HRESULT ReleaseSelected() = 0;
    // Channel indices (below 512 and the channel count) whose intensity is selected, ascending.
    virtual HRESULT GetSelectedChannels(std::vector<DWORD> *out) = 0;
    // The attribute ids of the selected attributes, in index order.
    virtual HRESULT GetSelectedAttributes(std::vector<DWORD> *out) = 0;
    // Each selected attribute moved by the amount (percent, or with dmx raw), multiplied by the factor in
    // percent, or set to the value; over one second.
    virtual HRESULT AdjustFixed(LONG amount, bool dmx) = 0;
    virtual HRESULT AdjustRelative(LONG factorPercent) = 0;
    // A percentage (0..100), or with dmx a raw value of each selected attribute's width.
    virtual HRESULT SetToValue(DWORD value, bool dmx) = 0;
    // Every selected attribute takes the view's value at once; the next group step takes new bases.
    virtual HRESULT SetLevels(const SceneData &levels) = 0;
    // The selected attributes moved together, each keeping its offset from the group's bases.
    virtual HRESULT AdjustGroup(LONG delta, bool dmx) = 0;
    // Not the mimic's: the engine's command line (IKSLightEngine::ExecuteCommand).
    virtual HRESULT ExecuteCommand(IAutoORXString *line, BYTE record) = 0;
    // After a fresh render, or a bounded wait without one: the non-intensity attributes of channels dark
    // in the output take the source's values at once, held by the mimic. Not undoable.
    virtual HRESULT PresetDarkChannels(const SceneData &source) = 0;
    // The channel alone selected at the DMX level; unless keepOthers, every intensity lit or held above 0
    // (still fading up) to 0, also when the channel has no intensity.
    virtual HRESULT RemDim(DWORD channel, BYTE level, bool keepOthers) = 0;
    // As PresetDarkChannels, for the channels lit in the output whose intensity in next is dark.
    virtual HRESULT PresetChannelsGoingDark(const SceneData &source, const SceneData &next) = 0;
    // The types of the source channel onto each target channel, which join the selection.
    virtual HRESULT CopyAttributes(DWORD source, const std::vector<DWORD> &targets,
                                   const std::vector<DWORD> &types) = 0;
    // The scene the shown effects are children of, a reference added.
    virtual HRESULT GetEffectScene(ILightSource **out) = 0;
    virtual HRESULT ShowEffect(ILightSource *effect) = 0;
    virtual HRESULT HideEffect(ILightSource *effect) = 0;
    // Copies of the last output and of the mimic's own values, on the channel map of the copy given.
    virtual HRESULT GetOutputData(SceneData &copy) = 0;
    virtual HRESULT GetMimicData(SceneData &copy) = 0;
    // A copy of where the output is going: the attributes the mimic holds at the values it takes them to
    // (the end of a move under way, which the output reaches only later), the others as last output.
    virtual HRESULT GetTargetData(SceneData &copy) = 0;
    virtual DWORD GetChannelCount() = 0;
    // The profile stored for the attribute (a reference added); null when none or the channel lacks the
    // type.
    virtual HRESULT GetAttributeProfile(DWORD channel, DWORD type, IProfile **out) = 0;
    virtual HRESULT HomeMovers() = 0;
    // The undoable action, not yet run, in which the attributes ({global attribute index, normalised value})
    // join the selection and fade to their values, as the adjusts do; indices the map does not lay out are
    // skipped. For a caller that runs it as one step of its own undo history.
    virtual HRESULT MakeSetLevelsAction(const std::vector<std::pair<DWORD, DWORD>> &levels,
                                        IAction **out) = 0;
};
