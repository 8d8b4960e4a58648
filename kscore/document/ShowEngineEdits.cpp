/*
 * Turns the show's edits of the engine into actions and controls which light source is previewed
 * in the output. An edit asks a part of the engine for an action and passes it to run, which
 * executes it through the executor or, without one, directly. The current object and the preview
 * switch together decide whether showPreview adds a source to the engine's root composite, and
 * mPreview remembers what was added so hidePreview can remove it. After Close the engine pointer
 * is null, and edits do nothing or answer E_UNEXPECTED.
 */
#include "kscore/document/ShowEngineEdits.h"

#include "kscore/engine/MimicCommands.h"
#include "kscore/engine/SetChannelNamesAction.h"
#include "kscore/lib/naming/ShowNotify.h"

namespace {
constexpr WORD kCurrentObjectChangedNumber = 13;
// The preview mixes into the output at full level.
constexpr BYTE kPreviewLevel = 255;
} // namespace

DWORD CurrentObjectChangedMsgId()
{
    return ShowNotifyId(kCurrentObjectChangedNumber);
}

ShowEngineEdits::ShowEngineEdits(LightingEngine &engine, IExecutor *executor, ISubject *subject)
    : mEngine(&engine), mExecutor(executor), mSubject(subject)
{
}

ShowEngineEdits::~ShowEngineEdits()
{
    Close();
}

void ShowEngineEdits::OrganizeChannels(const std::vector<DWORD> &order)
{
    if (mEngine)
        run(mEngine->Edits().CreateOrganizeChannelsAction(order));
}

void ShowEngineEdits::MoveChannel(DWORD from, DWORD to)
{
    if (mEngine)
        run(mEngine->Edits().CreateMoveChannelAction(from, to));
}

void ShowEngineEdits::SetChannelName(DWORD channel, const ORX::String &name)
{
    // One-element lists send a single rename through the same action as a rename of many.
    SetChannelNames({channel}, {name});
}

void ShowEngineEdits::SetChannelNames(const std::vector<DWORD> &channels,
                                      const std::vector<ORX::String> &names)
{
    if (mEngine)
        run(COMPtr<IAction>(
            new SetChannelNamesAction(mEngine->Edits(), mEngine->Tree().GetMimic(), channels, names)));
}

HRESULT ShowEngineEdits::AddEffect(IUnknown *effect)
{
    return mEngine ? run(mEngine->Containers().CreateAddEffectAction(effect)) : E_UNEXPECTED;
}

HRESULT ShowEngineEdits::DeleteEffect(IUnknown *effect)
{
    return mEngine ? run(mEngine->Containers().CreateDeleteEffectAction(effect)) : E_UNEXPECTED;
}

HRESULT ShowEngineEdits::CreateSubmasterPage(const ORX::String &name)
{
    return mEngine ? run(mEngine->Pages().CreateAddSubmasterPageAction(name)) : E_UNEXPECTED;
}

HRESULT ShowEngineEdits::RemoveSubmasterPage(const ORX::String &name)
{
    return mEngine ? run(mEngine->Pages().CreateRemoveSubmasterPageAction(name)) : E_UNEXPECTED;
}

bool ShowEngineEdits::HasSubmasterPage(const ORX::String &name)
{
    // The search answers an index, so a page at 0 counts as found and only a negative answer means
    // there is none.
    return mEngine && mEngine->Pages().FindSubmasterPage(name) >= 0;
}

HRESULT ShowEngineEdits::SetAttributeProfile(DWORD attributeKey, IProfile *profile)
{
    return mEngine ? run(MimicCommands(mEngine->Tree().GetMimic()).SetAttributeProfile(attributeKey, profile))
                   : E_UNEXPECTED;
}

HRESULT ShowEngineEdits::SetSelectionProfile(IProfile *profile)
{
    if (!mEngine)
        return E_UNEXPECTED;
    // The current profile is set directly, outside the action, so it stays changed even when run
    // gets no action and answers S_FALSE.
    mEngine->Tree().GetMimic().SetCurrentProfile(profile);
    return run(MimicCommands(mEngine->Tree().GetMimic()).SetSelectedProfiles(profile, true));
}

HRESULT ShowEngineEdits::SetSelectionToCurrentProfile()
{
    return mEngine ? run(MimicCommands(mEngine->Tree().GetMimic()).SetSelectedChannelsProfile())
                   : E_UNEXPECTED;
}

HRESULT ShowEngineEdits::ClearAttributes()
{
    return mEngine ? run(MimicCommands(mEngine->Tree().GetMimic()).ClearAttributes()) : E_UNEXPECTED;
}

void ShowEngineEdits::SetCurrentObject(IUnknown *object, bool blind)
{
    mCurrent = COMPtr<IUnknown>(object, IID_IUnknown);
    // Without an object the blind flag is always false, whatever the caller passed.
    mCurrentBlind = blind && mCurrent;
    // Observers are told before the preview changes, and get null when the current object is
    // cleared.
    if (mSubject)
        mSubject->Notify(CurrentObjectChangedMsgId(), mCurrent.get());
    if (!mPreviewOn || !mCurrent)
        return;
    const COMPtr<ILightSource> source(mCurrent.get(), ILightSource::iid);
    // A blind object, or one that is no light source, takes the former object's preview out of the
    // output.
    if (source && !mCurrentBlind)
        showPreview(source.get());
    else
        hidePreview();
}

void ShowEngineEdits::SetPreview(bool on)
{
    if (on)
    {
        const COMPtr<ILightSource> source(mCurrent.get(), ILightSource::iid);
        if (source && !mCurrentBlind)
            showPreview(source.get());
    }
    else
    {
        hidePreview();
    }
    // Set even when nothing could be shown, so that a later SetCurrentObject with a suitable
    // source starts the preview.
    mPreviewOn = on;
}

void ShowEngineEdits::Close()
{
    // Must come before mEngine is cleared: root() needs the engine, and without it the source
    // would stay in the composite. A second Close finds mPreview empty and does nothing here.
    hidePreview();
    mPreviewOn = false;
    mCurrent.reset();
    mCurrentBlind = false;
    mExecutor = nullptr;
    mEngine = nullptr;
}

HRESULT ShowEngineEdits::run(COMPtr<IAction> action)
{
    // S_FALSE passes the SUCCEEDED test, so a caller that must know whether anything was executed
    // has to compare with S_OK.
    if (!action)
        return S_FALSE;
    // The history answers nothing about the action; that the engine made one is the edit's success.
    if (mExecutor)
        mExecutor->Execute(action.get());
    else
    {
        SHORT flags = 0;
        action->Execute(&flags);
    }
    return S_OK;
}

void ShowEngineEdits::showPreview(ILightSource *source)
{
    // Keeps at most one preview: otherwise mPreview would be overwritten below and the earlier
    // source could no longer be removed.
    hidePreview();
    const COMPtr<ICompositeLightSource> composite = root();
    if (!composite)
        return;
    // A source the output plays already (a submaster, the scene fader) is not the preview's to take out
    // again when the preview goes.
    WORD playing = 0;
    if (composite->HasChild(source, &playing) == S_OK && playing)
        return;
    // mPreview is set only when the add succeeded, so hidePreview removes nothing that was not
    // added here.
    if (composite->AddChild(source, kPreviewLevel) == S_OK)
        mPreview = COMPtr<ILightSource>(source);
}

void ShowEngineEdits::hidePreview()
{
    if (!mPreview)
        return;
    if (const COMPtr<ICompositeLightSource> composite = root())
        composite->RemoveChild(mPreview.get());
    // Forgotten even when there is no root to remove it from.
    mPreview.reset();
}

COMPtr<ICompositeLightSource> ShowEngineEdits::root()
{
    // With no engine, or a root that is no composite, the pointer is empty, which both callers
    // test for.
    return COMPtr<ICompositeLightSource>(mEngine ? mEngine->Face().GetRootLightSource() : nullptr,
                                         ICompositeLightSource::iid);
}
