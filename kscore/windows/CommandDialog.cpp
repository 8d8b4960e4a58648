#include "kscore/windows/CommandDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/windows/ContainerList.h"
#include "platform/com/ComObject.h"
#include "platform/owl/InputForwarding.h"
#include "platform/owl/VirtualKeys.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFContext.h"
#include "zaf/interfaces/IZAFEventMap.h"

namespace {
const DialogItem kCommandItems[] = {
    {"static", -1, "History:", 7, 7, 68, 8, 0},
    {"listbox", CommandDialog::kHistoryId, "", 7, 17, 222, 173,
     WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY},
    {"static", -1, "Command:", 7, 193, 72, 8, 0},
    {"edit", CommandDialog::kEditId, "", 7, 204, 222, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
};
const DialogResource kCommandDialog{"Commands",   0, 0, 236, 225, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8,
                                    kCommandItems};

} // namespace

// The edit line: Enter runs the typed line, every other key is the edit's own.
class CommandDialog::LineEdit final : public TEdit
{
public:
    explicit LineEdit(CommandDialog &dialog) : TEdit(&dialog, kEditId), mDialog(dialog) {}

protected:
    void SetupWindow() override
    {
        TEdit::SetupWindow();
        mInput = std::make_unique<InputForwarding>(*this);
    }

private:
    void EvKeyDown(UINT key, UINT, UINT)
    {
        if (key == VK_RETURN)
            mDialog.RunTypedLine();
        else
            DefaultProcessing();
    }

    CommandDialog &mDialog;
    std::unique_ptr<InputForwarding> mInput;

    DECLARE_RESPONSE_TABLE(LineEdit);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(CommandDialog::LineEdit, TEdit)
    EV_WM_KEYDOWN,
END_RESPONSE_TABLE;
// clang-format on

// The history: one line per entry, the line's text.
class CommandDialog::HistoryList final : public TypedContainerList<INameableObject>
{
public:
    explicit HistoryList(CommandDialog &dialog) : TypedContainerList(&dialog, kHistoryId, nullptr) {}

    ORX::String TypedItemText(INameableObject *item) override
    {
        const IAutoORXString *name = item ? item->GetName() : nullptr;
        return name ? *name : ORX::String();
    }
};

// Hears the application say that another view became active: the history shown follows its show.
class CommandDialog::ActivationListener final : public UnownedComObject<IObserver>
{
public:
    explicit ActivationListener(CommandDialog &dialog) : mDialog(dialog) {}

    HRESULT Subscribe(IUnknown *subject) override
    {
        if (COMPtr<ISubject> face = QueryAs<ISubject>(subject))
            face->Subscribe(this, ContextActivatedEvent, 0);
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        if (eventId == ContextActivatedEvent)
            mDialog.FillHistory();
        return S_OK;
    }

private:
    CommandDialog &mDialog;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(CommandDialog, TDialog)
    EV_LBN_DBLCLK(CommandDialog::kHistoryId, CmRunHistoryLine),
    EV_EN_CHANGE(CommandDialog::kEditId, EvLineChanged),
    EV_EN_KILLFOCUS(CommandDialog::kEditId, EvLineLeft),
    EV_WM_CLOSE,
END_RESPONSE_TABLE;
// clang-format on

CommandDialog *CommandDialog::sInstance = nullptr;

CommandDialog *CommandDialog::Show(TWindow *parent, ActiveShow activeShow, ISubject *application)
{
    if (!sInstance)
        new CommandDialog(parent, std::move(activeShow), application);
    if (!sInstance->GetHandle() && !sInstance->Create())
        return nullptr;
    sInstance->TWindow::Show(SW_SHOW);
    sInstance->mEdit->SetFocus();
    return sInstance;
}

CommandDialog::CommandDialog(TWindow *parent, ActiveShow activeShow, ISubject *application)
    : TDialog(parent, kCommandDialog), mActiveShow(std::move(activeShow)), mApplication(application),
      mListener(std::make_unique<ActivationListener>(*this))
{
    sInstance = this;
    mHistory = new HistoryList(*this);
    mEdit = new LineEdit(*this);
    if (mApplication)
        mApplication->Attach(mListener.get());
}

CommandDialog::~CommandDialog()
{
    if (mApplication)
        mApplication->Detach(mListener.get());
    if (sInstance == this)
        sInstance = nullptr;
}

TEdit &CommandDialog::Edit()
{
    return *mEdit;
}

TListBox &CommandDialog::History()
{
    return *mHistory;
}

void CommandDialog::SetupWindow()
{
    TDialog::SetupWindow();
    FillHistory();
}

void CommandDialog::FillHistory()
{
    COMPtr<IKestraneDocument> show = mActiveShow ? mActiveShow() : COMPtr<IKestraneDocument>();
    LightingEngine *engine = show ? show->GetLightingEngine() : nullptr;
    mHistory->SetContainer(engine ? engine->Face().GetCommandHistory() : nullptr);
}

void CommandDialog::EvClose()
{
    // The dialog's own answer to a close is its Cancel, which does nothing here: the window's close button
    // (or the window manager's close) is the one way to close it, so it goes with its object, and the next
    // Command Window makes a new one. A line typed and not run yet runs first, as the edit loses the focus
    // with the window.
    RunLineTypedSinceItRan();
    Destroy(IDCANCEL);
    delete this;
}

void CommandDialog::RunTypedLine()
{
    mTypedSinceRun = false;
    Run(mEdit->GetText().Left(kMaxLine), true);
    mEdit->SetSelection(0, -1);
}

void CommandDialog::RunLineTypedSinceItRan()
{
    if (!mTypedSinceRun)
        return;
    if (mEdit->GetText().empty())
    {
        mTypedSinceRun = false;
        return;
    }
    RunTypedLine();
}

void CommandDialog::EvLineChanged()
{
    mTypedSinceRun = true;
}

void CommandDialog::EvLineLeft()
{
    // Leaving the edit runs what was typed, once: a line Enter ran already would otherwise run again each
    // time the focus moved ("Go" moving two cues).
    RunLineTypedSinceItRan();
}

void CommandDialog::CmRunHistoryLine()
{
    const int selected = mHistory->GetSelIndex();
    if (selected >= 0)
        Run(mHistory->GetString(selected), false);
}

void CommandDialog::Run(const ORX::String &line, bool addToHistory)
{
    COMPtr<IKestraneDocument> show = mActiveShow ? mActiveShow() : COMPtr<IKestraneDocument>();
    if (!show)
        return;
    ORX::String text = line;
    show->PostCommand(&text, addToHistory ? 1 : 0);
}

HRESULT ShowCommandWindow(HWND parent, IUnknown *show)
{
    COMPtr<IKestraneDocument> kestrane;
    if (show)
        show->QueryInterface(IKestraneDocument::iid, kestrane.putVoid());
    COMPtr<IDocumentClass> documentClass;
    if (IKestraneDocumentClass *showClass = kestrane ? kestrane->GetDocumentClass() : nullptr)
        showClass->QueryInterface(IDocumentClass::iid, documentClass.putVoid());
    COMPtr<IZAFApplication> application;
    COMPtr<IDocManager> manager;
    if (documentClass && SUCCEEDED(documentClass->GetApplication(application.put())) && application)
        application->GetDocManager(manager.put());
    const auto activeShow = [manager]() -> COMPtr<IKestraneDocument> {
        COMPtr<IDocument> document;
        if (!manager || manager->GetActiveDocument(document.put()) != S_OK || !document)
            return {};
        COMPtr<IKestraneDocument> active;
        document->QueryInterface(IKestraneDocument::iid, active.putVoid());
        return active;
    };
    COMPtr<ISubject> subject = QueryAs<ISubject>(application.get());
    return CommandDialog::Show(parent ? GetWindowPtr(parent) : nullptr, activeShow, subject.get()) ? S_OK
                                                                                                   : E_FAIL;
}
