#include "kscore/views/PreviewView.h"

#include "kscore/document/CueNotifications.h"
#include "kscore/document/ICueManager.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/ICue.h"
#include "kscore/model/ISceneCue.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IObjectFactory.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(PreviewView, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

namespace {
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

PreviewView::PreviewView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document), mShow(QueryAs<IKestraneDocument>(document)),
      mCueClasses(CueClasses()), mPanel(new CueControl(this, mShow.get(), this, mCueClasses, 0)),
      mPreview(new PreviewWindow(this, mShow.get(), module)),
      mCurrentCue(mShow ? mShow->GetCueManager() : nullptr, CurrentCueChangedMsgId(), [this] {
          if (CueWindow *list = mPanel->GetCueWindow())
              list->OnCurrentCueChanged();
      })
{
}

PreviewView::~PreviewView() = default;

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
    mPreview->SetScene(scene.get());
}

void PreviewView::EvSize(UINT, const TSize &size)
{
    const int panel = size.cy * kPanelPercent / 100;
    mPanel->MoveWindow(0, 0, size.cx, panel, true);
    mPreview->MoveWindow(0, panel, size.cx, size.cy - panel, true);
}
