#pragma once
// A mimic over a stored scene, seen blind: its levels are the scene's values and its level operations edit
// that scene, never the stage. It selects attributes as the live mimic does, so the same panes and keys
// work on it; Select All takes every channel's intensity, Select Non Zero the intensities lit in the scene.
// Each level edit is one undoable step of the show ("Preview Edit"), which marks the show changed; the
// live output is not touched. What only the stage has (taking and releasing control, commands, captures,
// effects, homing movers) does nothing here. Without a scene every level operation does nothing. GUI thread.

#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/IScene.h"
#include "kscore/model/AttributeSelection.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

#include <vector>

struct IKestraneDocument;
struct IChannelOperator;

class PreviewMimic final : public ComObject<IChannelMimic>
{
public:
    static constexpr const char *kEditName = "Preview Edit";

    // On the show's channel map; the edits go through the show's undo history. The show is not counted:
    // it outlives its windows.
    explicit PreviewMimic(IKestraneDocument *show);

    // The scene to show and edit; null empties the preview. The observers hear of it either way.
    void SetScene(IScene *scene);
    IScene *GetScene() const { return mScene.get(); }
    // The scene's intensity of the channel, 0 without a scene or for a channel that has none.
    BYTE GetLevel(DWORD channel);

    HRESULT AddObserver(IMimicObserver *observer) override;
    HRESULT RemoveObserver(IMimicObserver *observer) override;
    HRESULT SaveState(IMimicState **out) override;
    HRESULT RestoreState(IMimicState *) override { return S_OK; }
    HRESULT SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                        bool select) override;
    HRESULT SelectAttribute(DWORD attributeId, bool select, bool keepOthers) override;
    HRESULT SelectNonZero() override;
    HRESULT UnselectAll() override;
    HRESULT SelectAll() override;
    HRESULT SelectNext() override { return S_FALSE; }
    HRESULT SelectPrevious() override { return S_FALSE; }
    bool IsAttributeSelected(DWORD channel, DWORD type) override;
    bool HasAttribute(DWORD channel, DWORD type) override;
    bool IsControlledById(DWORD) override { return false; }
    bool IsControlled(DWORD, DWORD) override { return false; }
    HRESULT TakeById(DWORD) override { return S_FALSE; }
    HRESULT Take(DWORD, DWORD) override { return S_FALSE; }
    bool IsSelectedById(DWORD attributeId) override;
    HRESULT ReleaseAll() override { return S_FALSE; }
    HRESULT ReleaseSelected() override { return S_FALSE; }
    HRESULT GetSelectedChannels(std::vector<DWORD> *out) override;
    HRESULT GetSelectedAttributes(std::vector<DWORD> *out) override;
    HRESULT AdjustFixed(LONG amount, bool dmx) override;
    HRESULT AdjustRelative(LONG factorPercent) override;
    HRESULT SetToValue(DWORD value, bool dmx) override;
    HRESULT SetLevels(const SceneData &levels) override;
    // The preview moves the group by the step, as a fixed adjustment.
    HRESULT AdjustGroup(LONG delta, bool dmx) override;
    HRESULT ExecuteCommand(IAutoORXString *, BYTE) override { return S_FALSE; }
    HRESULT PresetDarkChannels(const SceneData &) override { return S_FALSE; }
    HRESULT RemDim(DWORD, BYTE, bool) override { return S_FALSE; }
    HRESULT PresetChannelsGoingDark(const SceneData &, const SceneData &) override { return S_FALSE; }
    HRESULT CopyAttributes(DWORD, const std::vector<DWORD> &, const std::vector<DWORD> &) override
    {
        return S_FALSE;
    }
    HRESULT GetEffectScene(ILightSource **out) override;
    HRESULT ShowEffect(ILightSource *) override { return S_FALSE; }
    HRESULT HideEffect(ILightSource *) override { return S_FALSE; }
    // Both answer the scene's values (zero without a scene): the preview's output is the scene.
    HRESULT GetOutputData(SceneData &copy) override;
    HRESULT GetMimicData(SceneData &copy) override;
    HRESULT GetTargetData(SceneData &copy) override;
    DWORD GetChannelCount() override;
    // The preview keeps no profiles of its own: none.
    HRESULT GetAttributeProfile(DWORD, DWORD, IProfile **out) override;
    HRESULT HomeMovers() override { return S_FALSE; }
    // The preview's edits are steps it runs itself; it hands out none for a caller to run.
    HRESULT MakeSetLevelsAction(const std::vector<std::pair<DWORD, DWORD>> &, IAction **out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

private:
    ~PreviewMimic() override;

    void StoreSelection(const AttributeSelection &selection);
    void NotifyChanged();
    // A copy of the scene's values with the operator applied to the selected attributes, as one step.
    HRESULT Apply(IChannelOperator &op);
    // The edited copy becomes the scene's values through the show's undo history.
    HRESULT Commit(SceneDataPtr values);

    IKestraneDocument *mShow;
    COMPtr<IChannelMap> mMap;
    COMPtr<IScene> mScene;
    AttributeSelection mSelection;
    std::vector<COMPtr<IMimicObserver>> mObservers;
};
