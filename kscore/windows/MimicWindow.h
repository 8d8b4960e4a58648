#pragma once
// The operator's live channel surface over one channel mimic: the channels as tiles ("Intensity") or every
// attribute as a table cell ("Attributes"), a column of level and selection buttons, an optional tool bar
// and command line, and, around the panes, the submaster window, the button bar and a column of side tabs
// (channel properties, effects, cue palette, plot groups). Which parts exist is chosen by the flags.
//
// The window never changes levels or selections itself: every button and key is one operation of the
// channel mimic (one undo step of the show), and the panes repaint only from the mimic's observer calls
// and from the show's notifications. Levels are copied from what the show publishes for windows on every
// levels-updated tick, then the current pane marks what changed. GUI thread.

#include "kscore/lib/windows/ButtonWindow.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"

#include <functional>
#include <memory>
#include <vector>

struct IChannelMimic;
struct IKestraneDocument;
class AdjSitePWndImpl;
class AttributePane;
class ButtonBarWindow;
class ChannelValuesAdjusterSite;
class CommandInputWindow;
class EffectsWindowBase;
class FixedGadgetWindow;
class MimicPane;
class MimicViewMode;
class SceneData;
class SubMasterWindow;
class TabbedPanes;

class MimicWindow : public TWindow
{
public:
    // Construction flags: the parts made.
    static constexpr DWORD kSubmasters = 0x01;
    static constexpr DWORD kButtonBar = 0x02;
    static constexpr DWORD kSideTabs = 0x04;
    static constexpr DWORD kCommandLine = 0x08;
    static constexpr DWORD kToolBar = 0x10;
    static constexpr DWORD kButtonColumn = 0x20;

    // Commands of the buttons and the tool bar.
    enum Command : int
    {
        CmPlus = 100,
        CmMinus = 101,
        CmZero = 102,
        CmFull = 103,
        CmReleaseAll = 104,
        CmReleaseSelected = 105,
        CmSelectNonZero = 106,
        CmClear = 107,
        CmSelectAll = 108,
        CmNext = 109,
        CmPrevious = 110,
        CmShowTiles = 111,
        CmShowAttributes = 112,
        CmPercent = 113,
        CmDmx = 114,
        CmSetProfile = 115,
        CmChooseProfile = 116,
        CmClearAttributes = 117,
    };

    using KeyDown = std::function<bool(UINT virtualKey)>;

    MimicWindow(TWindow *parent, DWORD flags, IChannelMimic *mimic, IKestraneDocument *show,
                TModule *module = nullptr);
    // With the keyboard read by the test instead of the window layer's key-state tracker.
    MimicWindow(TWindow *parent, DWORD flags, IChannelMimic *mimic, IKestraneDocument *show, TModule *module,
                KeyDown keyDown);
    ~MimicWindow() override;

    bool IsDmxMode() const { return mDmxMode; }
    MimicPane *GetTilePane() const { return mTilePane; }
    AttributePane *GetAttributePane() const { return mAttributePane; }
    TabbedPanes *GetPanes() const { return mPanes; }
    // 0 the tiles, 1 the attributes.
    int GetCurrentPage() const;
    SubMasterWindow *GetSubmasterWindow() const { return mSubmasters; }
    ButtonBarWindow *GetButtonBar() const { return mButtonBar; }
    TabbedPanes *GetSideTabs() const { return mSideTabs; }
    // The "Properties" side tab: the attributes of the channels whose intensity is selected.
    AdjSitePWndImpl *GetPropertiesPane() const { return mProperties; }
    // The "Effects" side tab: the show's effects, those attached to the mimic's effect scene ticked.
    EffectsWindowBase *GetEffectsList() const { return mEffects; }
    CommandInputWindow *GetCommandLine() const { return mCommandLine; }
    FixedGadgetWindow *GetToolBar() const { return mToolBar; }
    ButtonWindow *GetButtonColumn() const { return mButtonColumn; }
    int GetTileUnit() const { return mTileUnit; }
    int GetPanelWidth() const { return mPanelWidth; }
    void SetPanelWidth(int width);

    // Shows or hides the submaster window, the button bar and the side tabs, and lays the window out.
    void ShowPanes(bool submasters, bool buttonBar, bool sideTabs);
    // The parts the user chose to show: shown as ShowPanes shows them, and a change is told.
    void ChooseParts(bool submasters, bool buttonBar, bool sideTabs);
    // Heard after the user changed the parts shown or the size of the tiles, which the window's owner may
    // keep.
    void SetOnLayoutChanged(std::function<void()> changed);
    void SetIntensityBars(bool shown);
    bool SubmastersShown() const { return mSubmastersShown; }
    bool ButtonBarShown() const { return mButtonBarShown; }
    bool SideTabsShown() const { return mSideTabsShown; }
    bool IntensityBarsShown() const { return mIntensityBars; }

    // From now on the panes show the levels of the window's own channel mimic (a stored scene seen blind),
    // read on every tick and after every change the mimic tells of, instead of what the show publishes of
    // the stage.
    void TakeLevelsFromMimic();
    // Whether the panes show levels at all (an empty preview shows none); shown at first.
    void SetLevelsShown(bool shown);
    // The levels the panes show (null without a show).
    const SceneData *GetLevels() const { return mLevels.get(); }

    // The show published its levels anew (its 200 ms tick): the current pane marks the levels that changed.
    void OnLevelsUpdated();
    // Fixtures were added, removed or reorganised: the attribute columns follow and every level repaints.
    void OnFixturesChanged();
    void OnSelectionChanged(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType);
    void OnLevelsChanged();

    DECLARE_RESPONSE_TABLE(MimicWindow);

protected:
    void SetupWindow() override;

private:
    class Listener;

    void Layout();
    void EvSize(UINT sizeType, const TSize &size);
    void CmdPlus() { Adjust(1); }
    void CmdMinus() { Adjust(-1); }
    void CmdZero();
    void CmdFull();
    void CmdReleaseAll();
    void CmdReleaseSelected();
    void CmdSelectNonZero();
    void CmdClear();
    void CmdSelectAll();
    void CmdNext();
    void CmdPrevious();
    void CmdShowTiles() { ShowPage(0); }
    void CmdShowAttributes() { ShowPage(1); }
    void CmdPercent() { SetValueMode(false); }
    void CmdDmx() { SetValueMode(true); }
    void CmdSetProfile();
    void CmdChooseProfile();
    void CmdClearAttributes();
    void Adjust(int sign);
    void SetValueMode(bool dmx);
    void ShowPage(int page);
    void MarkAllLevelsDirty();
    void RefreshLevels();
    void BuildToolBar();
    void BuildButtonColumn();
    void RebuildProperties();

    COMPtr<IChannelMimic> mMimic;
    COMPtr<IKestraneDocument> mShow;
    KeyDown mKeyDown;
    bool mDmxMode = false;
    bool mSubmastersShown = true;
    bool mButtonBarShown = true;
    bool mSideTabsShown = true;
    bool mIntensityBars = true;
    bool mLevelsFromMimic = false;
    int mTileUnit = 0;
    int mPanelWidth = 0;
    int mFontHeight = 0;
    int mAverageCharWidth = 0;
    TabbedPanes *mPanes = nullptr;
    MimicViewMode *mTileMode = nullptr;
    MimicViewMode *mAttributeMode = nullptr;
    MimicPane *mTilePane = nullptr;
    AttributePane *mAttributePane = nullptr;
    SubMasterWindow *mSubmasters = nullptr;
    ButtonBarWindow *mButtonBar = nullptr;
    TabbedPanes *mSideTabs = nullptr;
    AdjSitePWndImpl *mProperties = nullptr;
    EffectsWindowBase *mEffects = nullptr;
    // What the properties tab shows, made anew at each change of the selection.
    COMPtr<ChannelValuesAdjusterSite> mPropertiesSite;
    // The selected attributes the properties were built over: the mimic also tells of changes of what it
    // controls, which leave the properties' rows as they are.
    std::vector<DWORD> mPropertiesSelection;
    CommandInputWindow *mCommandLine = nullptr;
    FixedGadgetWindow *mToolBar = nullptr;
    ButtonWindow *mButtonColumn = nullptr;
    // The levels the panes show: the show's published mimic levels, copied on every tick.
    std::unique_ptr<SceneData, void (*)(SceneData *)> mLevels;
    std::unique_ptr<Listener> mListener;
    std::function<void()> mLayoutChanged;
};
