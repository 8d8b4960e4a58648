/*
 * Checks LogObserver, which writes trace lines, errors and failed results to a sink and, where
 * asked, to a log file and a message box. Each trace category has two switches in an ini file,
 * Enabled and LogToFile, which are read when the category is first used. The fixture puts both
 * files in a temporary directory and collects the sink's lines in memory. Later tests send the
 * same messages through a BroadCastSubject instead of calling the observer directly.
 */
#include "tests/zafcore/ZafTestObjects.h"

#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/RegularFile.h"
#include "tests/common/TestSupport.h"
#include "zaf/interfaces/ZafDiagnostics.h"
#include "zafcore/core/BroadCastSubject.h"
#include "zafcore/core/LogObserver.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// Stands in for the real sink and keeps each line as plain text, in the order written, so a test
// can compare the whole output.
struct Lines : LogLineSink
{
    void WriteLine(const ORX::String &line) override { lines.push_back(line.narrow()); }
    std::vector<std::string> lines;
};

// Records text and caption instead of opening a window, which would stop the test run until
// somebody closed it.
struct Boxes : LogMessageBox
{
    void Show(const ORX::String &text, const ORX::String &caption) override
    {
        shown.push_back({text.narrow(), caption.narrow()});
    }
    std::vector<std::pair<std::string, std::string>> shown;
};

class LogObserverTest : public testing::Test
{
protected:
    std::string ini(const char *section, const char *key)
    {
        char value[512];
        // The fallback text tells a key that was never written from one that holds a value, so the
        // tests can see which defaults the observer stored.
        GetPrivateProfileStringA(section, key, "(missing)", value, sizeof value, iniPath.c_str());
        return value;
    }
    COMPtr<LogObserver> make(std::shared_ptr<LogMessageBox> box = nullptr)
    {
        return COMPtr<LogObserver>(new LogObserver(sink, iniPath, logPath, std::move(box)));
    }

    // Must stay the first member: the two paths below are built from it, and members are
    // initialized in the order they are declared.
    TempDir dir{"logobserver"};
    std::string iniPath = dir.file("ZAFLog.ini");
    std::string logPath = dir.file("ZAF.log");
    std::shared_ptr<Lines> sink = std::make_shared<Lines>();
};

TEST_F(LogObserverTest, ANewCategoryIsLoggedToTheSinkOnlyAndGainsItsDefaults)
{
    auto log = make();
    log->TraceLine("Commands", "executed 7");
    EXPECT_EQ(sink->lines, std::vector<std::string>{"[Commands] executed 7"});
    EXPECT_FALSE(FileExists(logPath));
    // Tracing in an unknown category writes its defaults back to the ini file: the sink on, the
    // log file off. That is also why no log file exists yet.
    EXPECT_EQ(ini("Commands", "Enabled"), "1");
    EXPECT_EQ(ini("Commands", "LogToFile"), "0");
}

TEST_F(LogObserverTest, OnlyTheValueOneSwitchesOn)
{
    // Any text other than 1 counts as off, so the line for Loud is dropped. The checks at the end
    // show that the odd value is left as it stands, while the missing LogToFile key still gets its
    // default.
    WritePrivateProfileStringA("Loud", "Enabled", "yes", iniPath.c_str());
    WritePrivateProfileStringA("Filed", "Enabled", "1", iniPath.c_str());
    WritePrivateProfileStringA("Filed", "LogToFile", "1", iniPath.c_str());
    auto log = make();
    log->TraceLine("Loud", "dropped");
    log->TraceLine("Filed", "first");
    log->TraceLine("Filed", "second");
    EXPECT_EQ(sink->lines, (std::vector<std::string>{"[Filed] first", "[Filed] second"}));
    // The observer is still alive here, so each line must reach the file when it is traced and not
    // when the observer goes. Lines in the file end with CR LF, those in the sink have no line
    // end.
    EXPECT_EQ(ReadFile(logPath), "[Filed] first\r\n[Filed] second\r\n");
    EXPECT_EQ(ini("Loud", "Enabled"), "yes");
    EXPECT_EQ(ini("Loud", "LogToFile"), "0");
}

TEST_F(LogObserverTest, SwitchesAreReadOncePerCategory)
{
    auto log = make();
    log->TraceLine("Engine", "one");
    // Both edits come after the first line has fixed the switches for this observer. If they were
    // read again, the second line would be missing from the sink.
    WritePrivateProfileStringA("Engine", "Enabled", "0", iniPath.c_str());
    WritePrivateProfileStringA("Engine", "LogToFile", "1", iniPath.c_str());
    log->TraceLine("Engine", "two");
    EXPECT_EQ(sink->lines, (std::vector<std::string>{"[Engine] one", "[Engine] two"}));
    EXPECT_FALSE(FileExists(logPath));
}

// Global because the receiver below is a free function with no argument through which a test could
// pass its own vector.
std::vector<std::string> gRefusedLogFiles;

void recordRefusedLogFile(const std::string &path, const std::string &reason)
{
    gRefusedLogFiles.push_back(path + ": " + reason);
}

// A fifo nobody reads would block a plain open for good, and one somebody reads would take the lines;
// it is refused once, reported, and the lines still reach the sink.
TEST_F(LogObserverTest, AFifoAtTheLogFileIsRefusedWithoutWaiting)
{
    ASSERT_TRUE(MakeFifo(logPath));
    WritePrivateProfileStringA("Filed", "LogToFile", "1", iniPath.c_str());
    gRefusedLogFiles.clear();
    SetRefusedFileReceiver(recordRefusedLogFile);
    auto log = make();
    log->TraceLine("Filed", "first");
    log->TraceLine("Filed", "second");
    // Taken out before the checks, so that files refused in later tests are not reported here.
    SetRefusedFileReceiver(nullptr);
    EXPECT_EQ(sink->lines, (std::vector<std::string>{"[Filed] first", "[Filed] second"}));
    EXPECT_EQ(gRefusedLogFiles, std::vector<std::string>{logPath + ": not a regular file"});
}

TEST_F(LogObserverTest, TheLogFileIsAppendedToAndNeverFollowsALink)
{
    WritePrivateProfileStringA("Filed", "LogToFile", "1", iniPath.c_str());
    WriteFile(logPath, "[Filed] earlier run\r\n");
    make()->TraceLine("Filed", "this run");
    EXPECT_EQ(ReadFile(logPath), "[Filed] earlier run\r\n[Filed] this run\r\n");

    const std::string target = dir.file("elsewhere.txt");
    WriteFile(target, "keep");
    const std::string linked = dir.file("linked.log");
    ASSERT_EQ(symlink(target.c_str(), linked.c_str()), 0);
    // The same category with LogToFile on, but the log path is now a link to an existing file. The
    // target must keep its text, and the line must still reach the sink.
    COMPtr<LogObserver> log(new LogObserver(sink, iniPath, linked));
    log->TraceLine("Filed", "not here");
    EXPECT_EQ(ReadFile(target), "keep");
    EXPECT_EQ(sink->lines.back(), "[Filed] not here");
}

TEST_F(LogObserverTest, ErrorsAndFailedResultsGoToTheSinkAndToAMessageBox)
{
    auto boxes = std::make_shared<Boxes>();
    auto log = make(boxes);
    log->Error("Cannot read the show");
    log->FailedHResult(E_FAIL, "Save failed");
    EXPECT_EQ(sink->lines,
              (std::vector<std::string>{"[ERROR] Cannot read the show", "[HRESULT FAILED] Save failed"}));
    using Box = std::pair<std::string, std::string>;
    // The box shows the bare text and puts the kind of failure in its caption, while the sink line
    // carries it as a prefix.
    EXPECT_EQ(boxes->shown, (std::vector<Box>{{"Cannot read the show", "ZAF Error"},
                                              {"Save failed", "HRESULT failed Error"}}));
}

TEST_F(LogObserverTest, WithoutAMessageBoxTheLinesStillReachTheSink)
{
    auto log = make();
    log->Error("quiet");
    log->FailedHResult(E_FAIL, "quieter");
    EXPECT_EQ(sink->lines, (std::vector<std::string>{"[ERROR] quiet", "[HRESULT FAILED] quieter"}));
}

TEST_F(LogObserverTest, TakesTheDiagnosticMessagesOfTheBroadcastSubject)
{
    TestController controller;
    BroadCastSubject subject(&controller);
    auto boxes = std::make_shared<Boxes>();
    auto log = make(boxes);
    subject.Attach(log.get());
    ZafDiag::TraceRecord trace{"Boot", "started"};
    ZafDiag::ErrorRecord error{"bad"};
    ZafDiag::FailedHResultRecord failed{E_OUTOFMEMORY, "worse"};
    subject.Notify(ZafDiag::Trace, &trace);
    subject.Notify(ZafDiag::Error, &error);
    subject.Notify(ZafDiag::FailedHResult, &failed);
    // The subject offers this message too, and the next one is a trace without a record. Neither
    // may produce a line, so five notifications give three lines.
    subject.Notify(ZafDiag::ObjectCreated, &controller); // not a row of its table
    subject.Notify(ZafDiag::Trace, nullptr);
    EXPECT_EQ(sink->lines,
              (std::vector<std::string>{"[Boot] started", "[ERROR] bad", "[HRESULT FAILED] worse"}));
    // The error and the failed result each open a box; the trace does not.
    EXPECT_EQ(boxes->shown.size(), 2u);
}

TEST_F(LogObserverTest, SubscribesToItsThreeEventsOnASubject)
{
    COMPtr<SubscriptionLog> subject(new SubscriptionLog);
    auto log = make();
    ASSERT_EQ(log->Subscribe(subject.get()), S_OK);
    EXPECT_EQ(subject->ids, (std::vector<DWORD>{ZafDiag::Trace, ZafDiag::Error, ZafDiag::FailedHResult}));
}
} // namespace
