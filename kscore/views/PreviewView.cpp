#include "kscore/views/PreviewView.h"

#include "kscore/document/CueNotifications.h"
#include "kscore/document/ICueManager.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/ICue.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/model/ISceneCue.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFProxyEventHandler.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/IObjectFactory.h"

namespace {

constexpr DWORD kPreviewEditCopy = 0x800E0003;
constexpr DWORD kPreviewEditPaste = 0x800E0004;
// The root document is about to be saved: its views hear it as a message and, from the root document
// itself, as an event of its subject.
constexpr DWORD kPreviewBeforeSave = 0x80050003;
// The show's undo history ran, undid or redid an action: any cue in view may show another value now.
constexpr DWORD kPreviewHistoryChanged = 0x80050002;

DWORD *previewLoadedCueReadyId(DWORD *id)
{
    *id = CueManagerMsg7Id();
    return id;
}
DWORD *previewCommandId(DWORD *id)
{
    *id = PreviewView::ViewCommandId();
    return id;
}

// The view's one setting: the cue list's layout.
SettingsKey layoutKey()
{
    return SettingsKey(static_cast<DWORD>(PreviewView::SettingsCategory()) << 16,
                       &PreviewView::kSettingsCategory);
}

// The cue classes the framework's object factory lists, in its order.
std::vector<COMPtr<ICueClass>> CueClasses()
{
    std::vector<COMPtr<ICueClass>> classes;
    IObjectFactory *factory = GetObjectFactory();
    COMPtr<IEnumClassObjects> listed;
    if (!factory || FAILED(factory->EnumClassObjects(&ICueClass::kCategory, listed.put())) || !listed)
        return classes;
    for (;;)
    {
        COMPtr<IZAFClassObject> classObject;
        ULONG fetched = 0;
        if (listed->Next(1, classObject.put(), &fetched) != S_OK || fetched != 1)
            return classes;
        if (COMPtr<ICueClass> cueClass = QueryAs<ICueClass>(classObject.get()))
            classes.push_back(std::move(cueClass));
    }
}
} // namespace

// clang-format off
EventTableEntry PreviewView::sEventTable[] = {
    EventTableHead(),
    ObserverEntry<&PreviewView::onLoadedCueReady>(&previewLoadedCueReadyId),
    CommandEntry<&PreviewView::onCopy>(&FixedId<kPreviewEditCopy>),
    CommandStateEntry<&PreviewView::onCopyState>(&FixedId<kPreviewEditCopy>),
    CommandEntry<&PreviewView::onPaste>(&FixedId<kPreviewEditPaste>),
    CommandStateEntry<&PreviewView::onPasteState>(&FixedId<kPreviewEditPaste>),
    CommandEntry<&PreviewView::onViewCommand>(&previewCommandId),
    CommandStateEntry<&PreviewView::onViewCommandState>(&previewCommandId),
    MessageEntry<&PreviewView::onBeforeSave>(&FixedId<kPreviewBeforeSave>),
    ObserverEntry<&PreviewView::SaveLayout>(&FixedId<kPreviewBeforeSave>),
    ObserverEntry<&PreviewView::onHistoryChanged>(&FixedId<kPreviewHistoryChanged>),
    EventTableEnd(),
};
// clang-format on

WORD PreviewView::SettingsCategory()
{
    static WORD category = 0;
    if (!category)
        if (IDynamicIdFactory *ids = GetDynamicIdFactory();
            !ids || FAILED(ids->GetId(&PreviewView::kSettingsCategory, &category)))
            category = 0;
    return category;
}

DWORD PreviewView::ViewCommandId()
{
    return static_cast<DWORD>(SettingsCategory()) << 16;
}

PreviewView::PreviewView(TWindow *parent, IDocument *document, TModule *module)
    : TPaneSplitter(parent, ORX::String(), kBarWidth, module), ViewBase(document),
      mShow(QueryAs<IKestraneDocument>(document)), mCueClasses(CueClasses()),
      mPanel(new CueControl(this, mShow.get(), this, mCueClasses, 0)),
      mPreview(new PreviewWindow(this, mShow.get(), module)),
      mCurrentCue(mShow ? mShow->GetCueManager() : nullptr, CurrentCueChangedMsgId(), [this] {
          if (CueWindow *list = mPanel->GetCueWindow())
              list->OnCurrentCueChanged();
      })
{
}

PreviewView::~PreviewView()
{
    if (mCueManagerSubject)
        mCueManagerSubject->Detach(Proxy());
}

void PreviewView::SetupWindow()
{
    TPaneSplitter::SetupWindow();
    // Not kept: the split is the same on every opening.
    SplitPane(mPanel, nullptr, psNone);
    SplitPane(mPanel, mPreview, psHorizontal, kPanelShare);
    if (ICueManager *cues = mShow ? mShow->GetCueManager() : nullptr)
        if ((mCueManagerSubject = QueryAs<ISubject>(cues)))
            mCueManagerSubject->Attach(Proxy());
    ORX::String layout;
    if (ISettingsRegistrar *settings = Settings())
        if (SettingsKey key = layoutKey(); key && SUCCEEDED(settings->GetString(key.Get(), &layout)))
            mPanel->GetCueWindow()->SetSettings(layout);
}

void PreviewView::SaveLayout()
{
    ISettingsRegistrar *settings = Settings();
    if (!settings)
        return;
    ORX::String layout = mPanel->GetCueWindow()->GetSettings();
    if (SettingsKey key = layoutKey())
        settings->SetString(key.Get(), &layout);
}

void PreviewView::onHistoryChanged()
{
    // An undone edit changes a cue behind the list's back, where no container tells of it.
    mPanel->GetCueWindow()->Refresh();
}

LONG PreviewView::onBeforeSave()
{
    SaveLayout();
    // Every view hears it: the message goes on.
    return 1;
}

void PreviewView::onPaste()
{
    mPanel->GetCueWindow()->PasteToSelectedCues();
}

void PreviewView::onPasteState(IZAFCommandEnabler *enabler)
{
    enabler->Enable(mPanel->GetCueWindow()->CanPaste());
}

void PreviewView::onViewCommandState(IZAFCommandEnabler *enabler)
{
    enabler->Enable(mLoadedCueReady);
}

void PreviewView::OnCueSelected(int row)
{
    COMPtr<IScene> scene;
    ICueManager *cues = mShow ? mShow->GetCueManager() : nullptr;
    COMPtr<IContainer> list;
    DWORD count = 0;
    if (row >= 0 && cues && SUCCEEDED(cues->GetCues(list.put())) && list &&
        SUCCEEDED(list->GetCount(&count)) && static_cast<DWORD>(row) < count)
    {
        COMPtr<IUnknown> cue;
        list->GetItem(static_cast<DWORD>(row), cue.put());
        if (COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue.get()))
            sceneCue->GetScene(scene.put());
    }
    // Blind: the other views hear of the scene, the stage never shows it.
    if (mShow)
        mShow->SetBlindCurrentObject(scene.get());
    mPreview->SetScene(scene.get());
}
