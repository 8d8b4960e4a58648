// The fixture-database upload against a MariaDB server the test starts on 127.0.0.1 with a data folder of
// its own: missing GUIDs are inserted, present ones (once or twice) are not, hostile texts arrive byte for
// byte, and a server that is gone or a wrong password gives the user's error without the password in it.

#include "kscore/reports/exchange/FixtureDatabaseUploader.h"
#include "tests/kscore/reports/exchange/ExchangeTestSupport.h"

#include <mysql++/mysql++.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

constexpr const char *kServer = "/usr/sbin/mariadbd";
constexpr const char *kInstall = "/usr/bin/mariadb-install-db";
constexpr const char *kPassword = "pw-s3cret-Z9";

// The server runs as the user the test runs as.
std::string UserName()
{
    const passwd *entry = getpwuid(getuid());
    return entry ? entry->pw_name : "root";
}

// A free TCP port on 127.0.0.1, as the system hands one out.
unsigned FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The server of one test: installed into a temporary data folder, listening on 127.0.0.1 only, stopped
// (and waited for) when it goes.
class MariaDb
{
public:
    MariaDb() : mDir("mariadb"), mPort(FreePort())
    {
        std::string output;
        if (RunCommand(std::string(kInstall) + " --no-defaults --datadir='" + mDir.file("data") +
                           "' --user='" + UserName() +
                           "' --auth-root-authentication-method=normal --skip-test-db 2>&1",
                       output) != 0)
        {
            mLog = output;
            return;
        }
        const std::string datadir = "--datadir=" + mDir.file("data");
        const std::string socketArg = "--socket=" + Socket();
        const std::string port = "--port=" + std::to_string(mPort);
        const std::string pid = "--pid-file=" + mDir.file("pid");
        const std::string user = "--user=" + UserName();
        const char *argv[] = {kServer,          "--no-defaults",
                              datadir.c_str(),  socketArg.c_str(),
                              port.c_str(),     "--bind-address=127.0.0.1",
                              user.c_str(),     pid.c_str(),
                              "--skip-log-bin", "--innodb-buffer-pool-size=8M",
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = mDir.file("server.log");
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&mPid, kServer, &actions, nullptr, const_cast<char **>(argv), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        struct stat st
        {
        };
        while (mPid > 0 && std::chrono::steady_clock::now() < deadline && stat(Socket().c_str(), &st) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mReady =
            mPid > 0 && stat(Socket().c_str(), &st) == 0 &&
            Sql("CREATE DATABASE ZEDuzivedo; CREATE TABLE ZEDuzivedo.Fixtures (ID INT AUTO_INCREMENT PRIMARY "
                "KEY, GUID VARCHAR(38), Name TEXT, Manufacturer TEXT, Category TEXT, TextualDefinition "
                "MEDIUMTEXT) CHARACTER SET utf8mb4; CREATE USER 'Kestrane'@'127.0.0.1' IDENTIFIED BY '" +
                std::string(kPassword) + "'; GRANT ALL ON ZEDuzivedo.* TO 'Kestrane'@'127.0.0.1';");
    }
    ~MariaDb() { Stop(); }
    MariaDb(const MariaDb &) = delete;
    MariaDb &operator=(const MariaDb &) = delete;

    void Stop()
    {
        if (mPid <= 0)
            return;
        kill(mPid, SIGTERM);
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = -1;
    }
    // Runs statements as the server's root through its socket.
    bool Sql(const std::string &statements)
    {
        std::string output;
        const bool ok =
            RunCommand("mariadb --no-defaults -S '" + Socket() + "' -uroot -e \"" + statements + "\" 2>&1",
                       output) == 0;
        if (!ok)
            mLog += output;
        return ok;
    }
    bool Ready() const { return mReady; }
    unsigned Port() const { return mPort; }
    std::string Log() const { return mLog + ReadFile(mDir.file("server.log")); }
    FixtureDatabaseSettings Settings() const
    {
        FixtureDatabaseSettings settings;
        settings.port = mPort;
        return settings;
    }

private:
    std::string Socket() const { return mDir.file("sock"); }

    TempDir mDir;
    unsigned mPort;
    pid_t mPid = -1;
    bool mReady = false;
    std::string mLog;
};

bool HaveServer()
{
    return access(kServer, X_OK) == 0 && access(kInstall, X_OK) == 0;
}

// The rows of the table as the test reads them back through its own connection.
struct Row
{
    std::string guid;
    std::string name;
    std::string manufacturer;
    std::string category;
    std::string text;
};
std::vector<Row> ReadRows(const MariaDb &server)
{
    std::vector<Row> rows;
    mysqlpp::Connection connection(true);
    connection.set_option(new mysqlpp::SetCharsetNameOption("utf8mb4"));
    connection.connect("ZEDuzivedo", "127.0.0.1", "Kestrane", kPassword, server.Port());
    mysqlpp::Query query =
        connection.query("SELECT GUID, Name, Manufacturer, Category, TextualDefinition FROM "
                         "Fixtures ORDER BY ID");
    for (const mysqlpp::Row &row : query.store())
        rows.push_back(
            {std::string(row[0].data(), row[0].length()), std::string(row[1].data(), row[1].length()),
             std::string(row[2].data(), row[2].length()), std::string(row[3].data(), row[3].length()),
             std::string(row[4].data(), row[4].length())});
    return rows;
}

std::string TextForm(FixtureClass *type)
{
    std::ostringstream text;
    EXPECT_EQ(type->WriteText(text), S_OK);
    return text.str();
}

class FixtureDatabaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveServer())
            GTEST_SKIP() << "mariadb-server is not installed";
        ASSERT_TRUE(server.Ready()) << server.Log();
    }

    MariaDb server;
};

TEST_F(FixtureDatabaseTest, MissingGuidsAreInsertedAndPresentOnesAreNot)
{
    COMPtr<IContainer> library = NewLibrary();
    std::vector<COMPtr<FixtureClass>> types;
    for (const char *name : {"Once", "Twice", "New"})
    {
        types.push_back(NamedType(name));
        AddType(library.get(), types.back().get());
    }
    const std::string once = FixtureGuidText(types[0]->Guid());
    const std::string twice = FixtureGuidText(types[1]->Guid());
    ASSERT_TRUE(server.Sql("INSERT INTO ZEDuzivedo.Fixtures (GUID, Name) VALUES ('" + once + "', 'old'), ('" +
                           twice + "', 'old'), ('" + twice + "', 'old');"))
        << server.Log();

    FixtureDatabaseUploader uploader(server.Settings());
    ASSERT_TRUE(uploader.Connect(kPassword)) << uploader.Errors().at(0);
    struct Case
    {
        const char *name;
        FixtureDatabaseUploader::Result result;
        std::size_t rows;
    };
    // A second upload finds every type present.
    const Case cases[] = {{"first upload", {1, 2, 0}, 4}, {"second upload", {0, 3, 0}, 4}};
    for (const Case &c : cases)
    {
        const FixtureDatabaseUploader::Result result = uploader.Upload(library.get());
        EXPECT_EQ(result.inserted, c.result.inserted) << c.name;
        EXPECT_EQ(result.present, c.result.present) << c.name;
        EXPECT_EQ(result.failed, c.result.failed) << c.name;
        const std::vector<Row> rows = ReadRows(server);
        ASSERT_EQ(rows.size(), c.rows) << c.name;
        EXPECT_EQ(rows.back().guid, FixtureGuidText(types[2]->Guid())) << c.name;
        EXPECT_EQ(rows.back().name, "New") << c.name;
        EXPECT_EQ(rows.back().text, TextForm(types[2].get())) << c.name;
    }
    EXPECT_TRUE(uploader.Errors().empty());
    EXPECT_EQ(FixtureGuidText(types[0]->Guid()).size(), 38u);
}

TEST_F(FixtureDatabaseTest, QuotesAndLineBreaksArriveByteForByte)
{
    struct Case
    {
        const char *name;
        const char *manufacturer;
        const char *category;
    };
    const Case cases[] = {
        {"O'Brien Spot", "O'Brien", "Quote ' and \"double\""},
        {"Line one\r\nLine two", "Back\\slash", "'; DROP TABLE Fixtures; --"},
    };
    COMPtr<IContainer> library = NewLibrary();
    for (const Case &c : cases)
    {
        COMPtr<FixtureClass> type = NamedType(c.name);
        type->Manufacturer().SetText(ORX::String(c.manufacturer), true);
        type->Category().SetText(ORX::String(c.category), true);
        AddType(library.get(), type.get());
    }
    FixtureDatabaseUploader uploader(server.Settings());
    ASSERT_TRUE(uploader.Connect(kPassword));
    const FixtureDatabaseUploader::Result result = uploader.Upload(library.get());
    EXPECT_EQ(result.inserted, 2u) << (uploader.Errors().empty() ? "" : uploader.Errors()[0]);
    const std::vector<Row> rows = ReadRows(server);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].name, cases[i].name);
        EXPECT_EQ(rows[i].manufacturer, cases[i].manufacturer);
        EXPECT_EQ(rows[i].category, cases[i].category);
        EXPECT_NE(rows[i].text.find("\r\n"), std::string::npos) << "the text form keeps its line ends";
        EXPECT_NE(rows[i].text.find(i == 0 ? "Name = O'Brien Spot\r\n" : "Name = Line one Line two\r\n"),
                  std::string::npos)
            << rows[i].text;
    }
}

TEST_F(FixtureDatabaseTest, AServerThatIsGoneOrRefusesGivesTheUsersErrorWithoutThePassword)
{
    COMPtr<IContainer> library = NewLibrary();
    AddType(library.get(), NamedType("Any").get());
    struct Case
    {
        const char *name;
        bool stop;
        const char *password;
    };
    const Case cases[] = {{"a wrong password", false, "not-the-pw-7"}, {"a stopped server", true, kPassword}};
    for (const Case &c : cases)
    {
        if (c.stop)
            server.Stop();
        FixtureDatabaseUploader uploader(server.Settings());
        EXPECT_FALSE(uploader.Connect(c.password)) << c.name;
        EXPECT_FALSE(uploader.IsConnected()) << c.name;
        const FixtureDatabaseUploader::Result result = uploader.Upload(library.get());
        EXPECT_EQ(result.inserted + result.present, 0u) << c.name;
        ASSERT_EQ(uploader.Errors().size(), 1u) << c.name;
        const std::string &error = uploader.Errors()[0];
        EXPECT_NE(error.find("could not be reached"), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find(c.password), std::string::npos) << c.name << ": " << error;
    }
}

} // namespace
