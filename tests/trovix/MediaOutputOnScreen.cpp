// The media output view on the X server with the program's player: a media cue's executor plays a clip
// made by the test into it and the view shows the clip's pictures; its context menu asks the frame that
// holds it to go full screen and back; the end of the clip ends the cue once.

#include "platform/owl/ScriptedModalResponder.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "trovix/MediaOutputView.h"
#include "trovix/Trovix.h"
#include "trovix/TrovixClass.h"
#include "trovix/TrovixExecutor.h"
#include "zaf/client/FrameworkServices.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Two seconds of the test pattern with a tone, as motion JPEG with plain samples (decoders every
// installation of the media back-end has).
bool MakeClip(const std::string &path)
{
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                                "testsrc=duration=2:size=320x240:rate=25 -f lavfi -i "
                                "sine=frequency=440:duration=2 -c:v mjpeg -q:v 5 -c:a pcm_s16le -shortest '" +
                                path + "'";
    return std::system(command.c_str()) == 0;
}

// The frame a view site gives the view: it keeps the full-screen requests it hears.
class HoldingFrame final : public TWindow
{
public:
    HoldingFrame() : TWindow(nullptr, ORX::String("Media Output")) {}
    LRESULT EvFullScreen(WPARAM wParam, LPARAM)
    {
        requests.push_back(static_cast<int>(wParam));
        return 0;
    }
    std::vector<int> requests;

    DECLARE_RESPONSE_TABLE(HoldingFrame);
};

DEFINE_RESPONSE_TABLE1(HoldingFrame, TWindow)
EV_MESSAGE(WM_USER, EvFullScreen), END_RESPONSE_TABLE;

// The cue list's side: the starts and ends it is told of.
class CueListEvents final : public ComObject<ISceneFaderEvents>
{
public:
    HRESULT OnReadyForNextCue() override { return S_OK; }
    HRESULT OnFadeArrived() override { return S_OK; }
    HRESULT OnFadeBegun() override { return S_OK; }
    HRESULT OnCueStarted(IUnknown *, IProgressProvider *, IUnknown **running) override
    {
        ++started;
        *running = nullptr;
        return S_OK;
    }
    HRESULT OnCueEnded(IUnknown *) override
    {
        ++ended;
        return S_OK;
    }
    HRESULT PurgeFinishedCues() override { return S_OK; }
    int started = 0;
    int ended = 0;
};

// How much of the area is neither black nor nearly so: the test pattern's colours.
double ColouredShare(const QImage &picture, const QRect &area)
{
    int coloured = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4)
        {
            ++all;
            if (qGray(picture.pixel(x, y)) > 40)
                ++coloured;
        }
    return all ? static_cast<double>(coloured) / all : 0;
}

class MediaOutputOnScreen : public OwlTest
{
protected:
    TempDir folder{"mediaoutput"};
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
};

TEST_F(MediaOutputOnScreen, TheViewShowsTheClipAndItsMenuTakesTheFrameToFullScreenAndBack)
{
    ASSERT_NE(TestFramework(), nullptr);
    const std::string clip = folder.file("pattern.avi");
    ASSERT_TRUE(MakeClip(clip)) << "ffmpeg (scripts/install-deps installs it) makes the clip";
    HoldingFrame frame;
    auto *view = new MediaOutputView(&frame, nullptr);
    frame.Attr.W = 400;
    frame.Attr.H = 300;
    ASSERT_TRUE(frame.Create());
    frame.Show(SW_SHOW);
    view->MoveWindow(frame.GetClientRect(), true);
    ASSERT_TRUE(RunUntil([&frame] { return frame.GetWidget()->isVisible(); }, 10000));
    SyncWithWindowSystem();
    ASSERT_EQ(GetOutputView(0), view);

    COMPtr<TrovixExecutor> executor(new TrovixExecutor);
    COMPtr<CueListEvents> events(new CueListEvents);
    ASSERT_EQ(executor->SetEvents(static_cast<ISceneFaderEvents *>(events.get())), S_OK);
    COMPtr<TrovixClass> mediaClass(new TrovixClass);
    COMPtr<ICue> cue;
    ASSERT_EQ(mediaClass->CreateCue(nullptr, cue.put()), S_OK);
    static_cast<Trovix *>(static_cast<CueBase *>(cue.get()))->SetFileName(ORX::String(clip));
    COMPtr<IContainer> executors;
    ASSERT_TRUE(CreateContainer(executors.put()));
    executors->Append(static_cast<ICueExecutor *>(executor.get()));
    ASSERT_EQ(cue->Load(executors.get()), S_OK);
    ASSERT_EQ(cue->Start(true, false), S_OK);
    EXPECT_EQ(events->started, 1);
    EXPECT_EQ(executor->OutputView(), view);
    // Well into the clip: a picture of the pattern stands in the view.
    ASSERT_TRUE(RunUntil([view] { return view->FrameCount() >= 10; }, 20000)) << view->FrameCount();
    // 320 x 240 fitted into 400 x 300 fills the view, once the screen shows the frames painted.
    QImage shown;
    EXPECT_TRUE(RunUntil(
        [&] {
            SyncWithWindowSystem();
            shown = QGuiApplication::primaryScreen()->grabWindow(view->GetWidget()->winId()).toImage();
            return !shown.isNull() && ColouredShare(shown, shown.rect().adjusted(20, 20, -20, -20)) > 0.5;
        },
        20000));
    ASSERT_FALSE(shown.isNull());
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(KESTRANE_ARTIFACT_DIR) + "/media-output.png"));
    EXPECT_GT(ColouredShare(shown, shown.rect().adjusted(20, 20, -20, -20)), 0.5);

    struct Step
    {
        const char *name;
        UINT choice;
        std::vector<int> requests;
        bool fullScreen;
        bool checked;
    };
    const Step steps[] = {
        {"Full Screen chosen", MediaOutputView::kFullScreenCommand, {1}, true, false},
        {"the menu dismissed", 0, {1}, true, true},
        {"Full Screen chosen again", MediaOutputView::kFullScreenCommand, {1, 0}, false, true},
    };
    for (const Step &step : steps)
    {
        script.ChooseMenuItem(step.choice);
        // Given to the window as the window system gives it, so that it brings the menu as a real click does.
        QWidget *widget = view->GetWidget();
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {},
                          widget->mapTo(widget->window(), widget->rect().center()));
        ASSERT_TRUE(RunUntil([this, &step, &steps] {
            return script.PopupMenus().size() == static_cast<std::size_t>(&step - steps + 1);
        })) << step.name;
        const TPopupMenu &menu = script.PopupMenus().back();
        ASSERT_EQ(menu.GetMenuItemCount(), 1) << step.name;
        EXPECT_EQ(menu.GetItems()[0].text.narrow(), "Full Screen") << step.name;
        EXPECT_EQ(menu.GetItems()[0].id, MediaOutputView::kFullScreenCommand) << step.name;
        EXPECT_EQ(menu.GetItems()[0].IsChecked(), step.checked) << step.name;
        EXPECT_EQ(frame.requests, step.requests) << step.name;
        EXPECT_EQ(view->IsFullScreen(), step.fullScreen) << step.name;
    }
    EXPECT_TRUE(script.Surprises().empty());

    ASSERT_TRUE(RunUntil([&events] { return events->ended > 0; }, 20000)) << "the clip ends";
    // The ended cue lets its view go; the end is told once.
    EXPECT_TRUE(RunUntil([&] { return executor->OutputView() == nullptr; }, 20000));
    SyncWithWindowSystem();
    EXPECT_EQ(events->ended, 1);
}

} // namespace
