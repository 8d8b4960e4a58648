#pragma once
// The upload of a fixture library to the shared fixture database (MySQL or MariaDB, through MySQL++):
// every fixture type whose GUID the table Fixtures does not hold exactly once (no row, or several) is
// inserted with its name, manufacturer, category and text form; a GUID held by one row is that type's,
// already there. Values go to the server only through MySQL++'s quoting of
// template parameters, so any text (quotes, line breaks) arrives as it was.
//
// A name, manufacturer or category with a line break goes into its column as it is; the fixture type's
// text form, which holds no line break in a value, then has a space for each.
//
// Server, port, user and database are the user's settings; the password is handed in for one
// connection and kept nowhere (not in the settings, not in a show, not in a message). Every failure is
// counted and described; no exception leaves the uploader. GUI thread; the calls block while the server
// answers.

#include "kscore/model/FixtureClass.h"
#include "zaf/interfaces/IContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace mysqlpp {
class Connection;
}

struct FixtureDatabaseSettings
{
    std::string server = "127.0.0.1";
    unsigned port = 3306;
    std::string user = "Kestrane";
    std::string database = "ZEDuzivedo";

    // The user's settings (key SOFTWARE\Kestrane\FixtureDatabase: Server, Port, User, Database), each
    // missing one at its default above.
    static FixtureDatabaseSettings Load();
    bool Store() const;
};

class FixtureDatabaseUploader
{
public:
    explicit FixtureDatabaseUploader(FixtureDatabaseSettings settings);
    ~FixtureDatabaseUploader();
    FixtureDatabaseUploader(const FixtureDatabaseUploader &) = delete;
    FixtureDatabaseUploader &operator=(const FixtureDatabaseUploader &) = delete;

    // Connects once; true when connected. A failure is described in Errors.
    bool Connect(const std::string &password);
    bool IsConnected() const;

    struct Result
    {
        DWORD inserted = 0;
        DWORD present = 0;
        DWORD failed = 0;
    };
    // Looks up and inserts each type of the container, in its order (present: its GUID held by exactly
    // one row); a type that fails is counted and the others still go.
    Result Upload(IContainer *types);
    // Connects and uploads; a connection that fails is one failure, and nothing is uploaded.
    Result ConnectAndUpload(const std::string &password, IContainer *types);
    // What the user is told of the result: the counts, then what went wrong, one line each.
    std::string Summary(const Result &result) const;

    // The rows holding the GUID text: 0 for none; -1 when the query failed.
    long CountRows(const std::string &guid);
    // Inserts one row in a transaction; false (rolled back) when it failed.
    bool InsertFixture(FixtureClass &type);

    // What went wrong, one line each, for the user.
    const std::vector<std::string> &Errors() const { return mErrors; }

private:
    FixtureDatabaseSettings mSettings;
    std::unique_ptr<mysqlpp::Connection> mConnection;
    std::vector<std::string> mErrors;
};

// The GUID as the table keeps it: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string FixtureGuidText(const GUID &id);
