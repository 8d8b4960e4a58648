#include "kscore/reports/exchange/FixtureDatabaseUploader.h"

#include "kscore/lib/util/UserSettingsKey.h"
#include "kscore/reports/exchange/LibraryTypes.h"

// MySQL++'s String first: its query parameters hold Null<String> values, and clang in C++20 checks
// them while String is still incomplete unless its header has been read before the rest.
#include <mysql++/mystring.h>

#include <mysql++/mysql++.h>

#include <cstdio>
#include <locale>
#include <sstream>

// Named apart: the folder's sources are compiled together in unity files.
namespace fixture_database {
constexpr const char *kSettingsKey = "SOFTWARE\\Kestrane\\FixtureDatabase";
constexpr const char *kCharset = "utf8mb4";

std::string TextOf(const ORX::String &text)
{
    return text.narrow();
}

// The text with a space for each line break (CR LF, CR or LF).
ORX::String OneLine(const ORX::String &text)
{
    std::u16string line;
    const std::u16string &from = text.u16();
    for (std::size_t i = 0; i < from.size(); ++i)
    {
        if (from[i] == u'\r' && i + 1 < from.size() && from[i + 1] == u'\n')
            continue;
        line.push_back(from[i] == u'\r' || from[i] == u'\n' ? u' ' : from[i]);
    }
    return ORX::String(line);
}
} // namespace fixture_database

FixtureDatabaseSettings FixtureDatabaseSettings::Load()
{
    FixtureDatabaseSettings settings;
    const UserSettingsKey key = UserSettingsKey::ForReading(fixture_database::kSettingsKey);
    std::string text;
    if (key.ReadText("Server", text) && !text.empty())
        settings.server = text;
    DWORD port = 0;
    if (key.ReadNumber("Port", port) && port > 0 && port < 65536)
        settings.port = port;
    if (key.ReadText("User", text) && !text.empty())
        settings.user = text;
    if (key.ReadText("Database", text) && !text.empty())
        settings.database = text;
    return settings;
}

bool FixtureDatabaseSettings::Store() const
{
    UserSettingsKey key = UserSettingsKey::ForWriting(fixture_database::kSettingsKey);
    return key.WriteText("Server", server) && key.WriteNumber("Port", port) && key.WriteText("User", user) &&
           key.WriteText("Database", database);
}

std::string FixtureGuidText(const GUID &id)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                  id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

FixtureDatabaseUploader::FixtureDatabaseUploader(FixtureDatabaseSettings settings)
    : mSettings(std::move(settings))
{
}

FixtureDatabaseUploader::~FixtureDatabaseUploader() = default;

bool FixtureDatabaseUploader::IsConnected() const
{
    return mConnection && mConnection->connected();
}

bool FixtureDatabaseUploader::Connect(const std::string &password)
{
    if (IsConnected())
        return true;
    try
    {
        mConnection = std::make_unique<mysqlpp::Connection>(true);
        mConnection->set_option(new mysqlpp::SetCharsetNameOption(fixture_database::kCharset));
        mConnection->connect(mSettings.database.c_str(), mSettings.server.c_str(), mSettings.user.c_str(),
                             password.c_str(), mSettings.port);
    }
    catch (const std::exception &error)
    {
        // The server's text names the user and the host, never the password.
        mErrors.push_back("The fixture database at " + mSettings.server + ":" +
                          std::to_string(mSettings.port) + " could not be reached: " + error.what());
        mConnection.reset();
        return false;
    }
    return IsConnected();
}

long FixtureDatabaseUploader::CountRows(const std::string &guid)
{
    if (!IsConnected())
        return -1;
    try
    {
        mysqlpp::Query query = mConnection->query("SELECT ID FROM Fixtures WHERE GUID = %0q");
        query.parse();
        const mysqlpp::StoreQueryResult rows = query.store(guid);
        return static_cast<long>(rows.num_rows());
    }
    catch (const std::exception &error)
    {
        mErrors.push_back("Looking up " + guid + " failed: " + error.what());
        return -1;
    }
}

bool FixtureDatabaseUploader::InsertFixture(FixtureClass &type)
{
    if (!IsConnected())
        return false;
    std::ostringstream text;
    text.imbue(std::locale::classic());
    const std::string guid = FixtureGuidText(type.Guid());
    ORX::String name;
    ORX::String manufacturer;
    ORX::String category;
    type.GetName(&name);
    type.GetManufacturer(&manufacturer);
    type.GetCategory(&category);
    if (FAILED(type.WriteText(text)))
    {
        // The text form holds no line break in a value: the definition is written from a copy whose
        // texts have spaces for them, while the columns keep the texts as they are.
        COMPtr<FixtureClass> flat(new FixtureClass(type));
        flat->Name().SetText(fixture_database::OneLine(name), true);
        flat->Manufacturer().SetText(fixture_database::OneLine(manufacturer), true);
        flat->Category().SetText(fixture_database::OneLine(category), true);
        text.str({});
        if (FAILED(flat->WriteText(text)))
        {
            mErrors.push_back("\"" + name.narrow() + "\" has no text form (a value with a line break)");
            return false;
        }
    }
    try
    {
        mysqlpp::Transaction transaction(*mConnection);
        mysqlpp::Query query = mConnection->query("INSERT INTO Fixtures (GUID,Name,Manufacturer,Category,"
                                                  "TextualDefinition) VALUES (%0q,%1q,%2q,%3q,%4q)");
        query.parse();
        query.execute(guid, fixture_database::TextOf(name), fixture_database::TextOf(manufacturer),
                      fixture_database::TextOf(category), text.str());
        transaction.commit();
        return true;
    }
    catch (const std::exception &error)
    {
        mErrors.push_back("Inserting \"" + name.narrow() + "\" failed: " + error.what());
        return false;
    }
}

FixtureDatabaseUploader::Result FixtureDatabaseUploader::Upload(IContainer *types)
{
    Result result;
    if (!IsConnected())
        return result;
    for (const COMPtr<IFixtureClass> &face : LibraryTypes(types))
    {
        FixtureClass *type = AsFixtureClass(face.get());
        if (!type)
            continue;
        // A GUID held exactly once is that type's row. A GUID held by several rows names no one row, so
        // the type goes in once more, as it does when the table does not hold it.
        const long rows = CountRows(FixtureGuidText(type->Guid()));
        if (rows < 0)
            ++result.failed;
        else if (rows == 1)
            ++result.present;
        else if (InsertFixture(*type))
            ++result.inserted;
        else
            ++result.failed;
    }
    return result;
}

FixtureDatabaseUploader::Result FixtureDatabaseUploader::ConnectAndUpload(const std::string &password,
                                                                          IContainer *types)
{
    if (!Connect(password))
    {
        Result result;
        result.failed = 1;
        return result;
    }
    return Upload(types);
}

std::string FixtureDatabaseUploader::Summary(const Result &result) const
{
    std::string text = "Fixture types uploaded: " + std::to_string(result.inserted) +
                       "; already in the database: " + std::to_string(result.present) +
                       "; failed: " + std::to_string(result.failed) + ".";
    for (const std::string &error : mErrors)
        text += "\n" + error;
    return text;
}
