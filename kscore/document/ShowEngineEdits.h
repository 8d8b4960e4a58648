#pragma once
// The show's edits that the lighting engine makes: channels organised, moved and named, effects and
// submaster pages added and removed, profiles given to attributes and the mimic's non-intensity levels
// cleared. Each asks the engine (or its mimic) for the undoable action and runs it through the show's undo
// history; an action the engine does not make is not run. Beside them the show's current object, which is
// announced to the show's observers, and the live preview of it: a light source added to the engine's root
// at full level, taken out when the preview is switched off, another object becomes current, or the show
// closes. A source the root plays already is left where it is and is not taken out by the preview. The
// current object and the preview are set directly, not as undoable steps. GUI thread.

#include "kscore/engine/LightingEngine.h"
#include "kscore/model/IProfile.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <vector>

// The show notification of a new current object; its data is the object's IUnknown (null for none).
DWORD CurrentObjectChangedMsgId();

class ShowEngineEdits
{
public:
    // The engine, borrowed until Close; the executor borrowed until Close: the show's undo history, which
    // answers for the show, so a reference here would keep the show alive (none: each action runs once,
    // not undoable); the current object is announced on the subject (borrowed, may be null).
    ShowEngineEdits(LightingEngine &engine, IExecutor *executor, ISubject *subject);
    ShowEngineEdits(const ShowEngineEdits &) = delete;
    ShowEngineEdits &operator=(const ShowEngineEdits &) = delete;
    ~ShowEngineEdits();

    // "Organize channels": the ChannelId at each channel index, kNoIndex where none is.
    void OrganizeChannels(const std::vector<DWORD> &order);
    // The from channel's patch to the free to channel; nothing when from holds no channel or to is taken.
    void MoveChannel(DWORD from, DWORD to);
    void SetChannelName(DWORD channel, const ORX::String &name);
    // "Set channel names", pair by pair until either list ends.
    void SetChannelNames(const std::vector<DWORD> &channels, const std::vector<ORX::String> &names);

    // Each edit with a result answers S_OK when the engine made its action and it ran, S_FALSE when the
    // engine made none. "Add Effect: " and the effect's name.
    HRESULT AddEffect(IUnknown *effect);
    // "Delete Effect: " and the effect's name. S_FALSE, and the history unchanged, when the engine makes no
    // action (the effect is in use or not among the effects).
    HRESULT DeleteEffect(IUnknown *effect);
    // "Create Submaster Page", named uniquely among the pages; "Remove Submaster Page" of the first page of
    // the name (S_FALSE when none has it).
    HRESULT CreateSubmasterPage(const ORX::String &name);
    HRESULT RemoveSubmasterPage(const ORX::String &name);
    bool HasSubmasterPage(const ORX::String &name);

    // "Change Channel/Attribute profiles": the attribute (channel index << 16 | type) takes the profile;
    // nothing for a channel or type the map lacks.
    HRESULT SetAttributeProfile(DWORD attributeKey, IProfile *profile);
    // The same for every selected intensity of the mimic; the profile becomes the mimic's current one.
    HRESULT SetSelectionProfile(IProfile *profile);
    // The same with the mimic's current profile; S_FALSE, and the history unchanged, when no intensity is
    // selected.
    HRESULT SetSelectionToCurrentProfile();
    // "Set selected mimic levels": every non-intensity attribute's mimic level to 0; intensities stay.
    HRESULT ClearAttributes();

    // The current object (kept with a reference, may be null), announced with CurrentObjectChangedMsgId.
    // While the preview is on, an object that is a light source becomes the preview and one that is not
    // hides the preview; null leaves the preview as it is. A blind object (one a view shows without the
    // stage) is announced the same but never becomes the preview, neither now nor when the preview is
    // switched on while it is current.
    void SetCurrentObject(IUnknown *object, bool blind = false);
    IUnknown *GetCurrentObject() const { return mCurrent.get(); }
    // On: the current object, when it is a light source, shows as the preview; off: the preview goes.
    void SetPreview(bool on);
    bool IsPreviewOn() const { return mPreviewOn; }
    // The light source shown as preview, borrowed; null when none is.
    ILightSource *GetPreviewLightSource() const { return mPreview.get(); }

    // The show closes: the preview leaves the engine, the current object goes, and neither the engine nor
    // the executor is reached any more; later edits do nothing.
    void Close();

private:
    HRESULT run(COMPtr<IAction> action);
    void showPreview(ILightSource *source);
    void hidePreview();
    COMPtr<ICompositeLightSource> root();

    LightingEngine *mEngine;
    IExecutor *mExecutor;
    ISubject *mSubject;
    COMPtr<IUnknown> mCurrent;
    COMPtr<ILightSource> mPreview;
    bool mPreviewOn = false;
    bool mCurrentBlind = false;
};
