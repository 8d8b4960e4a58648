/*
 * Tests how the application data folder is found from the environment and made on demand, and how
 * single folders are created. Each test sets the variables through Env, which puts the old values
 * back at the end of the scope, so the tests do not affect one another. The folders themselves lie
 * in temporary directories.
 */
#include "platform/Folders.h"
#include "platform/HResult.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {
// Sets a variable, or removes it when the value is null, for as long as the object lives. Two
// objects for the same variable must be destroyed in reverse order, as scopes do, for the first
// value to return.
class Env
{
public:
    Env(const char *name, const char *value) : mName(name)
    {
        const char *old = std::getenv(name);
        mHad = old != nullptr;
        // The text is copied before the variable changes, because setenv and unsetenv may
        // invalidate what getenv returned.
        if (old)
            mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env()
    {
        // A variable that was set but empty is restored as empty; one that was not set is removed.
        if (mHad)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    bool mHad = false;
    std::string mOld;
};

TEST(Folders, DataFolderFromXdgDataHome)
{
    TempDir dir;
    // Neither x nor x/y exists, so the create flag has to make the parent as well.
    std::string data = dir.file("x/y");
    Env xdg("XDG_DATA_HOME", data.c_str());
    char path[MAX_PATH] = "unchanged";
    // The path is filled in even though the folder is missing; S_FALSE tells the caller so, and
    // nothing is created.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path), S_FALSE);
    EXPECT_EQ(std::string(path), data);
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path), S_OK);
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
}

TEST(Folders, WithoutXdgDataHomeTheHomesLocalShare)
{
    TempDir dir;
    Env home("HOME", dir.path().c_str());
    // The XDG rules allow only absolute paths here, so a relative one counts as not set.
    Env xdg("XDG_DATA_HOME", "relative/is/ignored");
    char path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), dir.path() + "/.local/share");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(Folders, FailuresLeaveThePathAlone)
{
    TempDir dir;
    WriteFile(dir.file("file"), "x");
    // A folder cannot be made below a regular file, so creation is sure to fail.
    Env xdg("XDG_DATA_HOME", dir.file("file/below").c_str());
    char path[MAX_PATH] = "unchanged";
    EXPECT_TRUE(
        FAILED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path)));
    EXPECT_EQ(std::string(path), "unchanged");
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x05, nullptr, 0, path), E_INVALIDARG);
    std::string tooLong = "/" + std::string(300, 'a');
    // Destroyed before xdg, so that xdg puts back the value from before the test.
    Env longer("XDG_DATA_HOME", tooLong.c_str());
    EXPECT_TRUE(FAILED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path)));
    EXPECT_EQ(std::string(path), "unchanged");
}

TEST(Folders, CreateDirectoryMakesOneLevel)
{
    TempDir dir;
    EXPECT_TRUE(CreateDirectoryA(dir.file("a").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(dir.file("a").c_str(), nullptr));
    EXPECT_EQ(errno, EEXIST);
    // The parent b does not exist and is not made along the way.
    EXPECT_FALSE(CreateDirectoryA(dir.file("b/c").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA("", nullptr));
}
} // namespace
