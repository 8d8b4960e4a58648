/*
 * Joins a cue list panel and a channel mimic in one split window and keeps their layout in the
 * show's settings. SetupWindow splits the panes, attaches the view to the cue manager and the
 * engine, then restores the stored layout; SaveLayout writes the same settings back before a save.
 * Notifications and commands arrive through the event table, which mostly passes them on to the
 * cue list. Without a show, a plain window takes the mimic's place and the mimic pointer stays
 * null, so code that touches the mimic tests it first.
 */
#include "kscore/views/DesignView.h"

#include "kscore/document/CueNotifications.h"
#include "kscore/document/ICueManager.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/windows/MimicPane.h"
#include "kscore/windows/MimicWindow.h"
#include "kscore/windows/MimicWindowPage.h"
#include "platform/owl/VirtualKeys.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFProxyEventHandler.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/IZAFEventMap.h"

namespace {

constexpr GUID kDesignViewCategory = MakeGuid("{69B8F3CF-0BB0-4128-94B8-611FDD9FFC94}");
constexpr DWORD kEditCopy = 0x800E0003;
constexpr DWORD kEditPaste = 0x800E0004;
// The root document is about to be saved: its views hear it as a message and, from the root document
// itself, as an event of its subject.
constexpr DWORD kBeforeSave = 0x80050003;
// The show's undo history ran, undid or redid an action: any cue in view may show another value now.
constexpr DWORD kHistoryChanged = 0x80050002;
constexpr int kWheelNotch = 120;

// The event table asks a function for each id. This one and the two below wrap ids obtained by a
// call, where FixedId serves the constants.
DWORD *currentCueChangedId(DWORD *id)
{
    *id = CurrentCueChangedMsgId();
    return id;
}
DWORD *loadedCueReadyId(DWORD *id)
{
    *id = CueManagerMsg7Id();
    return id;
}
DWORD *viewCommandId(DWORD *id)
{
    *id = DesignView::ViewCommandId();
    return id;
}

SettingsKey keyOf(WORD setting)
{
    // The category fills the high word and the setting the low word: category 0x0012 with setting
    // 3 gives 0x00120003.
    return SettingsKey((static_cast<DWORD>(DesignView::SettingsCategory()) << 16) | setting,
                       &kDesignViewCategory);
}

// Every cue class the framework knows, in its order.
std::vector<COMPtr<ICueClass>> cueClasses()
{
    std::vector<COMPtr<ICueClass>> classes;
    IObjectFactory *factory = GetObjectFactory();
    COMPtr<IEnumClassObjects> all;
    if (!factory || FAILED(factory->EnumClassObjects(&ICueClass::kCategory, all.put())) || !all)
        return classes;
    for (;;)
    {
        COMPtr<IZAFClassObject> next;
        ULONG fetched = 0;
        // Anything but S_OK with one object fetched ends the list, so an enumerator that fails
        // halfway still yields the classes found before it.
        if (all->Next(1, next.put(), &fetched) != S_OK || fetched != 1)
            break;
        if (COMPtr<ICueClass> cueClass = QueryAs<ICueClass>(next.get()))
            classes.push_back(cueClass);
    }
    return classes;
}

} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(DesignView, TPaneSplitter)
    EV_WM_MOUSEWHEEL,
END_RESPONSE_TABLE;

// The before-save id stands here twice, once as a message and once as an observed event, since the
// view can hear of a save by either way. Both lead to SaveLayout, which only stores the present
// state, so hearing both does no more than store it again.
EventTableEntry DesignView::sEventTable[] = {
    EventTableHead(),
    ObserverEntry<&DesignView::onCurrentCueChanged>(&currentCueChangedId),
    ObserverEntry<&DesignView::onLoadedCueReady>(&loadedCueReadyId),
    CommandEntry<&DesignView::onCopy>(&FixedId<kEditCopy>),
    CommandStateEntry<&DesignView::onCopyState>(&FixedId<kEditCopy>),
    CommandEntry<&DesignView::onPaste>(&FixedId<kEditPaste>),
    CommandStateEntry<&DesignView::onPasteState>(&FixedId<kEditPaste>),
    CommandEntry<&DesignView::onViewCommand>(&viewCommandId),
    CommandStateEntry<&DesignView::onViewCommandState>(&viewCommandId),
    MessageEntry<&DesignView::onBeforeSave>(&FixedId<kBeforeSave>),
    ObserverEntry<&DesignView::SaveLayout>(&FixedId<kBeforeSave>),
    ObserverEntry<&DesignView::onHistoryChanged>(&FixedId<kHistoryChanged>),
    EventTableEnd(),
};
// clang-format on

WORD DesignView::SettingsCategory()
{
    // The id is handed out at run time and kept for later calls. A failure leaves 0, which makes
    // the next call ask again.
    static WORD category = 0;
    if (!category)
        if (IDynamicIdFactory *ids = GetDynamicIdFactory();
            !ids || FAILED(ids->GetId(&kDesignViewCategory, &category)))
            category = 0;
    return category;
}

DWORD DesignView::ViewCommandId()
{
    // The category with a low word of 0: category 0x0012 gives the command 0x00120000.
    return static_cast<DWORD>(SettingsCategory()) << 16;
}

DesignView::DesignView(TWindow *parent, IDocument *document, TModule *module)
    : TPaneSplitter(parent, {}, 0, module), ViewBase(document), mShow(QueryAs<IKestraneDocument>(document)),
      mCueClasses(cueClasses())
{
    // The panel below is built from the show and the cue classes, so both are settled by the
    // initializer list first.
    if (mShow)
        mCueManager = COMPtr<ICueManager>(mShow->GetCueManager());
    mPanel = new CueControl(this, mShow.get(), this, mCueClasses, CueControl::kRunningCues);
    CueWindow *list = mPanel->GetCueWindow();
    list->followLoadedCue = true;
    list->SetAllowGoToEnd(true);
    mPanel->SetButtonColumnWidth(kButtonColumn);
    if (mShow)
    {
        // mMimicPane is set on both branches, so SetupWindow has a second pane to split with,
        // while mMimic is set only for a real mimic.
        mMimicPane = mMimic =
            new MimicWindow(this, kMimicParts, mShow->GetChannelMimic(), mShow.get(), module);
        mMimic->SetOnLayoutChanged([this] { layoutChanged(); });
    }
    else
        mMimicPane = new TWindow(this);
}

DesignView::~DesignView()
{
    // The subjects hold this view's proxy and must let go of it before the view's members are
    // destroyed.
    detachSubjects();
}

void DesignView::SetupWindow()
{
    TPaneSplitter::SetupWindow();
    SetSplitterWidth(6);
    // The panel first takes the whole splitter, as the mimic can only be split off from a pane
    // already in place.
    SplitPane(mPanel, nullptr, psNone);
    double split = kDefaultSplit;
    // The default is set again on failure, so nothing a failed read may have left in the variable
    // is used.
    if (ISettingsRegistrar *settings = Settings())
        if (SettingsKey key = keyOf(kSplit); !key || FAILED(settings->GetDouble(key.Get(), &split)))
            split = kDefaultSplit;
    SplitPane(mPanel, mMimicPane, psHorizontal, static_cast<float>(split));
    if (mCueManager)
        if (COMPtr<ISubject> subject = QueryAs<ISubject>(mCueManager.get()))
            mWatched.push_back(subject);
    // The cast picks the one base of the engine from which its subject interface is queried.
    if (mShow)
        if (LightingEngine *engine = mShow->GetLightingEngine())
            if (COMPtr<ISubject> subject = QueryAs<ISubject>(static_cast<IPersistObject2 *>(engine)))
                mWatched.push_back(subject);
    // What is attached here is exactly what detachSubjects later detaches; a subject attached
    // without joining mWatched would keep the proxy.
    for (const COMPtr<ISubject> &subject : mWatched)
        subject->Attach(Proxy());
    CueWindow *list = mPanel->GetCueWindow();
    if (ISettingsRegistrar *settings = Settings())
    {
        ORX::String layout;
        if (SettingsKey key = keyOf(kCueGridLayout);
            key && SUCCEEDED(settings->GetString(key.Get(), &layout)))
            list->SetSettings(layout);
        if (SettingsKey key = keyOf(kRunningCuesLayout);
            key && SUCCEEDED(settings->GetString(key.Get(), &layout)) && mPanel->GetRunningCues())
            mPanel->GetRunningCues()->SetSettings(layout);
        restoreMimicLayout(*settings);
    }
    // An index of -1 means no cue is loaded. The move comes after the stored grid layout is
    // applied, so the row is sought in the list's final form.
    if (mCueManager && mCueManager->GetLoadedCueIndex() != -1)
        list->GotoRow(mCueManager->GetLoadedCueIndex());
}

void DesignView::restoreMimicLayout(ISettingsRegistrar &settings)
{
    if (!mMimic)
        return;
    // A part shows unless it was stored hidden.
    const auto shown = [&](WORD setting) {
        // A missing or unreadable setting counts as 1, so a show without stored settings opens
        // with these parts in view.
        DWORD value = 1;
        if (SettingsKey key = keyOf(setting); !key || FAILED(settings.GetUint32(key.Get(), &value)))
            value = 1;
        return value != 0;
    };
    mMimic->ShowPanes(shown(kSubmastersShown), shown(kButtonBarShown), shown(kSideTabsShown));
    // The tiles keep their own size unless both of its dimensions were stored.
    DWORD width = 0;
    DWORD height = 0;
    const SettingsKey widthKey = keyOf(kTileWidth);
    const SettingsKey heightKey = keyOf(kTileHeight);
    // With a stored width of 80 but no stored height, the size is left alone rather than set to 80
    // by 0.
    if (widthKey && heightKey && SUCCEEDED(settings.GetUint32(widthKey.Get(), &width)) &&
        SUCCEEDED(settings.GetUint32(heightKey.Get(), &height)))
        mMimic->GetTilePane()->SetCellSize(static_cast<int>(width), static_cast<int>(height));
}

void DesignView::SplitMoved()
{
    // Dragging the splitter and rearranging the mimic both end in layoutChanged, so either one
    // marks the show as modified.
    layoutChanged();
}

void DesignView::layoutChanged()
{
    // The layout is saved with the show: a show whose layout changed has something to save, as one whose
    // cues changed has.
    if (IDocument *document = Document())
        document->SetModified(1);
}

void DesignView::detachSubjects()
{
    for (const COMPtr<ISubject> &subject : mWatched)
        subject->Detach(Proxy());
    // Emptying the list makes a second call do nothing instead of detaching twice.
    mWatched.clear();
}

void DesignView::OnCueSelected(int) {}

void DesignView::onCurrentCueChanged()
{
    mPanel->GetCueWindow()->OnCurrentCueChanged();
}

void DesignView::onHistoryChanged()
{
    // An undone edit changes a cue behind the list's back, where no container tells of it.
    mPanel->GetCueWindow()->Refresh();
}

void DesignView::onLoadedCueReady(bool ready)
{
    // Kept only for onViewCommandState, which enables the view command from the last value heard.
    mLoadedCueReady = ready;
}

void DesignView::onCopy()
{
    CueWindow *list = mPanel->GetCueWindow();
    // With no scene cue selected the clipboard is left as it was.
    if (ISceneCue *cue = list->GetSelectedSceneCue())
        list->CopySceneCueToClipboard(cue);
}

void DesignView::onCopyState(IZAFCommandEnabler *enabler)
{
    // The caption follows the list's highlight too, so the command says "Copy Scene" only while
    // the list can be the source.
    const bool listHasIt = mPanel->GetCueWindow()->IsHighlighted();
    enabler->SetText(listHasIt ? u"Copy Scene" : u"Copy");
    enabler->Enable(listHasIt);
}

void DesignView::onPaste()
{
    mPanel->GetCueWindow()->PasteToSelectedCues();
}

void DesignView::onPasteState(IZAFCommandEnabler *enabler)
{
    enabler->Enable(mPanel->GetCueWindow()->CanPaste());
}

void DesignView::onViewCommand() {}

void DesignView::onViewCommandState(IZAFCommandEnabler *enabler)
{
    enabler->Enable(mLoadedCueReady);
}

LONG DesignView::onBeforeSave()
{
    SaveLayout();
    // Every view hears it: the message goes on.
    return 1;
}

void DesignView::SaveLayout()
{
    // Writes the keys SetupWindow and restoreMimicLayout read, so a setting added here needs its
    // counterpart there. Without a registrar there is nowhere to store and the layout is dropped.
    ISettingsRegistrar *settings = Settings();
    if (!settings)
        return;
    ORX::String layout = mPanel->GetCueWindow()->GetSettings();
    if (SettingsKey key = keyOf(kCueGridLayout))
        settings->SetString(key.Get(), &layout);
    if (NKGrid::Latticor *running = mPanel->GetRunningCues())
        if (SettingsKey key = keyOf(kRunningCuesLayout))
        {
            layout = running->GetSettings();
            settings->SetString(key.Get(), &layout);
        }
    // Stored in the form SplitPane takes it back in when the view is next set up.
    if (SettingsKey key = keyOf(kSplit))
        settings->SetDouble(key.Get(), GetSplitPercent());
    // Without a mimic its stored settings are left as they are, not overwritten with defaults.
    if (!mMimic)
        return;
    const auto store = [&](WORD setting, DWORD value) {
        if (SettingsKey key = keyOf(setting))
            settings->SetUint32(key.Get(), value);
    };
    store(kSubmastersShown, mMimic->SubmastersShown() ? 1 : 0);
    store(kButtonBarShown, mMimic->ButtonBarShown() ? 1 : 0);
    store(kSideTabsShown, mMimic->SideTabsShown() ? 1 : 0);
    // Width and height are stored together because the restore ignores one without the other.
    store(kTileWidth, static_cast<DWORD>(mMimic->GetTilePane()->GetCellWidth()));
    store(kTileHeight, static_cast<DWORD>(mMimic->GetTilePane()->GetCellHeight()));
}

void DesignView::ShowProperties()
{
    if (!mMimic)
        return;
    // The page is given the live mimic window, so the sheet is only opened when there is one.
    TPropertySheet sheet(this, "Properties", 0, false, PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP, GetModule());
    CreateMimicWindowPage(&sheet, *mMimic, GetModule());
    sheet.Execute();
}

void DesignView::EvMouseWheel(UINT, int delta, const TPoint &)
{
    // Whole notches only; the left Shift key (told from the right one by the key state) makes each one ten
    // steps.
    const LONG notches = delta / kWheelNotch;
    // A negative key state means the key is down. The division above drops a partial notch: a
    // delta of -240 is -2 notches, while 119 is 0 and adjusts nothing.
    const LONG step = GetKeyState(VK_LSHIFT) < 0 ? 10 : 1;
    // In the mimic's DMX value mode a step is one DMX step, else one percent.
    const bool dmx = mMimic && mMimic->IsDmxMode();
    // The sign of the notches gives the direction: two notches down with the left Shift key held
    // adjust by 10 * -2 = -20.
    if (notches && mShow)
        if (IChannelMimic *mimic = mShow->GetChannelMimic())
            mimic->AdjustFixed(step * notches, dmx);
    // Runs whether or not a level was adjusted, so the base window still gets the wheel message.
    DefaultProcessing();
}
