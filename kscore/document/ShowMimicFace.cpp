/*
 * Forwards each mimic call to the engine's face through one borrowed pointer, and answers for
 * itself once that pointer is null. Every method tests the pointer at the moment of the call, so
 * Detach takes effect for the whole face at once, and holders need not be told. Arguments and
 * results pass through unchanged. Only the next and previous steps can take another road, through
 * the message sender, and only the making of an action checks its out pointer before forwarding.
 */
#include "kscore/document/ShowMimicFace.h"

namespace {

// Clears an out pointer the detached face cannot fill.
template <class T> HRESULT Unavailable(T **out)
{
    // A caller that looks at the pointer and not at the result finds null rather than a stale
    // value. A null out is tolerated, and the answer is E_UNEXPECTED either way.
    if (out)
        *out = nullptr;
    return E_UNEXPECTED;
}

} // namespace

// Only the address of the engine's face is kept and no reference is taken, so Detach has to run
// before that face is destroyed.
ShowMimicFace::ShowMimicFace(IUnknown *controller, IChannelMimic &engineFace)
    : ComPart(controller), mEngine(&engineFace)
{
}

HRESULT ShowMimicFace::AddObserver(IMimicObserver *observer)
{
    return mEngine ? mEngine->AddObserver(observer) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::RemoveObserver(IMimicObserver *observer)
{
    return mEngine ? mEngine->RemoveObserver(observer) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::SaveState(IMimicState **out)
{
    // The detached branch goes through Unavailable because there is an out pointer to clear;
    // methods without one return the bare error.
    return mEngine ? mEngine->SaveState(out) : Unavailable(out);
}

HRESULT ShowMimicFace::RestoreState(IMimicState *state)
{
    return mEngine ? mEngine->RestoreState(state) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                                   bool select)
{
    // The bounds are not checked or reordered here; what an empty or reversed range means is left
    // to the engine.
    return mEngine ? mEngine->SelectRange(firstChannel, endChannel, firstType, endType, select)
                   : E_UNEXPECTED;
}

HRESULT ShowMimicFace::SelectAttribute(DWORD attributeId, bool select, bool keepOthers)
{
    return mEngine ? mEngine->SelectAttribute(attributeId, select, keepOthers) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::SelectNonZero()
{
    return mEngine ? mEngine->SelectNonZero() : E_UNEXPECTED;
}

HRESULT ShowMimicFace::UnselectAll()
{
    return mEngine ? mEngine->UnselectAll() : E_UNEXPECTED;
}

HRESULT ShowMimicFace::SelectAll()
{
    return mEngine ? mEngine->SelectAll() : E_UNEXPECTED;
}

HRESULT ShowMimicFace::SelectNext()
{
    // This test comes before the sender's: mSend stays set after Detach, and without the test a
    // closed show would still send its message.
    if (!mEngine)
        return E_UNEXPECTED;
    // Either the message or the direct call, not both: the message is handled by the engine, so
    // doing both would step twice.
    return mSend ? mSend(kSelectNextMessage) : mEngine->SelectNext();
}

HRESULT ShowMimicFace::SelectPrevious()
{
    if (!mEngine)
        return E_UNEXPECTED;
    // The same choice as in SelectNext, with its own message, so both directions are recorded
    // alike in a macro.
    return mSend ? mSend(kSelectPreviousMessage) : mEngine->SelectPrevious();
}

bool ShowMimicFace::IsAttributeSelected(DWORD channel, DWORD type)
{
    // A detached face answers false as well, so false alone does not prove that the attribute is
    // unselected; IsAttached tells the two apart.
    return mEngine ? mEngine->IsAttributeSelected(channel, type) : false;
}

bool ShowMimicFace::HasAttribute(DWORD channel, DWORD type)
{
    return mEngine ? mEngine->HasAttribute(channel, type) : false;
}

bool ShowMimicFace::IsControlledById(DWORD attributeId)
{
    return mEngine ? mEngine->IsControlledById(attributeId) : false;
}

bool ShowMimicFace::IsControlled(DWORD channel, DWORD type)
{
    return mEngine ? mEngine->IsControlled(channel, type) : false;
}

HRESULT ShowMimicFace::TakeById(DWORD attributeId)
{
    return mEngine ? mEngine->TakeById(attributeId) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::Take(DWORD channel, DWORD type)
{
    return mEngine ? mEngine->Take(channel, type) : E_UNEXPECTED;
}

bool ShowMimicFace::IsSelectedById(DWORD attributeId)
{
    return mEngine ? mEngine->IsSelectedById(attributeId) : false;
}

HRESULT ShowMimicFace::ReleaseAll()
{
    return mEngine ? mEngine->ReleaseAll() : E_UNEXPECTED;
}

HRESULT ShowMimicFace::ReleaseSelected()
{
    return mEngine ? mEngine->ReleaseSelected() : E_UNEXPECTED;
}

HRESULT ShowMimicFace::GetSelectedChannels(std::vector<DWORD> *out)
{
    // When detached, the vector is left as the caller passed it, not emptied, so the result must
    // be checked before the list is used.
    return mEngine ? mEngine->GetSelectedChannels(out) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::GetSelectedAttributes(std::vector<DWORD> *out)
{
    return mEngine ? mEngine->GetSelectedAttributes(out) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::AdjustFixed(LONG amount, bool dmx)
{
    return mEngine ? mEngine->AdjustFixed(amount, dmx) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::AdjustRelative(LONG factorPercent)
{
    return mEngine ? mEngine->AdjustRelative(factorPercent) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::SetToValue(DWORD value, bool dmx)
{
    return mEngine ? mEngine->SetToValue(value, dmx) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::SetLevels(const SceneData &levels)
{
    return mEngine ? mEngine->SetLevels(levels) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::AdjustGroup(LONG delta, bool dmx)
{
    return mEngine ? mEngine->AdjustGroup(delta, dmx) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::ExecuteCommand(IAutoORXString *line, BYTE record)
{
    // When detached, the command is not run and the line is left untouched.
    return mEngine ? mEngine->ExecuteCommand(line, record) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::PresetDarkChannels(const SceneData &source)
{
    return mEngine ? mEngine->PresetDarkChannels(source) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::RemDim(DWORD channel, BYTE level, bool keepOthers)
{
    return mEngine ? mEngine->RemDim(channel, level, keepOthers) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::PresetChannelsGoingDark(const SceneData &source, const SceneData &next)
{
    return mEngine ? mEngine->PresetChannelsGoingDark(source, next) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::CopyAttributes(DWORD source, const std::vector<DWORD> &targets,
                                      const std::vector<DWORD> &types)
{
    return mEngine ? mEngine->CopyAttributes(source, targets, types) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::GetEffectScene(ILightSource **out)
{
    return mEngine ? mEngine->GetEffectScene(out) : Unavailable(out);
}

HRESULT ShowMimicFace::ShowEffect(ILightSource *effect)
{
    return mEngine ? mEngine->ShowEffect(effect) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::HideEffect(ILightSource *effect)
{
    return mEngine ? mEngine->HideEffect(effect) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::GetOutputData(SceneData &copy)
{
    // A detached face leaves the copy unwritten, so old levels in a reused SceneData remain there;
    // the same holds for the two getters below.
    return mEngine ? mEngine->GetOutputData(copy) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::GetMimicData(SceneData &copy)
{
    return mEngine ? mEngine->GetMimicData(copy) : E_UNEXPECTED;
}

HRESULT ShowMimicFace::GetTargetData(SceneData &copy)
{
    return mEngine ? mEngine->GetTargetData(copy) : E_UNEXPECTED;
}

DWORD ShowMimicFace::GetChannelCount()
{
    // With 0 after Detach, a loop over the channels simply runs no times.
    return mEngine ? mEngine->GetChannelCount() : 0;
}

HRESULT ShowMimicFace::GetAttributeProfile(DWORD channel, DWORD type, IProfile **out)
{
    return mEngine ? mEngine->GetAttributeProfile(channel, type, out) : Unavailable(out);
}

HRESULT ShowMimicFace::HomeMovers()
{
    return mEngine ? mEngine->HomeMovers() : E_UNEXPECTED;
}

HRESULT ShowMimicFace::MakeSetLevelsAction(const std::vector<std::pair<DWORD, DWORD>> &levels, IAction **out)
{
    // A missing out pointer is reported first, so a detached face given null answers E_POINTER
    // here, where Unavailable would answer E_UNEXPECTED. Clearing the pointer before the call
    // means it is null on the detached path too.
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return mEngine ? mEngine->MakeSetLevelsAction(levels, out) : E_UNEXPECTED;
}
