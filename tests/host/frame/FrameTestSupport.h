#pragma once
// The main-frame tests' world: the application-UI world with the context class registered, a view
// class whose views are plain windows in their sites, and a fixture that makes the frame as the host
// does (the application UI in the application's handler chain, the frame as the main window of a
// window-layer application).

#include "host/contexts/ZAFContextClass.h"
#include "host/frame/ZAFMainWindow.h"
#include "host/ui/ApplicationUI.h"
#include "host/views/WindowPositionController.h"
#include "platform/ComRuntime.h"
#include "platform/com/ComObject.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/WindowHandles.h"
#include "tests/host/macros/MacroTestSupport.h"
#include "tests/host/ui/UiTestWorld.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/IDocView.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace frametest {
using namespace uitest;

// A framework id of the static kind, which streams write as it stands.
inline constexpr ClassId kNumbersViewClassId = 0x80000310;

class NumbersViewClass;

// A view of a document: a window with a label in its site; it leaves its document when it closes.
class NumbersView final : public ComObject<IDocView, Also<IView>, IClientWindow>
{
public:
    NumbersView(IDocument *document, IDocViewClass *viewClass) : mDocument(document), mViewClass(viewClass) {}

    HRESULT GetCaption(ORX::String *) override { return S_FALSE; }
    HRESULT QueryClose(SHORT *mayClose) override
    {
        *mayClose = 1;
        return S_OK;
    }
    // The view's site closes with it; a site that is closing already ignores the call.
    HRESULT Close() override
    {
        if (IClientWindowSite *site = std::exchange(mSite, nullptr))
            site->Close();
        COMPtr<IDocument> document = std::move(mDocument);
        return document ? document->RemoveView(static_cast<IDocView *>(this)) : S_OK;
    }
    HRESULT SetViewNumber(DWORD number) override
    {
        mNumber = number;
        return S_OK;
    }
    HRESULT GetViewNumber(DWORD *number) override
    {
        *number = mNumber;
        return S_OK;
    }
    HRESULT GetViewId(ViewId *id) override
    {
        id->viewClassId = kNumbersViewClassId;
        id->viewNumber = mNumber;
        return S_OK;
    }
    HRESULT ActivateView() override { return S_OK; }
    HRESULT GetViewClass(IDocViewClass **out) override
    {
        *out = COMPtr<IDocViewClass>(mViewClass).detach();
        return S_OK;
    }
    HRESULT GetDocument(IDocument **out) override
    {
        *out = COMPtr<IDocument>(mDocument).detach();
        return S_OK;
    }
    HRESULT Reserved12(IUnknown **) override { return E_NOTIMPL; }

    HRESULT CreateInSite(IClientWindowSite *site, HWND *handle) override
    {
        mSite = site;
        HWND parent = nullptr;
        site->GetParentWindow(&parent);
        // The site's window owns the view's window object from now on.
        auto *window = new TWindow(GetWindowPtr(parent));
        window->Create();
        auto *label = new QLabel(QStringLiteral("Numbers of the show"), window->GetWidget());
        label->move(8, 8);
        label->show();
        *handle = window->GetHandle();
        return S_OK;
    }
    HRESULT OnClosed() override
    {
        mSite = nullptr;
        return S_OK;
    }
    HRESULT AdjustMinMaxInfo(void *) override { return S_OK; }
    HRESULT GetSite(IClientWindowSite **) override { return E_NOTIMPL; }

private:
    ~NumbersView() = default;
    COMPtr<IDocument> mDocument;
    COMPtr<IDocViewClass> mViewClass;
    // The site that hosts the view's window, while it does; it lives as long as that window.
    IClientWindowSite *mSite = nullptr;
    DWORD mNumber = 0;
};

// The default view class of the test documents, with the framework's view-class part. It lives in its
// test, so its references are counted but never free it.
class NumbersViewClass final : public IViewClass
{
public:
    NumbersViewClass()
    {
        COMPtr<IGenericClassObject> parts;
        GetZAFClassObject(ZafClass::ViewClassPart, IGenericClassObject::iid, parts.putVoid());
        if (parts)
            parts->CreateInstance(static_cast<IViewClass *>(this), IID_IUnknown, mPart.putVoid());
    }
    ~NumbersViewClass() { mPart.reset(); }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IDocViewClass::iid || iid == IViewClass::iid)
            return HandOut(static_cast<IViewClass *>(this), out);
        return mPart ? mPart->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override { return --mRefs; }

    HRESULT GetClassId(ClassId *id) override
    {
        *id = kNumbersViewClassId;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override { return GetName(name); }
    HRESULT GetName(IAutoORXString *name) override
    {
        *name = "Numbers";
        return S_OK;
    }
    HRESULT GetMenuInfo(HMODULE *, ViewMenuInfo *) override { return E_NOTIMPL; }
    HRESULT GetFlags(DWORD *out) override
    {
        *out = flags;
        return S_OK;
    }
    HRESULT CreateView(IUnknown *document, IDocView **out) override
    {
        *out = COMPtr<IDocView>(new NumbersView(QueryAs<IDocument>(document).get(), this)).detach();
        return S_OK;
    }
    HRESULT CreateSiteView(DWORD, IUnknown *, IDocView **) override { return E_NOTIMPL; }

    // With ViewClassFlag::SiteFlag the views open in frames of their own.
    DWORD flags = ViewClassFlag::DefaultView;

private:
    ULONG mRefs = 1;
    COMPtr<IUnknown> mPart;
};

inline QString toQString(const ORX::String &text)
{
    return QString::fromUtf16(text.utf16(), static_cast<qsizetype>(text.length()));
}

// The visible top-level window of the title; null when there is none.
inline QWidget *TopLevelTitled(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
    {
        if (widget->windowTitle() == title && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The frame of a window-layer application, made as the host makes it.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureRealFramework());
        FreshFramework();
        ASSERT_TRUE(World().documents);
        // The program's macro recorder, which the application UI's macro menu installs.
        ASSERT_NE(macrotest::ProcessRecorder(), nullptr);
        if (!GetZAFContextClass())
            RegisterContextClass(GetObjectFactory(), World().application.get());
        ASSERT_NE(GetZAFContextClass(), nullptr);
        ApplicationUIServices uiServices;
        uiServices.macros = macroServices;
        uiServices.fileDialog = [this](const FileDialogRequest &, FileDialogAnswer &answer) {
            if (dialogAnswers.empty())
                return false;
            answer.path = dialogAnswers.front();
            dialogAnswers.erase(dialogAnswers.begin());
            return true;
        };
        ui = COMPtr<ApplicationUI>(ApplicationUI::Create(World().application.get(), uiServices));
        // The host's order: the window manager, then the application UI.
        windowManager = WindowPositionController::Create(World().documents.get(), World().application.get());
        COMPtr<IMessageHandler> chain = QueryAs<IMessageHandler>(World().application.get());
        chain->AddHandler(QueryAs<IMessageHandler>(static_cast<IWindowManager *>(windowManager.get())).get());
        chain->AddHandler(static_cast<IMessageHandler *>(ui.get()));
        windowManager->Publish(&windowManagerCookie);
        documentClass =
            RegisterClass("Show", &kUiDocGuid, kUiDocClassId, DocClassFlag::DefaultClass, "uit", 30);
        // Made once the framework's view-class parts are registered.
        viewClass = std::make_unique<NumbersViewClass>();
        ASSERT_EQ(documentClass->GetFrameworkDocClass()->AddViewClass(viewClass.get()), S_OK);
    }

    void TearDown() override
    {
        if (frame && frame->IsCreated())
            World().documents->CloseAllDocuments();
        COMPtr<IMessageHandler> chain = QueryAs<IMessageHandler>(World().application.get());
        chain->RemoveHandler(static_cast<IMessageHandler *>(ui.get()));
        chain->RemoveHandler(
            QueryAs<IMessageHandler>(static_cast<IWindowManager *>(windowManager.get())).get());
        CoRevokeClassObject(windowManagerCookie);
        for (const std::string &surprise : responder.Surprises())
            ADD_FAILURE() << surprise;
    }

    // The frame, its "ZAF.ini" in the test's folder unless the user's settings folder is asked for.
    void MakeFrame(bool userSettingsFolder = false)
    {
        client = new TTestAppMDIClient;
        MainWindowServices services;
        if (!userSettingsFolder)
            services.iniFolder = folder.path() + "/";
        services.macroPlayer = playerServices;
        services.dropFiles = [this](const DroppedFiles &paths) {
            dropped.insert(dropped.end(), paths.begin(), paths.end());
        };
        frame = new ZAFMainWindow(World().application.get(), "Kestrane", 0, *client, true, nullptr, services);
        application.SetMainWindow(frame);
        ASSERT_EQ(application.Start(), 0);
        host.mainWindow = frame->GetHandle();
        host.mdiClient = client->GetHandle();
        QApplication::processEvents();
    }

    // The texts of the menu bar's menus, or of the entries of the named menu, without "&" and key texts.
    std::vector<std::string> MenuTitles() const
    {
        std::vector<std::string> titles;
        for (QAction *action : frame->GetMenuBar()->actions())
        {
            if (!action->isSeparator())
                titles.push_back(action->text().remove(QLatin1Char('&')).toStdString());
        }
        return titles;
    }
    QMenu *Menu(const std::string &title) const
    {
        for (QAction *action : frame->GetMenuBar()->actions())
        {
            if (action->menu() && action->text().remove(QLatin1Char('&')).toStdString() == title)
                return action->menu();
        }
        return nullptr;
    }
    // Entries of a menu as they read: their text up to the tab.
    std::vector<std::string> Entries(const std::string &title) const
    {
        std::vector<std::string> entries;
        if (QMenu *menu = Menu(title))
        {
            for (QAction *action : menu->actions())
            {
                if (!action->isSeparator())
                    entries.push_back(action->text().section(QLatin1Char('\t'), 0, 0).toStdString());
            }
        }
        return entries;
    }
    QAction *Entry(const std::string &title, const std::string &text) const
    {
        if (QMenu *menu = Menu(title))
        {
            for (QAction *action : menu->actions())
            {
                if (action->text().section(QLatin1Char('\t'), 0, 0).toStdString() == text)
                    return action;
            }
        }
        return nullptr;
    }
    // Runs what the last command left queued: posted messages and windows deleted later.
    static void Settle()
    {
        for (int round = 0; round < 3; ++round)
        {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Whether the entry is enabled when its menu opens; false when there is no such entry. The menu bar
    // is rebuilt whenever the commands change, so entries are looked up anew each time.
    bool IsEnabled(const std::string &title, const std::string &text) const
    {
        QMenu *menu = Menu(title);
        if (!menu)
            return false;
        frame->UpdateMenuCommands(*menu);
        QAction *entry = Entry(title, text);
        return entry && entry->isEnabled();
    }
    // Chooses the entry as from its menu; false when there is no such entry.
    bool Choose(const std::string &title, const std::string &text)
    {
        QAction *entry = Entry(title, text);
        if (!entry)
            return false;
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(entry->data().toUInt()), 0), 0);
        Settle();
        return true;
    }
    // The frame's key for the key sequence, or null.
    QShortcut *Shortcut(const QKeySequence &keys) const
    {
        for (QShortcut *shortcut : frame->GetWidget()->findChildren<QShortcut *>())
        {
            if (shortcut->key() == keys)
                return shortcut;
        }
        return nullptr;
    }
    // Presses the frame's key: the command runs as from the keyboard.
    bool PressKeys(const QKeySequence &keys)
    {
        QShortcut *shortcut = Shortcut(keys);
        if (!shortcut)
            return false;
        emit shortcut->activated();
        Settle();
        return true;
    }

    TestHostApplication host;
    // What the macro menu and the frame's macro player stand on; a test sets them before SetUp.
    MacroSystemServices macroServices;
    MacroPlayerServices playerServices;
    TempDir folder{"frame"};
    ScriptedModalResponder responder;
    ScopedModalResponder scoped{responder};
    std::unique_ptr<NumbersViewClass> viewClass;
    COMPtr<UiDocumentClass> documentClass;
    COMPtr<ApplicationUI> ui;
    COMPtr<WindowPositionController> windowManager;
    DWORD windowManagerCookie = 0;
    std::vector<std::string> dialogAnswers;
    DroppedFiles dropped;
    TApplication application{"frametests"};
    TTestAppMDIClient *client = nullptr;
    ZAFMainWindow *frame = nullptr;
};
} // namespace frametest
