#pragma once
// The "Preview" view, the blind counterpart of the design view: the playback panel with the cue list above
// a preview window, split by a bar the user drags. Selecting one cue shows its scene in the preview, where
// it is edited without touching the stage, and makes the scene the show's current object, so the other
// views hear of it; selecting another kind of cue, several cues or none empties the preview and clears the
// current object. The selection never reaches the stage: the scene is made current blind, so the show's
// preview mode does not put it live. The cue list marks the loaded cue as the cue manager moves it. The
// panel takes 30 % of the height on every opening, the preview the rest. Edit Paste pastes onto the
// selected cues (Copy does nothing here); the cue list's layout is kept in the show's settings, written
// before every save and read when the view opens. The cues in view are painted again after every step the
// show's history runs, undoes or redoes. GUI thread.

#include "kscore/views/SubjectEventObserver.h"
#include "kscore/windows/CueControl.h"
#include "kscore/windows/PreviewWindow.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TPaneSplitter.h"
#include "zaf/client/ViewBase.h"

#include <vector>

struct IKestraneDocument;
struct IZAFCommandEnabler;

class PreviewView : public TPaneSplitter, public ViewBase, public CueWindowObserver
{
public:
    // The share of the height the playback panel takes when the view opens.
    static constexpr float kPanelShare = 0.3f;
    // The bar between the panel and the preview, wide enough to take hold of.
    static constexpr int kBarWidth = 6;

    PreviewView(TWindow *parent, IDocument *document, TModule *module);
    ~PreviewView() override;

    // The GUID of the view's settings category and its dynamic id (0 without a framework).
    static constexpr GUID kSettingsCategory = MakeGuid("{02F52D70-41EB-11D4-9240-3212C7000000}");
    static WORD SettingsCategory();
    // The view's own command: (category << 16) | 0.
    static DWORD ViewCommandId();
    // The Boolean the cue manager sent last: the loaded cue is on its executor.
    bool LoadedCueReady() const { return mLoadedCueReady; }
    // The cue list's layout into the show's settings; written before the root document is saved.
    void SaveLayout();

    CueControl &Panel() { return *mPanel; }
    PreviewWindow &Preview() { return *mPreview; }

    // The cue list's selection: the scene of the one scene cue selected, else nothing.
    void OnCueSelected(int row) override;

    ZAF_DECLARE_EVENT_TABLE(ViewBase)

protected:
    void SetupWindow() override;

private:
    void onCopy() {}
    void onCopyState(IZAFCommandEnabler *) {}
    void onPaste();
    void onPasteState(IZAFCommandEnabler *enabler);
    void onViewCommand() {}
    void onViewCommandState(IZAFCommandEnabler *enabler);
    LONG onBeforeSave();
    void onHistoryChanged();
    void onLoadedCueReady(bool ready) { mLoadedCueReady = ready; }

    COMPtr<IKestraneDocument> mShow;
    std::vector<COMPtr<ICueClass>> mCueClasses;
    CueControl *mPanel;
    PreviewWindow *mPreview;
    // The loaded cue's mark follows the cue manager.
    SubjectEventObserver mCurrentCue;
    // The cue manager's subject, which tells the view's event table whether the loaded cue is ready; let go
    // of when the view closes.
    COMPtr<ISubject> mCueManagerSubject;
    bool mLoadedCueReady = false;
};
