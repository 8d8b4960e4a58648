#include "platform/Registry.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QMap>
#include <QSettings>
#include <QUrl>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Windows' limit on the length of one key name.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr char kRootGroup[] = "hkey_current_user";
// Stored names: a key exists when its marker is stored; values are stored under "v" + their name.
// Key names never contain '/', so a marker or value can never be mistaken for a sub-key's entry.
constexpr char kKeyMarker[] = "/k";
constexpr char kValuePrefix[] = "/v";

struct OpenKey
{
    std::string path;
    REGSAM access;
};

std::mutex gLock;
std::set<OpenKey *> gOpenKeys;

std::string registryFile()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && config[0] == '/')
        folder = config;
    else if (const char *home = std::getenv("HOME"))
        folder = std::string(home) + "/.config";
    else
        folder = ".config";
    return folder + "/Kestrane/Registry.ini";
}

// One name as it is stored: lower case (names compare without case), with '%' and the store's separator
// '/' written as "%25" and "%2F". The store's file escapes whatever else needs it (a blank as "%20").
std::string storedName(std::string_view name)
{
    const QString lower = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower();
    QString stored;
    for (const QChar c : lower)
    {
        if (c == u'%')
            stored += QStringLiteral("%25");
        else if (c == u'/')
            stored += QStringLiteral("%2F");
        else
            stored += c;
    }
    return stored.toStdString();
}

// An entry's name as it is stored now, whichever way it was written: earlier programs percent-encoded every
// character but letters, digits and "-._~" before the file escaped the '%' again ("texorin%2520zorbel" in
// the file), and a user writes by hand in any case. Decoding a stored name once and storing it again leaves
// a name stored now as it is.
QString normalName(const QString &entry)
{
    QStringList parts = entry.split(u'/');
    for (QString &part : parts)
        part = QString::fromStdString(storedName(QUrl::fromPercentEncoding(part.toUtf8()).toStdString()));
    return parts.join(u'/');
}

// Every entry of the store under its name as stored now, in memory; the file is written so with the next
// change. An entry already stored so wins over one that comes to the same name.
void normalise(QSettings &store)
{
    const QStringList entries = store.allKeys();
    bool stale = false;
    for (const QString &entry : entries)
        stale = stale || normalName(entry) != entry;
    if (!stale)
        return;
    QMap<QString, QVariant> normal;
    for (const QString &entry : entries)
        if (normalName(entry) == entry)
            normal.insert(entry, store.value(entry));
    for (const QString &entry : entries)
        if (const QString name = normalName(entry); !normal.contains(name))
            normal.insert(name, store.value(entry));
    store.clear();
    for (auto it = normal.cbegin(); it != normal.cend(); ++it)
        store.setValue(it.key(), it.value());
}

// The store, or none when its file is there but refused: not a regular file (a fifo would hang the
// reader for good) or larger than a settings file. A refused file is left untouched.
std::unique_ptr<QSettings> openStore()
{
    const std::string path = registryFile();
    int fd = OpenRegularFile(path, O_RDONLY, kMaxSettingsFileSize);
    if (fd < 0 && errno != ENOENT)
        return nullptr;
    if (fd >= 0)
        close(fd);
    auto store =
        std::make_unique<QSettings>(QFile::decodeName(QByteArray::fromStdString(path)), QSettings::IniFormat);
    normalise(*store);
    return store;
}

// The stored path of an open key, or none for a handle that is not open. Holds gLock.
std::optional<OpenKey> lookUp(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return OpenKey{kRootGroup, KEY_ALL_ACCESS};
    auto *open = reinterpret_cast<OpenKey *>(key);
    if (!gOpenKeys.contains(open))
        return std::nullopt;
    return *open;
}

// The stored paths of every key from the first below path down to the sub-key, empty segments
// skipped; none when a segment is too long.
std::optional<std::vector<std::string>> subKeyPaths(const std::string &path, const char *subKey)
{
    std::vector<std::string> paths;
    std::string at = path;
    std::string_view rest = subKey ? subKey : "";
    while (!rest.empty())
    {
        std::size_t end = rest.find('\\');
        std::string_view segment = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (segment.empty())
            continue;
        if (segment.size() > kMaxKeyNameLength)
            return std::nullopt;
        at += "/" + storedName(segment);
        paths.push_back(at);
    }
    return paths;
}

bool keyExists(QSettings &store, const std::string &path)
{
    return path == kRootGroup || store.contains(QString::fromStdString(path + kKeyMarker));
}

QString valueName(const std::string &path, const char *name)
{
    return QString::fromStdString(path + kValuePrefix + storedName(name ? name : ""));
}

LONG commit(QSettings &store)
{
    store.sync();
    return store.status() == QSettings::NoError ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

HKEY newHandle(std::string path, REGSAM access)
{
    auto *open = new OpenKey{std::move(path), access};
    gOpenKeys.insert(open);
    return reinterpret_cast<HKEY>(open);
}

// A stored value: "sz:" and the text, "dword:" and the decimal number, or the type's number, ":" and
// the bytes in hexadecimal.
QString encodeValue(DWORD type, const BYTE *data, DWORD size)
{
    if (type == REG_SZ)
    {
        const char *text = reinterpret_cast<const char *>(data);
        return "sz:" + QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, size)));
    }
    if (type == REG_DWORD)
        return "dword:" + QString::number(DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 |
                                          DWORD(data[3]) << 24);
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    return QString::number(type) + ":" + QString::fromLatin1(bytes.toHex());
}

bool decodeValue(const QString &stored, DWORD *type, std::vector<BYTE> *bytes)
{
    qsizetype colon = stored.indexOf(':');
    if (colon < 0)
        return false;
    const QString kind = stored.left(colon), body = stored.mid(colon + 1);
    if (kind == "sz")
    {
        QByteArray text = body.toUtf8();
        bytes->assign(text.begin(), text.end());
        bytes->push_back(0);
        *type = REG_SZ;
        return true;
    }
    bool ok = false;
    if (kind == "dword")
    {
        DWORD v = body.toUInt(&ok);
        *bytes = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
        *type = REG_DWORD;
        return ok;
    }
    *type = kind.toUInt(&ok);
    QByteArray hex = body.toLatin1();
    if (!ok || hex.size() % 2 != 0)
        return false;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    QByteArray raw = QByteArray::fromHex(hex);
    bytes->assign(raw.begin(), raw.end());
    return true;
}

LONG openOrCreate(HKEY key, const char *subKey, REGSAM access, HKEY *result, bool create, DWORD *disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard lock(gLock);
    std::optional<OpenKey> parent = lookUp(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    std::optional<std::vector<std::string>> paths = subKeyPaths(parent->path, subKey);
    if (!paths)
        return ERROR_INVALID_PARAMETER;
    std::string path = paths->empty() ? parent->path : paths->back();
    std::unique_ptr<QSettings> store = openStore();
    if (!store)
        return ERROR_ACCESS_DENIED;
    const bool existed = keyExists(*store, path);
    if (!existed && !create)
        return ERROR_FILE_NOT_FOUND;
    if (!existed)
    {
        for (const std::string &p : *paths)
            store->setValue(QString::fromStdString(p + kKeyMarker), QString());
        if (LONG error = commit(*store))
            return error;
    }
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = newHandle(path, access);
    return ERROR_SUCCESS;
}
} // namespace

LONG RegOpenKeyExA(HKEY key, const char *subKey, DWORD, REGSAM access, HKEY *result)
{
    return openOrCreate(key, subKey, access, result, false, nullptr);
}

LONG RegCreateKeyExA(HKEY key, const char *subKey, DWORD, char *, DWORD, REGSAM access, void *, HKEY *result,
                     DWORD *disposition)
{
    return openOrCreate(key, subKey, access, result, true, disposition);
}

LONG RegCloseKey(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    std::lock_guard lock(gLock);
    auto *open = reinterpret_cast<OpenKey *>(key);
    if (gOpenKeys.erase(open) == 0)
        return ERROR_INVALID_HANDLE;
    delete open;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char *name, DWORD *, DWORD *type, BYTE *data, DWORD *size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(gLock);
    std::optional<OpenKey> open = lookUp(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    std::unique_ptr<QSettings> store = openStore();
    if (!store)
        return ERROR_ACCESS_DENIED;
    QVariant stored = store->value(valueName(open->path, name));
    if (!stored.isValid())
        return ERROR_FILE_NOT_FOUND;
    DWORD storedType = REG_NONE;
    std::vector<BYTE> bytes;
    if (!decodeValue(stored.toString(), &storedType, &bytes))
        return ERROR_INVALID_DATA;
    if (type)
        *type = storedType;
    const DWORD needed = static_cast<DWORD>(bytes.size());
    if (!data)
    {
        if (size)
            *size = needed;
        return ERROR_SUCCESS;
    }
    const DWORD room = *size;
    *size = needed;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), needed);
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char *name, DWORD, DWORD type, const BYTE *data, DWORD size)
{
    if ((!data && size > 0) || (type == REG_DWORD && size != 4))
        return ERROR_INVALID_PARAMETER;
    static const BYTE kNothing[1] = {0};
    if (!data)
        data = kNothing;
    std::lock_guard lock(gLock);
    std::optional<OpenKey> open = lookUp(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    std::unique_ptr<QSettings> store = openStore();
    if (!store)
        return ERROR_ACCESS_DENIED;
    store->setValue(valueName(open->path, name), encodeValue(type, data, size));
    return commit(*store);
}

LONG RegDeleteValueA(HKEY key, const char *name)
{
    std::lock_guard lock(gLock);
    std::optional<OpenKey> open = lookUp(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    std::unique_ptr<QSettings> store = openStore();
    if (!store)
        return ERROR_ACCESS_DENIED;
    const QString stored = valueName(open->path, name);
    if (!store->contains(stored))
        return ERROR_FILE_NOT_FOUND;
    store->remove(stored);
    return commit(*store);
}
