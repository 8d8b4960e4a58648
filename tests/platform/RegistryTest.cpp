/*
 * Checks an implementation of the Windows registry calls that keeps keys and values in a text file
 * under the user's configuration folder. The fixture points XDG_CONFIG_HOME at a temporary folder,
 * so the calls and the tests' own file access meet at the same path. Tests create or open keys,
 * set and query values through the handles, and then either reopen the keys or compare the file
 * text. Some write the file themselves first, to see how older, damaged or refused files are
 * treated.
 */
#include "platform/Registry.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {
// Every test writes into a registry file of its own.
class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char *old = std::getenv("XDG_CONFIG_HOME");
        mOldConfig = old ? old : "";
        // The registry file is located through this variable, so it must be set before the first
        // registry call of a test; otherwise the calls would work on the user's own file. The
        // fixture object is built anew for each test, and the folder with it.
        setenv("XDG_CONFIG_HOME", mConfig.path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", mOldConfig.c_str(), 1); }

    std::string file() const { return mConfig.file("Kestrane/Registry.ini"); }

    // Opens the key with full rights, creating it if needed. A failure is recorded without ending
    // the test, so a caller that depends on the key has to check it. The caller closes the handle.
    static HKEY create(const char *path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        return key;
    }

    // Reads a string value and checks that its type is REG_SZ and that the reported size includes
    // the terminator. The value has to fit into 64 bytes with its terminator.
    static std::string readString(HKEY key, const char *name)
    {
        char buffer[64] = {};
        DWORD size = sizeof buffer, type = REG_NONE;
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, REG_SZ);
        EXPECT_EQ(size, std::strlen(buffer) + 1);
        return buffer;
    }

    TempDir mConfig;
    std::string mOldConfig;
};

TEST_F(RegistryTest, ValuesKeepTheirTypesInTheUsersRegistryFile)
{
    HKEY key = create("SOFTWARE\\Texorin Zorbel\\Kestrane");
    const char text[] = "Art-Net 127.0.0.1";
    // For REG_SZ the size includes the terminator, which sizeof of the array supplies: 17
    // characters make 18 bytes.
    ASSERT_EQ(
        RegSetValueExA(key, "DefInterface", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text),
        ERROR_SUCCESS);
    // The lowest byte comes first, so these four bytes read back as 0x12345678 on a little-endian
    // machine.
    const BYTE dword[4] = {0x78, 0x56, 0x34, 0x12};
    ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, dword, 4), ERROR_SUCCESS);
    // The data holds a zero byte, bytes above 0x7F, and a backslash and an equals sign, which also
    // have a meaning in the file's lines. All six must come back unchanged.
    const BYTE position[6] = {0, 1, 0xFE, 0xFF, '\\', '='};
    ASSERT_EQ(RegSetValueExA(key, "Position", 0, REG_BINARY, position, sizeof position), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_FALSE(ReadFile(file()).empty());

    // A new handle reads what the file holds.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Texorin Zorbel\\Kestrane", 0, KEY_READ, &again),
              ERROR_SUCCESS);
    EXPECT_EQ(readString(again, "DefInterface"), "Art-Net 127.0.0.1");
    DWORD number = 0, size = sizeof number, type = REG_NONE;
    ASSERT_EQ(RegQueryValueExA(again, "Count", nullptr, &type, reinterpret_cast<BYTE *>(&number), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 0x12345678u);
    BYTE bytes[6] = {};
    // The query overwrote the size with that of the previous value, so it has to be set to the new
    // buffer's size again.
    size = sizeof bytes;
    ASSERT_EQ(RegQueryValueExA(again, "Position", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::memcmp(bytes, position, 6), 0);
    RegCloseKey(again);
}

TEST_F(RegistryTest, SizesAreAnsweredAndShortBuffersRefused)
{
    HKEY key = create("SOFTWARE\\Kestrane");
    const char text[] = "abcdef";
    ASSERT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text),
              ERROR_SUCCESS);
    DWORD size = 0;
    // Without a data buffer the call only reports the size: six letters and the terminator make 7.
    EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);
    char small[3] = {'x', 'x', 'x'};
    size = sizeof small;
    // A buffer that is too small gets nothing, not even a part of the value, while the size is
    // still set to the 7 bytes needed.
    EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE *>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(small[0], 'x');
    // A data buffer without a size is refused, as the call could not know how much fits.
    EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE *>(small), nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, KeysMustBeCreatedBeforeTheyOpenAndNamesIgnoreCase)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A failed open leaves no handle behind that would need closing.
    EXPECT_EQ(key, nullptr);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const char text[] = "v";
    RegSetValueExA(key, "Value", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text);
    RegCloseKey(key);

    // The keys on the path exist too, and a second create opens the existing key.
    HKEY parent = nullptr;
    // Only "SOFTWARE\\A\\B" was asked for, yet its parent opens as a key of its own, and in
    // another case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\a", 0, KEY_READ, &parent), ERROR_SUCCESS);
    HKEY child = nullptr;
    // The path is relative to the handle given, so "b" is looked up below the parent just opened.
    ASSERT_EQ(RegOpenKeyExA(parent, "b", 0, KEY_READ, &child), ERROR_SUCCESS);
    EXPECT_EQ(readString(child, "VALUE"), "v");
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    // The disposition tells a new key from an existing one, and the different case of "Software"
    // does not make a second key.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    RegCloseKey(child);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, NamesWithSeparatorsStayInTheirOwnKey)
{
    // Only the backslash separates keys, so the slash is part of this key's name.
    HKEY key = create("SOFTWARE\\x/y");
    const char text[] = "slash";
    ASSERT_EQ(RegSetValueExA(key, "a/b=c", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text),
              ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY other = nullptr;
    // Splitting the name at the slash on its way into the file would have left a key "x" here.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\x", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\x/y", 0, KEY_READ, &other), ERROR_SUCCESS);
    EXPECT_EQ(readString(other, "a/b=c"), "slash");
    DWORD size = 0;
    // Likewise, the value must not have been cut at the slash or the equals sign and stored as
    // "a".
    EXPECT_EQ(RegQueryValueExA(other, "a", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(other);
}

// A name is written to the file with one encoding: a blank once as "%20", never "%2520".
TEST_F(RegistryTest, NamesAreWrittenToTheFileEncodedOnce)
{
    HKEY key = create("SOFTWARE\\Texorin Zorbel\\Kestrane");
    const char text[] = "10.0.0.5";
    ASSERT_EQ(
        RegSetValueExA(key, "Output Address", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text),
        ERROR_SUCCESS);
    RegCloseKey(key);
    // Below the root's section, a line ending in "\\k" records that a key exists, which lets a key
    // without values persist. A "v" before the last name marks a value, followed by its type and
    // data. Names are stored in lower case, so "Output Address" becomes "voutput%20address", while
    // the data keeps its case.
    EXPECT_EQ(ReadFile(file()), "[hkey_current_user]\n"
                                "software\\k=\n"
                                "software\\texorin%20zorbel\\k=\n"
                                "software\\texorin%20zorbel\\kestrane\\k=\n"
                                "software\\texorin%20zorbel\\kestrane\\voutput%20address=sz:10.0.0.5\n");
}

// A file an earlier program wrote (its names encoded twice) and lines a user wrote in any case read as the
// names they stand for; the next change writes every name encoded once, the values kept.
TEST_F(RegistryTest, NamesEncodedTwiceOrWrittenInAnyCaseStillRead)
{
    // The file is written directly here, before any registry call, so the test has to make its
    // folder first.
    ASSERT_EQ(mkdir(mConfig.file("Kestrane").c_str(), 0700), 0);
    // Undoing the encoding twice gives the names: "%2520" becomes "%20" and then a blank, and
    // "100%2525" becomes "100%25" and then "100%". The last two lines carry mixed case and a
    // quoted value.
    WriteFile(file(), "[hkey_current_user]\n"
                      "software\\k=\n"
                      "software\\texorin%2520zorbel\\k=\n"
                      "software\\texorin%2520zorbel\\kestrane\\k=\n"
                      "software\\texorin%2520zorbel\\kestrane\\vlast%2520show=sz:a b\n"
                      "software\\texorin%2520zorbel\\kestrane\\v100%2525=dword:7\n"
                      "Software\\Kestrane\\K=\n"
                      "Software\\Kestrane\\vDefInterface=\"sz:ART-NET-OUTPUT, 0, 0, 0\"\n");
    HKEY old = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Texorin Zorbel\\Kestrane", 0, KEY_ALL_ACCESS, &old),
              ERROR_SUCCESS);
    EXPECT_EQ(readString(old, "Last Show"), "a b");
    DWORD number = 0, size = sizeof number;
    EXPECT_EQ(RegQueryValueExA(old, "100%", nullptr, nullptr, reinterpret_cast<BYTE *>(&number), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(number, 7u);
    HKEY typed = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrane", 0, KEY_READ, &typed), ERROR_SUCCESS);
    // The quotes around the stored text belong to the file's notation and are not part of the
    // value.
    EXPECT_EQ(readString(typed, "DefInterface"), "ART-NET-OUTPUT, 0, 0, 0");
    RegCloseKey(typed);

    const char text[] = "b";
    ASSERT_EQ(RegSetValueExA(old, "Next", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text),
              ERROR_SUCCESS);
    RegCloseKey(old);
    // Lines come out sorted, with the quoted value unchanged. The percent sign in "100%" is still
    // written as "%2525": since "%2520" reads as a blank, a literal "%20" in a name could not be
    // told from one if its percent sign became just "%25".
    EXPECT_EQ(ReadFile(file()), "[hkey_current_user]\n"
                                "software\\k=\n"
                                "software\\kestrane\\k=\n"
                                "software\\kestrane\\vdefinterface=\"sz:ART-NET-OUTPUT, 0, 0, 0\"\n"
                                "software\\texorin%20zorbel\\k=\n"
                                "software\\texorin%20zorbel\\kestrane\\k=\n"
                                "software\\texorin%20zorbel\\kestrane\\v100%2525=dword:7\n"
                                "software\\texorin%20zorbel\\kestrane\\vlast%20show=sz:a b\n"
                                "software\\texorin%20zorbel\\kestrane\\vnext=sz:b\n");
}

TEST_F(RegistryTest, DeletingAValueLeavesTheOthers)
{
    HKEY key = create("SOFTWARE\\Kestrane");
    const BYTE one[4] = {1, 0, 0, 0};
    RegSetValueExA(key, "One", 0, REG_DWORD, one, 4);
    RegSetValueExA(key, "Two", 0, REG_DWORD, one, 4);
    // The value was stored as "One", so deleting it as "one" shows that deletion ignores case. The
    // second attempt then finds nothing.
    EXPECT_EQ(RegDeleteValueA(key, "one"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "One"), ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "One", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Two", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, BadHandlesArgumentsAndRightsAreRefused)
{
    HKEY key = create("SOFTWARE\\Kestrane");
    const BYTE three[3] = {1, 2, 3};
    // A REG_DWORD has to be exactly four bytes long; three are refused rather than padded.
    EXPECT_EQ(RegSetValueExA(key, "Short", 0, REG_DWORD, three, 3), ERROR_INVALID_PARAMETER);
    // Null data with a size above zero is refused instead of being read.
    EXPECT_EQ(RegSetValueExA(key, "Null", 0, REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is no longer a key.
    EXPECT_EQ(RegSetValueExA(key, "Late", 0, REG_BINARY, three, 3), ERROR_INVALID_HANDLE);
    // Closing twice is reported as an error, so a handle has to be closed exactly once.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    // Windows limits a key name to 255 characters, and this one is a single character longer.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);

    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrane", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    // Rights belong to the handle, not the key: the same key was opened with full rights above.
    EXPECT_EQ(RegSetValueExA(readOnly, "Denied", 0, REG_BINARY, three, 3), ERROR_ACCESS_DENIED);
    // No value "Denied" exists, yet the answer is not ERROR_FILE_NOT_FOUND, so rights count before
    // the lookup.
    EXPECT_EQ(RegDeleteValueA(readOnly, "Denied"), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
}

TEST_F(RegistryTest, ADamagedStoredValueReadsAsInvalidData)
{
    HKEY key = create("SOFTWARE\\Kestrane");
    const BYTE one[4] = {1, 0, 0, 0};
    RegSetValueExA(key, "Good", 0, REG_DWORD, one, 4);
    RegCloseKey(key);
    std::string text = ReadFile(file());
    // The number 1 is stored as "dword:1". Those seven characters are replaced by text that does
    // not decode to a value, while the key's own line stays intact and the key still opens.
    std::size_t at = text.find("dword:1");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 7, "3:zz");
    WriteFile(file(), text);

    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrane", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    // Even a query for the size alone has to decode the stored text, so the damage shows without a
    // data buffer. It is reported apart from a value that does not exist.
    EXPECT_EQ(RegQueryValueExA(key, "Good", nullptr, nullptr, nullptr, &size), ERROR_INVALID_DATA);
    RegCloseKey(key);
}
} // namespace

namespace {
// A registry file that is a fifo (it would block the reader for good) or is far too large is refused
// by every call and left as it is; once it is a proper file again the registry works.
TEST_F(RegistryTest, ARefusedRegistryFileAnswersAccessDeniedAndStaysUntouched)
{
    ASSERT_EQ(mkdir(mConfig.file("Kestrane").c_str(), 0700), 0);
    // The key is created while the file is still usable, so that the loop can try a handle that
    // was valid before the file was replaced.
    HKEY key = create("SOFTWARE\\Texorin Zorbel\\Kestrane");
    ASSERT_NE(key, nullptr);
    const DWORD one = 1;
    struct Case
    {
        const char *what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        bool (*make)(const std::string &path);
    };
    const Case cases[] = {
        {"fifo", [](const std::string &path) { return MakeFifo(path); }},
        {"2 GiB", [](const std::string &path) { return MakeSparseFile(path, std::uint64_t(2) << 30); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The path has to be free, because a fifo cannot be made over an existing file. The first
        // round removes the proper registry file, the second the fifo.
        std::remove(file().c_str());
        ASSERT_TRUE(c.make(file()));
        const std::uint64_t before = BytesReadByProcess();
        HKEY other = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Other", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &other, nullptr),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_READ, &other), ERROR_ACCESS_DENIED);
        DWORD size = 0;
        // The handle is still open, but its answer depends on the file at the time of the call. A
        // refused file gives ERROR_ACCESS_DENIED, not ERROR_FILE_NOT_FOUND, so a caller does not
        // take the value for missing.
        EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
        EXPECT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(RegDeleteValueA(key, "Count"), ERROR_ACCESS_DENIED);
        EXPECT_LT(BytesReadByProcess() - before, 64u * 1024);
    }
    struct stat info
    {
    };
    // The loop ends with the 2 GiB case, so that file is still in place. Its full size and zero
    // blocks show that no call cut it short or wrote to it.
    ASSERT_EQ(stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_size, off_t(2) << 30);
    EXPECT_EQ(info.st_blocks, 0);

    std::remove(file().c_str());
    // The handle from before the refusals works again without being reopened, now that nothing
    // blocks the path and a new file can be written.
    EXPECT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
}
} // namespace
