#pragma once
// The engine's IChannelMimic: the operator's face of the live mimic. Each operation goes to the mimic with
// the caller's arguments; where the mimic makes an undoable action (the selection steps, the releases, the
// adjusts, the effects shown and hidden) the face runs it at once through the engine's executor and
// answers its result, S_FALSE when no action was made; the presets and the saved states change the mimic
// at once. ExecuteCommand is the engine's command line. A part of the engine, which answers for its
// IUnknown and does not hand this face out through QueryInterface.

#include "kscore/engine/EngineCommands.h"
#include "kscore/engine/EngineContainers.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/Mimic.h"
#include "platform/com/ComPart.h"

class MimicFace final : public ComPart<IChannelMimic>
{
public:
    MimicFace(IUnknown *controller, Mimic &mimic, IChannelMap *map, EngineCommands &commands,
              EngineContainers &containers);

    HRESULT AddObserver(IMimicObserver *observer) override;
    HRESULT RemoveObserver(IMimicObserver *observer) override;
    HRESULT SaveState(IMimicState **out) override;
    HRESULT RestoreState(IMimicState *state) override;
    HRESULT SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                        bool select) override;
    HRESULT SelectAttribute(DWORD attributeId, bool select, bool keepOthers) override;
    HRESULT SelectNonZero() override;
    HRESULT UnselectAll() override;
    HRESULT SelectAll() override;
    HRESULT SelectNext() override;
    HRESULT SelectPrevious() override;
    bool IsAttributeSelected(DWORD channel, DWORD type) override;
    bool HasAttribute(DWORD channel, DWORD type) override;
    bool IsControlledById(DWORD attributeId) override;
    bool IsControlled(DWORD channel, DWORD type) override;
    HRESULT TakeById(DWORD attributeId) override;
    HRESULT Take(DWORD channel, DWORD type) override;
    bool IsSelectedById(DWORD attributeId) override;
    HRESULT ReleaseAll() override;
    HRESULT ReleaseSelected() override;
    HRESULT GetSelectedChannels(std::vector<DWORD> *out) override;
    HRESULT GetSelectedAttributes(std::vector<DWORD> *out) override;
    HRESULT AdjustFixed(LONG amount, bool dmx) override;
    HRESULT AdjustRelative(LONG factorPercent) override;
    HRESULT SetToValue(DWORD value, bool dmx) override;
    HRESULT SetLevels(const SceneData &levels) override;
    HRESULT AdjustGroup(LONG delta, bool dmx) override;
    HRESULT ExecuteCommand(IAutoORXString *line, BYTE record) override;
    // The presets take values of the engine's own map alone: E_INVALIDARG for another.
    HRESULT PresetDarkChannels(const SceneData &source) override;
    HRESULT RemDim(DWORD channel, BYTE level, bool keepOthers) override;
    HRESULT PresetChannelsGoingDark(const SceneData &source, const SceneData &next) override;
    HRESULT CopyAttributes(DWORD source, const std::vector<DWORD> &targets,
                           const std::vector<DWORD> &types) override;
    HRESULT GetEffectScene(ILightSource **out) override;
    HRESULT ShowEffect(ILightSource *effect) override;
    HRESULT HideEffect(ILightSource *effect) override;
    // Copies onto the engine's own map alone: E_INVALIDARG for another.
    HRESULT GetOutputData(SceneData &copy) override;
    HRESULT GetMimicData(SceneData &copy) override;
    HRESULT GetTargetData(SceneData &copy) override;
    DWORD GetChannelCount() override;
    HRESULT GetAttributeProfile(DWORD channel, DWORD type, IProfile **out) override;
    HRESULT HomeMovers() override;
    HRESULT MakeSetLevelsAction(const std::vector<std::pair<DWORD, DWORD>> &levels, IAction **out) override;

    // The recall of a plot group by name: its attributes join the selection (keepSelection) or become it,
    // and a group that keeps levels fades them in over a second; the action runs through the executor.
    // S_FALSE when no plot group has the name.
    HRESULT SelectPlotGroup(const ORX::String &name, bool keepSelection);

private:
    HRESULT run(COMPtr<IAction> action) { return mCommands.ExecuteAction(action.get()); }

    Mimic &mMimic;
    IChannelMap *mMap;
    EngineCommands &mCommands;
    EngineContainers &mContainers;
};
