#pragma once
// The show's own face of the live mimic (IChannelMimic), which the windows and dialogs of a show reach
// through the show document: every operation goes on to the engine's mimic face, whose actions run through
// the engine's executor. The show makes its undo history that executor, so a level or selection change made
// here is one step of the show's Undo; and the show hands this face to its cue manager. The face answers
// for the show (the controller), so a window holding it holds the show.
//
// The steps to the next and the previous channel are the show's messages (the macro commands Mimic/Select
// Next and Mimic/Select Previous), sent through the show so that a macro being recorded keeps them, and
// handled by the engine; without a sender the face steps the engine's mimic itself.
//
// The engine goes when the show closes, before the show does: Detach lets go of it, after which the
// operations do nothing and answer E_UNEXPECTED (false, 0 or null where they answer a value).

#include "kscore/engine/IChannelMimic.h"
#include "platform/com/ComPart.h"

#include <functional>

class ShowMimicFace final : public ComPart<IChannelMimic>
{
public:
    // The engine's mimic face, borrowed until Detach.
    static constexpr DWORD kSelectNextMessage = 0x8011002D;
    static constexpr DWORD kSelectPreviousMessage = 0x8011002E;
    // Sends one of the show's messages with no parameters; its result is the step's.
    using MessageSender = std::function<HRESULT(DWORD messageId)>;

    ShowMimicFace(IUnknown *controller, IChannelMimic &engineFace);
    void SetMessageSender(MessageSender sender) { mSend = std::move(sender); }

    void Detach() { mEngine = nullptr; }
    bool IsAttached() const { return mEngine != nullptr; }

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
    HRESULT PresetDarkChannels(const SceneData &source) override;
    HRESULT RemDim(DWORD channel, BYTE level, bool keepOthers) override;
    HRESULT PresetChannelsGoingDark(const SceneData &source, const SceneData &next) override;
    HRESULT CopyAttributes(DWORD source, const std::vector<DWORD> &targets,
                           const std::vector<DWORD> &types) override;
    HRESULT GetEffectScene(ILightSource **out) override;
    HRESULT ShowEffect(ILightSource *effect) override;
    HRESULT HideEffect(ILightSource *effect) override;
    HRESULT GetOutputData(SceneData &copy) override;
    HRESULT GetMimicData(SceneData &copy) override;
    HRESULT GetTargetData(SceneData &copy) override;
    DWORD GetChannelCount() override;
    HRESULT GetAttributeProfile(DWORD channel, DWORD type, IProfile **out) override;
    HRESULT HomeMovers() override;
    HRESULT MakeSetLevelsAction(const std::vector<std::pair<DWORD, DWORD>> &levels, IAction **out) override;

private:
    IChannelMimic *mEngine;
    MessageSender mSend;
};
