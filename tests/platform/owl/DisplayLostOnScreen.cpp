// The display going away under the running event loop, in a child process on an X server of its own that it
// ends while its loop runs: Qt ends the process with exit status 1, and before that the application is told
// once, on the GUI thread, and by default keeps what an end from outside keeps (EndingFromOutside). So it is
// whatever the logging rules say, wherever they are set (the environment, the user's or the system's
// qtlogging.ini, QT_LOGGING_CONF), and stderr shows the warnings the rules show and none they turned off:
// Qt's own "The X11 connection broke" and a warning of the default category the child writes before the
// display goes.

#include "platform/owl/TApplication.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"

#include <QApplication>
#include <QTimer>
#include <QtGlobal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {
class LosingApplication : public TApplication
{
public:
    LosingApplication() : TApplication("displaylost") {}

    std::thread::id guiThread = std::this_thread::get_id();

protected:
    void EndingFromOutside() override
    {
        std::fputs(std::this_thread::get_id() == guiThread ? "kept on the GUI thread;" : "kept elsewhere;",
                   stderr);
    }
};

// Where a row sets its rules; every other place holds none.
enum class Place
{
    None,
    Environment,     // QT_LOGGING_RULES
    UserIni,         // $XDG_CONFIG_HOME/QtProject/qtlogging.ini
    SystemIni,       // QtProject/qtlogging.ini in a folder of $XDG_CONFIG_DIRS
    NamedConfigFile, // the file QT_LOGGING_CONF names
};

struct Rules
{
    const char *name;
    Place place;
    const char *rules;
    // The start of a line of stderr (its type and category) the rules turned off; none when they show both
    // warnings of the default category.
    const char *hidden;
};

// In the child: never returns.
[[noreturn]] void runUntilTheDisplayGoes(const TempDir &folder, const Rules &row)
{
    auto *server = new XvfbServer(folder.file("Xvfb.log"));
    if (server->display().empty())
        std::_Exit(4);
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("QT_LOGGING_RULES");
    unsetenv("QT_LOGGING_CONF");
    unsetenv("QT_FATAL_WARNINGS");
    // Each line of Qt's writer says its type and category.
    setenv("QT_MESSAGE_PATTERN", "%{type} %{category}: %{message}", 1);
    const std::string user = folder.file("config");
    const std::string system = folder.file("system");
    std::filesystem::create_directories(user + "/QtProject");
    std::filesystem::create_directories(system + "/QtProject");
    setenv("XDG_CONFIG_HOME", user.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", system.c_str(), 1);
    const std::string ini = std::string("[Rules]\n") + row.rules + "\n";
    switch (row.place)
    {
    case Place::None:
        break;
    case Place::Environment:
        setenv("QT_LOGGING_RULES", row.rules, 1);
        break;
    case Place::UserIni:
        WriteFile(user + "/QtProject/qtlogging.ini", ini);
        break;
    case Place::SystemIni:
        WriteFile(system + "/QtProject/qtlogging.ini", ini);
        break;
    case Place::NamedConfigFile:
        WriteFile(folder.file("rules.ini"), ini);
        setenv("QT_LOGGING_CONF", folder.file("rules.ini").c_str(), 1);
        break;
    }
    LosingApplication application;
    // The server ends under the running loop, after a warning of the program's own.
    QTimer::singleShot(0, application.Qt(), [server] {
        qWarning("a warning of the default category;");
        delete server;
    });
    // A guard against a hang: the loop's own end is no display lost.
    QTimer::singleShot(20000, application.Qt(), [] { TApplication::Quit(2); });
    application.MessageLoop();
    std::_Exit(3);
}
} // namespace

TEST(DisplayLostOnScreen, TheApplicationKeepsWhatAnEndFromOutsideKeepsBeforeQtEndsTheProcessWhateverTheRules)
{
    using testing::AllOf;
    using testing::ContainsRegex;
    using testing::EndsWith;
    using testing::HasSubstr;
    using testing::Not;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char *kAnyWarning = "(^|\n)warning ";
    constexpr const char *kDefaultWarning = "(^|\n)warning default: ";
    const Rules rows[] = {
        {"no rules", Place::None, "", nullptr},
        {"every warning off in the environment", Place::Environment, "*.warning=false", kAnyWarning},
        {"the default category's warnings off in the user's qtlogging.ini", Place::UserIni,
         "default.warning=false", kDefaultWarning},
        {"every warning off in the system's qtlogging.ini", Place::SystemIni, "*.warning=false", kAnyWarning},
        {"the default category's warnings off in QT_LOGGING_CONF's file", Place::NamedConfigFile,
         "default.warning=false", kDefaultWarning},
        {"another category's warnings off", Place::Environment, "qt.qpa.xcb.warning=false", nullptr},
    };
    for (const Rules &row : rows)
    {
        SCOPED_TRACE(row.name);
        TempDir folder("displaylost");
        const auto kept = EndsWith("kept on the GUI thread;");
        if (row.hidden)
        {
            EXPECT_EXIT(runUntilTheDisplayGoes(folder, row), testing::ExitedWithCode(1),
                        AllOf(kept, Not(ContainsRegex(row.hidden))));
        }
        else
        {
            EXPECT_EXIT(runUntilTheDisplayGoes(folder, row), testing::ExitedWithCode(1),
                        AllOf(kept, HasSubstr("warning default: a warning of the default category;"),
                              HasSubstr("warning default: The X11 connection broke")));
        }
    }
}
