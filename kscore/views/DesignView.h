#pragma once
// The operator's live surface of a show: the playback panel with its running cues and cue list above,
// the live mimic window below, split by a bar the operator drags. The view follows the cue manager (the
// loaded cue's row) and the engine, keeps its split in the show's settings (written before every save,
// read when it opens, with which of the mimic window's parts show and the size of its tiles; the user's
// change of any of them counts as a change of the show, which then has something to save), turns the
// mouse wheel into level changes of the selected channels and gives Edit Copy and Paste to the cue list. The
// cues in view are painted again after every step the show's history runs, undoes or redoes. Its Properties
// sheet holds the mimic window's "Mimic" page. It lets go of every subject it watched when it closes. GUI
// thread only.

#include "kscore/windows/CueControl.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TPaneSplitter.h"
#include "zaf/client/ViewBase.h"

#include <vector>

class MimicWindow;
struct IZAFCommandEnabler;

class DesignView : public CueWindowObserver, public TPaneSplitter, public ViewBase
{
public:
    static constexpr int kButtonColumn = 100;
    static constexpr float kDefaultSplit = 0.4f;
    // The mimic window's parts: submasters, button bar, side tabs and button column.
    static constexpr DWORD kMimicParts = 0x27;
    // The settings the view keeps, by their number in the view's settings category.
    enum Setting : WORD
    {
        kCueGridLayout = 0,
        kRunningCuesLayout = 4,
        kSplit = 5,
        kSubmastersShown = 6,
        kButtonBarShown = 7,
        kSideTabsShown = 8,
        kTileWidth = 9,
        kTileHeight = 10,
    };

    DesignView(TWindow *parent, IDocument *document, TModule *module);
    ~DesignView() override;

    // The view's settings category, the dynamic id of its category GUID (0 without a framework).
    static WORD SettingsCategory();
    // The view's own command: (category << 16) | 0.
    static DWORD ViewCommandId();

    void OnCueSelected(int row) override;

    CueControl *GetPanel() const { return mPanel; }
    TWindow *GetMimicPane() const { return mMimicPane; }
    // The live mimic; null for a document that is no show.
    MimicWindow *GetMimicWindow() const { return mMimic; }
    // The Boolean the cue manager sent last: the loaded cue is on its executor.
    bool LoadedCueReady() const { return mLoadedCueReady; }

    // Written before the root document is saved.
    void SaveLayout();
    // The modal "Properties" sheet over this window, with the mimic window's page (nothing without a mimic).
    void ShowProperties();

    ZAF_DECLARE_EVENT_TABLE(ViewBase)
    DECLARE_RESPONSE_TABLE(DesignView);

protected:
    void SetupWindow() override;
    void SplitMoved() override;
    void EvMouseWheel(UINT keys, int delta, const TPoint &point);

private:
    void onCurrentCueChanged();
    void onLoadedCueReady(bool ready);
    void onHistoryChanged();
    void onCopy();
    void onCopyState(IZAFCommandEnabler *enabler);
    void onPaste();
    void onPasteState(IZAFCommandEnabler *enabler);
    void onViewCommand();
    void onViewCommandState(IZAFCommandEnabler *enabler);
    LONG onBeforeSave();
    void detachSubjects();
    void restoreMimicLayout(ISettingsRegistrar &settings);
    // The user changed what the view keeps of its layout in the show.
    void layoutChanged();

    COMPtr<IKestraneDocument> mShow;
    COMPtr<ICueManager> mCueManager;
    std::vector<COMPtr<ICueClass>> mCueClasses;
    // The subjects the view watches, let go of when it closes.
    std::vector<COMPtr<ISubject>> mWatched;
    CueControl *mPanel = nullptr;
    // The live mimic below the playback panel (an empty pane for a document that is no show).
    TWindow *mMimicPane = nullptr;
    MimicWindow *mMimic = nullptr;
    bool mLoadedCueReady = false;
};
