#include "kscore/dialogs/RunShowDialog.h"

#include "kscore/document/CueNotifications.h"
#include "kscore/document/ICueManager.h"
#include "kscore/document/IKestraneDocument.h"
#include "platform/owl/TButton.h"
#include "platform/owl/WindowPos.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/ZAFProxyEventHandler.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <map>

namespace {
const DialogResource kRunShowDialog{
    "Kestrane", 0, 0, 136, 25, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, {}};

DWORD *loadedCueReadyId(DWORD *id)
{
    *id = CueManagerMsg7Id();
    return id;
}
DWORD *liveCueHoldableId(DWORD *id)
{
    *id = CueManagerMsg5Id();
    return id;
}

// Each show's panel while it is open.
std::map<IKestraneDocument *, RunShowDialog *> &panels()
{
    static std::map<IKestraneDocument *, RunShowDialog *> all;
    return all;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(RunShowDialog, TDialog)
    EV_BN_CLICKED(RunShowId::Go, CmGo),
    EV_BN_CLICKED(RunShowId::Hold, CmHold),
    EV_BN_CLICKED(RunShowId::Back, CmBack),
    EV_WM_SIZE,
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

EventTableEntry RunShowDialog::sEventTable[] = {
    EventTableHead(),
    ObserverEntry<&RunShowDialog::onLoadedCueReady>(&loadedCueReadyId),
    ObserverEntry<&RunShowDialog::onLiveCueHoldable>(&liveCueHoldableId),
    EventTableEnd(),
};
// clang-format on

RunShowDialog *RunShowDialog::Show(TWindow *parent, IKestraneDocument *show, TModule *module)
{
    if (!show)
        return nullptr;
    RunShowDialog *panel = panels().count(show) ? panels()[show] : new RunShowDialog(parent, show, module);
    if (!panel->GetHandle() && !panel->Create())
        return nullptr;
    panel->mHiding.Clear();
    panel->TWindow::Show(SW_SHOW);
    BringWindowToTop(panel->GetHandle());
    return panel;
}

RunShowDialog *RunShowDialog::Of(IKestraneDocument *show)
{
    const auto found = panels().find(show);
    return found != panels().end() && found->second->GetHandle() ? found->second : nullptr;
}

RunShowDialog::RunShowDialog(TWindow *parent, IKestraneDocument *show, TModule *module)
    : TDialog(parent, kRunShowDialog, module), mShow(show),
      mShowLink(
          show, [this] { CmCancel(); },
          [this](bool front) { mHiding.Set(WindowHiding::ShowBehind, !front); }),
      mCueManager(show->GetCueManager()),
      mGo(new TButton(this, RunShowId::Go, ORX::String("Go"), 0, 0, 0, 0)),
      mHold(new TButton(this, RunShowId::Hold, ORX::String("Hold"), 0, 0, 0, 0)),
      mBack(new TButton(this, RunShowId::Back, ORX::String("Back"), 0, 0, 0, 0))
{
    Attr.ExStyle |= WS_EX_TOPMOST;
    panels()[show] = this;
}

RunShowDialog::~RunShowDialog()
{
    if (mSubject)
        mSubject->Detach(Proxy());
    panels().erase(mShow.get());
}

void RunShowDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The panel has no OK button, and none of its buttons is the default: Enter is its OK command all the
    // same, where no button has the keyboard.
    SetDefaultId(IDOK);
    // Every button starts enabled; the cue manager's next notifications set them.
    for (TButton *button : {mGo, mHold, mBack})
        button->EnableWindow(true);
    if (!mSubject && mCueManager)
    {
        mSubject = QueryAs<ISubject>(mCueManager.get());
        if (mSubject)
            mSubject->Attach(Proxy());
    }
    layout();
}

void RunShowDialog::EvDestroy()
{
    // A closed panel hears the cue manager no more; the next one listens again.
    if (mSubject)
        mSubject->Detach(Proxy());
    mSubject.reset();
    TDialog::EvDestroy();
}

void RunShowDialog::CmCancel()
{
    TDialog::CmCancel();
    // A closed panel holds its show no longer: nothing else would delete it before the program's frame
    // goes.
    if (!IsCreated())
        delete this;
}

void RunShowDialog::CmOk()
{
    CmCancel();
}

void RunShowDialog::EvSize(UINT, const TSize &)
{
    layout();
}

void RunShowDialog::layout()
{
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    const int third = w / 3;
    mGo->MoveWindow(0, 0, third, h, true);
    mHold->MoveWindow(third, 0, third, h, true);
    // The last button takes what the thirds leave.
    mBack->MoveWindow(2 * third, 0, w - 2 * third, h, true);
}

void RunShowDialog::CmGo()
{
    if (mCueManager)
        mCueManager->Go();
}

void RunShowDialog::CmHold()
{
    if (mCueManager)
        mCueManager->Hold();
}

void RunShowDialog::CmBack()
{
    if (mCueManager)
        mCueManager->Back();
}

void RunShowDialog::onLoadedCueReady(bool ready)
{
    if (IsCreated())
        mGo->EnableWindow(ready);
}

void RunShowDialog::onLiveCueHoldable(bool holdable)
{
    if (!IsCreated())
        return;
    mHold->EnableWindow(holdable);
    mBack->EnableWindow(holdable);
}

HRESULT ShowRunShowPanel(TWindow *parent, IKestraneDocument *show, TModule *module)
{
    return RunShowDialog::Show(parent, show, module) ? S_OK : E_FAIL;
}
