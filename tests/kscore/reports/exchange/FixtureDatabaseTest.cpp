// The fixture-database upload against a MariaDB server the test program starts on 127.0.0.1 with a data
// folder of its own: missing GUIDs are inserted, and GUIDs held by several rows once more, while one held by
// exactly one row is not; hostile texts arrive
// byte for byte, and every failure (a server that is gone, a wrong password, a failed look-up or insert)
// is counted and told to the user without the password in it.

#include "kscore/reports/exchange/FixtureDatabaseUploader.h"
#include "tests/kscore/reports/exchange/ExchangeTestSupport.h"

// MySQL++'s String first: its query parameters hold Null<String> values, and clang in C++20 checks
// them while String is still incomplete unless its header has been read before the rest.
#include <mysql++/mystring.h>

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

// The server of the test program: installed into a temporary data folder, listening on 127.0.0.1 only,
// stopped (and waited for) when it goes; a stopped server starts again on the same folder and port.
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
        mReady = Start() &&
                 Sql("CREATE DATABASE ZEDuzivedo CHARACTER SET utf8mb4; CREATE USER 'Kestrane'@'127.0.0.1' "
                     "IDENTIFIED BY '" +
                     std::string(kPassword) + "'; GRANT ALL ON ZEDuzivedo.* TO 'Kestrane'@'127.0.0.1';");
    }
    ~MariaDb() { Stop(); }
    MariaDb(const MariaDb &) = delete;
    MariaDb &operator=(const MariaDb &) = delete;

    // Starts the server and waits for its socket; whether it answers.
    bool Start()
    {
        if (mPid > 0)
            return true;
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
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&mPid, kServer, &actions, nullptr, const_cast<char **>(argv), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool answers = false;
        while (mPid > 0 && !answers && std::chrono::steady_clock::now() < deadline)
        {
            struct stat st
            {
            };
            std::string output;
            answers = stat(Socket().c_str(), &st) == 0 &&
                      RunCommand("mariadb --no-defaults -S '" + Socket() + "' -uroot -e 'SELECT 1' 2>&1",
                                 output) == 0;
            if (!answers)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return answers;
    }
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

// One server for the test program; each test starts on an empty table, with the server running.
class FixtureDatabaseTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (HaveServer())
            sServer = new MariaDb;
    }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(HaveServer()) << "mariadb-server is not installed";
        ASSERT_TRUE(sServer && sServer->Ready()) << (sServer ? sServer->Log() : "");
        ASSERT_TRUE(sServer->Start()) << sServer->Log();
        ASSERT_TRUE(
            sServer->Sql("DROP TABLE IF EXISTS ZEDuzivedo.Fixtures; CREATE TABLE ZEDuzivedo.Fixtures (ID "
                         "INT AUTO_INCREMENT PRIMARY KEY, GUID VARCHAR(38), Name TEXT, Manufacturer "
                         "TEXT, Category TEXT, TextualDefinition MEDIUMTEXT) CHARACTER SET utf8mb4;"))
            << sServer->Log();
    }

    static MariaDb &server() { return *sServer; }
    static FixtureDatabaseUploader::Result Upload(IContainer *library, const std::string &password,
                                                  std::string *summary = nullptr)
    {
        FixtureDatabaseUploader uploader(server().Settings());
        FixtureDatabaseUploader::Result result;
        EXPECT_NO_THROW(result = uploader.ConnectAndUpload(password, library));
        if (summary)
            *summary = uploader.Summary(result);
        return result;
    }
    // A type of that name and GUID text in the library.
    static void AddTyped(IContainer *library, const char *name, const char *guid)
    {
        COMPtr<FixtureClass> type = NamedType(name);
        GUID id{};
        ASSERT_EQ(CLSIDFromString(guid, &id), S_OK) << guid;
        type->SetGuid(id);
        AddType(library, type.get());
    }

    // The table's rows of that GUID, in order.
    static std::vector<Row> RowsOf(const std::string &guid)
    {
        std::vector<Row> rows;
        for (const Row &row : ReadRows(server()))
            if (row.guid == guid)
                rows.push_back(row);
        return rows;
    }

    static MariaDb *sServer;
};

MariaDb *FixtureDatabaseTest::sServer = nullptr;

TEST_F(FixtureDatabaseTest, MissingGuidsAreInsertedAndOnesHeldOnceAreNot)
{
    COMPtr<IContainer> library = NewLibrary();
    std::vector<COMPtr<FixtureClass>> types;
    for (const char *name : {"Once", "New"})
    {
        types.push_back(NamedType(name));
        AddType(library.get(), types.back().get());
    }
    const std::string once = FixtureGuidText(types[0]->Guid());
    ASSERT_TRUE(server().Sql("INSERT INTO ZEDuzivedo.Fixtures (GUID, Name) VALUES ('" + once + "', 'old');"))
        << server().Log();

    FixtureDatabaseUploader uploader(server().Settings());
    ASSERT_TRUE(uploader.Connect(kPassword)) << uploader.Errors().at(0);
    struct Case
    {
        const char *name;
        FixtureDatabaseUploader::Result result;
        std::size_t rows;
    };
    // A second upload finds every type present.
    const Case cases[] = {{"first upload", {1, 1, 0}, 2}, {"second upload", {0, 2, 0}, 2}};
    for (const Case &c : cases)
    {
        const FixtureDatabaseUploader::Result result = uploader.Upload(library.get());
        EXPECT_EQ(result.inserted, c.result.inserted) << c.name;
        EXPECT_EQ(result.present, c.result.present) << c.name;
        EXPECT_EQ(result.failed, c.result.failed) << c.name;
        const std::vector<Row> rows = ReadRows(server());
        ASSERT_EQ(rows.size(), c.rows) << c.name;
        EXPECT_EQ(rows.back().guid, FixtureGuidText(types[1]->Guid())) << c.name;
        EXPECT_EQ(rows.back().name, "New") << c.name;
        EXPECT_EQ(rows.back().text, TextForm(types[1].get())) << c.name;
    }
    EXPECT_TRUE(uploader.Errors().empty());
    EXPECT_EQ(FixtureGuidText(types[0]->Guid()).size(), 38u);
}

// A type copied with the library dialogs' Create Copy after its source went to the database goes there as a
// type of its own at the next upload, not counted as present under its source's GUID.
TEST_F(FixtureDatabaseTest, ACopyOfAnUploadedTypeIsUploadedAsATypeOfItsOwn)
{
    COMPtr<IContainer> library = NewLibrary();
    COMPtr<FixtureClass> alpha = NamedType("Alpha");
    alpha->SetPower(6);
    AddType(library.get(), alpha.get());
    std::string summary;
    FixtureDatabaseUploader::Result result = Upload(library.get(), kPassword, &summary);
    ASSERT_EQ(result.inserted, 1u) << summary;

    COMPtr<FixtureClass> copy = alpha->CopyAsNewType();
    copy->Name().SetText(ORX::String("Copy777"), true);
    copy->SetPower(777);
    AddType(library.get(), copy.get());
    result = Upload(library.get(), kPassword, &summary);
    EXPECT_EQ(result.inserted, 1u) << summary;
    EXPECT_EQ(result.present, 1u) << summary;
    const std::vector<Row> rows = RowsOf(FixtureGuidText(copy->Guid()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.back().name, "Copy777");
    EXPECT_EQ(rows.back().text, TextForm(copy.get()));
}

// A GUID held by one row is the type's row and is left alone. Held by several rows it names no one row, and
// the type goes in once more, as a missing one does: two rows become three, three four.
TEST_F(FixtureDatabaseTest, AGuidHeldOnceIsSkippedAndOneMissingOrHeldSeveralTimesIsInsertedOnceMore)
{
    struct Case
    {
        const char *name;
        const char *guid;
        int rowsBefore;
        int rowsAfter;
    };
    const Case cases[] = {
        {"Missing", "{0A000000-0000-4000-8000-000000000001}", 0, 1},
        {"Present once", "{0A000000-0000-4000-8000-000000000002}", 1, 1},
        {"Present twice", "{0A000000-0000-4000-8000-000000000003}", 2, 3},
        {"Present three times", "{0A000000-0000-4000-8000-000000000004}", 3, 4},
        {"Also missing", "{0A000000-0000-4000-8000-00000000000F}", 0, 1},
    };
    COMPtr<IContainer> library = NewLibrary();
    DWORD inserted = 0;
    for (const Case &c : cases)
    {
        AddTyped(library.get(), c.name, c.guid);
        for (int i = 0; i < c.rowsBefore; ++i)
            ASSERT_TRUE(server().Sql(std::string("INSERT INTO ZEDuzivedo.Fixtures (GUID, Name) VALUES ('") +
                                     c.guid + "', 'earlier');"));
        inserted += c.rowsAfter - c.rowsBefore;
    }
    const DWORD total = std::size(cases);
    std::string summary;
    const FixtureDatabaseUploader::Result result = Upload(library.get(), kPassword, &summary);
    EXPECT_EQ(result.inserted, inserted) << summary;
    EXPECT_EQ(result.present, total - inserted) << summary;
    EXPECT_EQ(result.failed, 0u) << summary;
    for (const Case &c : cases)
    {
        const std::vector<Row> rows = RowsOf(c.guid);
        ASSERT_EQ(static_cast<int>(rows.size()), c.rowsAfter) << c.name;
        // The row added is the type's own, after the earlier ones; a type present once leaves its row.
        EXPECT_EQ(rows.back().name, c.rowsAfter > c.rowsBefore ? c.name : "earlier") << c.name;
        if (c.rowsAfter > c.rowsBefore)
        {
            EXPECT_FALSE(rows.back().text.empty()) << c.name;
        }
    }
}

TEST_F(FixtureDatabaseTest, QuotesAndLineBreaksArriveByteForByte)
{
    struct Case
    {
        const char *name;
        const char *manufacturer;
        const char *category;
        // The name's line in the text form, which holds no line break in a value; empty: as written.
        const char *nameLine;
    };
    const Case cases[] = {
        {"O'Brien Spot", "O'Brien", "Quote ' and \"double\"", ""},
        {"Line one\r\nLine two", "Back\\slash", "'; DROP TABLE Fixtures; --", "Name = Line one Line two\r\n"},
        {"Back\\slash \"quoted\"", "A''B", "x\\'y", ""},
        {"Zo\xC3\xAB \xE2\x80\x94 Fresnel", "%0q %1", "; --", ""},
    };
    COMPtr<IContainer> library = NewLibrary();
    std::vector<COMPtr<FixtureClass>> types;
    for (const Case &c : cases)
    {
        types.push_back(NamedType(c.name));
        types.back()->Manufacturer().SetText(ORX::String(c.manufacturer), true);
        types.back()->Category().SetText(ORX::String(c.category), true);
        AddType(library.get(), types.back().get());
    }
    std::string summary;
    const FixtureDatabaseUploader::Result result = Upload(library.get(), kPassword, &summary);
    EXPECT_EQ(result.inserted, std::size(cases)) << summary;
    const std::vector<Row> rows = ReadRows(server());
    ASSERT_EQ(rows.size(), std::size(cases)) << summary;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const Case &c = cases[i];
        EXPECT_EQ(rows[i].name, c.name);
        EXPECT_EQ(rows[i].manufacturer, c.manufacturer) << c.name;
        EXPECT_EQ(rows[i].category, c.category) << c.name;
        EXPECT_NE(rows[i].text.find("\r\n"), std::string::npos)
            << c.name << ": the text form keeps its line ends";
        if (*c.nameLine)
            EXPECT_NE(rows[i].text.find(c.nameLine), std::string::npos) << rows[i].text;
        else
            EXPECT_EQ(rows[i].text, TextForm(types[i].get())) << c.name;
    }
}

TEST_F(FixtureDatabaseTest, AnEmptyLibraryConnectsAndInsertsNothing)
{
    COMPtr<IContainer> library = NewLibrary();
    std::string summary;
    const FixtureDatabaseUploader::Result result = Upload(library.get(), kPassword, &summary);
    EXPECT_EQ(result.inserted + result.present + result.failed, 0u) << summary;
    EXPECT_TRUE(ReadRows(server()).empty());
    EXPECT_EQ(summary, "Fixture types uploaded: 0; already in the database: 0; failed: 0.");
}

TEST_F(FixtureDatabaseTest, EveryFailureIsCountedAndToldWithoutThePassword)
{
    COMPtr<IContainer> library = NewLibrary();
    for (const char *name : {"First", "Second"})
        AddType(library.get(), NamedType(name).get());
    struct Case
    {
        const char *name;
        const char *before;
        const char *after;
        bool stop;
        const char *password;
        DWORD failed;
        const char *summaryHas;
    };
    const Case cases[] = {
        {"a wrong password", "", "", false, "not-the-pw-7", 1, "could not be reached"},
        {"an empty password", "", "", false, "", 1, "could not be reached"},
        {"a stopped server", "", "", true, kPassword, 1, "could not be reached"},
        {"a failed look-up", "RENAME TABLE ZEDuzivedo.Fixtures TO ZEDuzivedo.Away;",
         "RENAME TABLE ZEDuzivedo.Away TO ZEDuzivedo.Fixtures;", false, kPassword, 2, "Looking up {"},
        {"a refused insert", "ALTER TABLE ZEDuzivedo.Fixtures ADD COLUMN Needed INT NOT NULL;",
         "ALTER TABLE ZEDuzivedo.Fixtures DROP COLUMN Needed;", false, kPassword, 2,
         "Inserting \"First\" failed"},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(server().Start()) << c.name << server().Log();
        if (*c.before)
        {
            ASSERT_TRUE(server().Sql(c.before)) << c.name << server().Log();
        }
        if (c.stop)
            server().Stop();
        std::string summary;
        const FixtureDatabaseUploader::Result result = Upload(library.get(), c.password, &summary);
        ASSERT_TRUE(server().Start()) << c.name << server().Log();
        if (*c.after)
        {
            ASSERT_TRUE(server().Sql(c.after)) << c.name << server().Log();
        }
        EXPECT_EQ(result.inserted + result.present, 0u) << c.name << ": " << summary;
        EXPECT_EQ(result.failed, c.failed) << c.name << ": " << summary;
        EXPECT_NE(summary.find("; failed: " + std::to_string(c.failed) + "."), std::string::npos)
            << c.name << ": " << summary;
        EXPECT_NE(summary.find(c.summaryHas), std::string::npos) << c.name << ": " << summary;
        EXPECT_EQ(summary.find(kPassword), std::string::npos) << c.name << ": " << summary;
        EXPECT_TRUE(ReadRows(server()).empty()) << c.name;
    }
}

TEST_F(FixtureDatabaseTest, ARefusedInsertIsCountedAndTheOthersStillGoIn)
{
    // In strict mode the server refuses a name longer than its column.
    ASSERT_TRUE(server().Sql("ALTER TABLE ZEDuzivedo.Fixtures MODIFY Name VARCHAR(8);")) << server().Log();
    struct Case
    {
        const char *name;
        const char *guid;
        bool goesIn;
    };
    const Case cases[] = {
        {"Short", "{0C000000-0000-4000-8000-000000000001}", true},
        {"Far too long a name", "{0C000000-0000-4000-8000-000000000002}", false},
        {"Short2", "{0C000000-0000-4000-8000-000000000003}", true},
    };
    COMPtr<IContainer> library = NewLibrary();
    for (const Case &c : cases)
        AddTyped(library.get(), c.name, c.guid);
    std::string summary;
    const FixtureDatabaseUploader::Result result = Upload(library.get(), kPassword, &summary);
    EXPECT_EQ(result.inserted, 2u) << summary;
    EXPECT_EQ(result.failed, 1u) << summary;
    EXPECT_NE(summary.find("Inserting \"Far too long a name\" failed"), std::string::npos) << summary;
    for (const Case &c : cases)
        EXPECT_EQ(RowsOf(c.guid).size(), c.goesIn ? 1u : 0u) << c.name;
}

} // namespace
