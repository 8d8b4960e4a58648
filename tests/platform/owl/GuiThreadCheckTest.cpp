/*
 * Checks that a window message sent from a thread other than the GUI thread is refused and
 * reported. The fixture installs a handler that records reports in a global list, and puts the
 * former handler back afterwards. One test sends the same message from both threads and compares
 * answers, count and log; the other runs the default handler, which ends a debug build only.
 */
#include "platform/owl/GuiThreadCheck.h"
#include "platform/owl/TWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <string>
#include <thread>
#include <vector>

namespace {
constexpr UINT kNote = WM_USER + 11;

class NoteCounter : public TWindow
{
public:
    using TWindow::TWindow;
    int notes = 0;
    // Answers 42, so a delivered message can be told from a refused one, which answers 0.
    LRESULT Note(WPARAM, LPARAM)
    {
        ++notes;
        return 42;
    }
    DECLARE_RESPONSE_TABLE(NoteCounter);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(NoteCounter, TWindow)
    EV_MESSAGE(kNote, Note),
END_RESPONSE_TABLE;
// clang-format on

struct Report
{
    std::string call;
    UINT message;
};
// Global because the handler is a plain function pointer and cannot carry the fixture with it.
std::vector<Report> gReports;

void recordReport(const char *call, UINT message)
{
    gReports.push_back({call, message});
}

class GuiThreadCheckTest : public OwlTest
{
protected:
    void SetUp() override
    {
        gReports.clear();
        mPrevious = SetWrongThreadHandler(&recordReport);
        ASSERT_TRUE(window.Create());
    }
    void TearDown() override { SetWrongThreadHandler(mPrevious); }

    NoteCounter window;

private:
    WrongThreadHandler mPrevious = nullptr;
};

TEST_F(GuiThreadCheckTest, SendMessageFromAnotherThreadIsReportedAndReachesNoWindow)
{
    HWND handle = window.GetHandle();
    EXPECT_EQ(SendMessage(handle, kNote), 42); // the GUI thread's own call goes through
    EXPECT_TRUE(gReports.empty());

    testing::internal::CaptureStderr();
    // Both start at values the thread must overwrite, so the checks cannot pass if it did nothing.
    LRESULT answer = -1;
    bool onGuiThread = true;
    std::thread other([&] {
        onGuiThread = OnGuiThread();
        answer = SendMessage(handle, kNote, 1, 2);
    });
    // Nothing is read before the thread has ended. The GUI thread waits here without handling
    // events, so the refused call must return without its help.
    other.join();
    std::string logged = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(onGuiThread);
    EXPECT_TRUE(OnGuiThread());
    EXPECT_EQ(answer, 0);
    // The one note is from the GUI thread's own call above.
    EXPECT_EQ(window.notes, 1);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0].call, "SendMessage");
    EXPECT_EQ(gReports[0].message, kNote);
    EXPECT_NE(logged.find("SendMessage(message 0x040b)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("not the GUI thread"), std::string::npos) << logged;
}

TEST_F(GuiThreadCheckTest, TheDefaultHandlerStopsADebugBuildAndLetsAReleaseBuildGoOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetWrongThreadHandler(nullptr);
    EXPECT_DEBUG_DEATH(ReportWrongThread("SendMessage", kNote),
                       "SendMessage\\(message 0x040b\\).*not the GUI thread");
}
} // namespace
