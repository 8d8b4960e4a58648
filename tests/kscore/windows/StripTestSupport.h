#pragma once
// What the tests of the mimic window's strips share: a show of a few dimmers with a submaster page whose
// entries hold recorded scene cues, or a button page, an owner window on the X server, the messages the
// windows send caught on their way to the show, and the engine's notifications counted.

#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/LightingEngine.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/windows/MimicTestSupport.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace striptest {

// A processor of the framework's messages that notes each message on its way to its target and lets it go
// on: its id, its flags and a copy of its record.
class SentMessages final : public ComObject<IMessageHandler>
{
public:
    struct Sent
    {
        ZAFId id = 0;
        DWORD flags = 0;
        BinStruct record;
    };

    LONG HandleMessage(IMessage *message) override
    {
        Sent sent;
        message->GetId(&sent.id);
        message->GetFlags(&sent.flags);
        void *data = nullptr;
        if (SUCCEEDED(message->GetData(&data)) && data)
            sent.record = BinStruct::CopyOf(data);
        messages.push_back(std::move(sent));
        return 0;
    }
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *) override { return S_OK; }
    HRESULT GetParent(IMessageHandler **root) override
    {
        *root = nullptr;
        return E_NOTIMPL;
    }

    std::vector<Sent> messages;
};

// Catches what is sent while it lives.
class MessageCatcher
{
public:
    MessageCatcher() : mSpy(new SentMessages)
    {
        if (IMessageProcessor *processor = GetMessageProcessor())
            processor->AddProcessor(mSpy.get());
    }
    ~MessageCatcher()
    {
        if (IMessageProcessor *processor = GetMessageProcessor())
            processor->RemoveProcessor(mSpy.get());
    }
    const std::vector<SentMessages::Sent> &Messages() const { return mSpy->messages; }

private:
    COMPtr<SentMessages> mSpy;
};

// Counts one notification of the engine's subject, keeping the data's first two words.
class NotificationCounter final : public ComObject<IObserver>
{
public:
    explicit NotificationCounter(DWORD eventId) : mEventId(eventId) {}
    HRESULT Subscribe(IUnknown *subject) override
    {
        if (COMPtr<ISubject> face = QueryAs<ISubject>(subject))
            face->Subscribe(this, mEventId, 0);
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *data) override
    {
        if (eventId != mEventId)
            return S_OK;
        ++count;
        if (data)
            places.push_back({static_cast<const DWORD *>(data)[0], static_cast<const DWORD *>(data)[1]});
        return S_OK;
    }

    int count = 0;
    std::vector<std::pair<DWORD, DWORD>> places;

private:
    DWORD mEventId;
};

class StripTest : public mimictest::MimicShowTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        sceneClass = RegisterSceneCueClass();
        ASSERT_TRUE(MakeShow(4));
        engine = show->GetLightingEngine();
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    }
    void TearDown() override
    {
        frame.reset();
        MimicShowTest::TearDown();
    }

    // A scene cue of the show's class named as given, its scene with the first dimmer at the level.
    COMPtr<ISceneCue> NamedCue(const char *name, BYTE level)
    {
        COMPtr<ICue> made;
        if (FAILED(sceneClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put())) || !made)
            return {};
        COMPtr<SceneCue> cue(static_cast<SceneCue *>(made.get()));
        cue->Information()->SetName(ORX::String(name));
        COMPtr<IScene> scene;
        cue->GetScene(scene.put());
        scene->SetLevelByIndex(0, level);
        return QueryAs<ISceneCue>(made.get());
    }
    // A submaster page of the name whose entries at the positions hold cues of those names.
    bool AddSubmasterPage(const char *name, const std::vector<std::pair<LONG, const char *>> &entries)
    {
        if (FAILED(show->CreateSubmasterPage(ORX::String(name))))
            return false;
        const LONG page = engine->Pages().FindSubmasterPage(ORX::String(name));
        for (const auto &[entry, cueName] : entries)
        {
            COMPtr<ISceneCue> cue = NamedCue(cueName, 200);
            COMPtr<IAction> record = engine->Pages().CreateRecordSubMasterAction(entry, page, cue.get());
            if (!cue || !record || FAILED(show->ExecuteAction(record.get())))
                return false;
        }
        return page >= 0;
    }
    // The owner window on the screen, active, with the window of the strip in it at the size.
    void ShowFrame(TWindow *strip, int width, int height)
    {
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, width + 20, height + 20, true);
        strip->MoveWindow(0, 0, width, height, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
        ASSERT_TRUE(RunUntil([strip, width] { return strip->GetClientRect().Width() == width; }, 20000));
    }
    // A right click given to the window as the window system gives it, so that it asks for its menu.
    static void RightClick(TWindow *window, const QPoint &at)
    {
        QWidget *widget = window->GetWidget();
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {},
                          widget->mapTo(widget->window(), at));
        QApplication::processEvents();
    }
    std::string UndoName()
    {
        ORX::String name;
        return history->CanUndo() == S_OK && history->GetUndoName(&name) == S_OK ? name.narrow()
                                                                                 : std::string();
    }

    SceneCueClass *sceneClass = nullptr;
    LightingEngine *engine = nullptr;
    COMPtr<IUndoHistory> history;
    std::unique_ptr<TWindow> frame = std::make_unique<TWindow>(nullptr, "Strip");
    mimictest::HeldKeys held;
};

} // namespace striptest
