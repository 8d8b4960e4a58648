/*
 * Checks where the product's data folders lie and how they are made on demand below the XDG data
 * folder. Each test that needs that folder points XDG_DATA_HOME into its own temporary folder, so
 * the user's real data is not touched. Asking for a path also creates the folder, and failure
 * shows as false or an empty string.
 */
#include "kscore/lib/util/ProductFolders.h"

#include "platform/Module.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

// Points the XDG data folder somewhere for one test and puts the environment back afterwards.
class DataHome
{
public:
    explicit DataHome(const std::string &path)
    {
        // The value is copied before setenv, which may invalidate the pointer from getenv. Whether
        // it existed is kept apart from its text, so that an unset variable is unset again and not
        // left empty.
        const char *old = std::getenv("XDG_DATA_HOME");
        mHad = old != nullptr;
        if (old)
            mOld = old;
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~DataHome()
    {
        if (mHad)
            setenv("XDG_DATA_HOME", mOld.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

private:
    bool mHad = false;
    std::string mOld;
};

TEST(ProductFolders, SpecialFolderIsTheXdgDataFolderAndIsCreated)
{
    TempDir dir;
    std::string data = dir.file("data/deeper");
    // Declared after the temporary folder and so destroyed first: the environment is restored
    // before the folder goes.
    DataHome home(data);
    std::string out = "unchanged";
    ASSERT_TRUE(GetSpecialFolderPath(kCommonAppDataFolder, out));
    EXPECT_EQ(out, data);
    EXPECT_TRUE(fs::is_directory(data));
    out.clear();
    ASSERT_TRUE(GetSpecialFolderPath(kLocalAppDataFolder, out));
    EXPECT_EQ(out, data);
    out = "unchanged";
    // A folder number that is not supported is refused, and the output string keeps its content.
    EXPECT_FALSE(GetSpecialFolderPath(2, out));
    EXPECT_EQ(out, "unchanged");
}

TEST(ProductFolders, ImagesAndSymbolsFoldersAreMadeOnFirstUse)
{
    TempDir dir;
    DataHome home(dir.path());
    // The paths returned end in a slash, so a file name can be appended directly.
    EXPECT_EQ(GetProductFolder(), ORX::String(dir.path() + "/Kestrane/"));
    EXPECT_EQ(GetImagesFolder(), ORX::String(dir.path() + "/Kestrane/Images/"));
    EXPECT_EQ(GetSymbolsFolder(), ORX::String(dir.path() + "/Kestrane/LX Symbols/"));
    EXPECT_TRUE(fs::is_directory(dir.path() + "/Kestrane/Images"));
    EXPECT_TRUE(fs::is_directory(dir.path() + "/Kestrane/LX Symbols"));
}

TEST(ProductFolders, AMissingSubFolderIsMadeAgainEvenWhenTheProductFolderExists)
{
    TempDir dir;
    DataHome home(dir.path());
    ASSERT_TRUE(EnsureProductFolders());
    // The standard remove deletes a directory only when it is empty, which a freshly made one is.
    fs::remove(dir.path() + "/Kestrane/Images");
    ASSERT_FALSE(fs::exists(dir.path() + "/Kestrane/Images"));
    EXPECT_TRUE(EnsureProductFolders());
    EXPECT_TRUE(fs::is_directory(dir.path() + "/Kestrane/Images"));
    EXPECT_TRUE(fs::is_directory(dir.path() + "/Kestrane/LX Symbols"));
}

TEST(ProductFolders, FoldersThatCannotBeHadAreReportedAsSuch)
{
    TempDir dir;
    WriteFile(dir.file("plain-file"), "x");
    // Nothing can be created below a plain file, so this fails whatever rights the test runs with.
    DataHome home(dir.file("plain-file/data"));
    std::string out = "unchanged";
    EXPECT_FALSE(GetSpecialFolderPath(kCommonAppDataFolder, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_FALSE(EnsureProductFolders());
    EXPECT_TRUE(GetProductFolder().empty());
    EXPECT_TRUE(GetImagesFolder().empty());
    EXPECT_TRUE(GetSymbolsFolder().empty());
}

TEST(ProductFolders, ASubFolderBlockedByAFileIsAFailure)
{
    TempDir dir;
    DataHome home(dir.path());
    fs::create_directories(dir.path() + "/Kestrane");
    WriteFile(dir.path() + "/Kestrane/Images", "not a folder");
    EXPECT_FALSE(EnsureProductFolders());
    EXPECT_TRUE(GetImagesFolder().empty());
    // The blocked images folder does not keep the symbols folder from being made.
    EXPECT_TRUE(fs::is_directory(dir.path() + "/Kestrane/LX Symbols"));
    // The product folder itself is there for the files it holds.
    EXPECT_EQ(GetProductFolder(), ORX::String(dir.path() + "/Kestrane/"));
}

TEST(ProductFolders, CreateDirectoryPathMakesOneLevel)
{
    TempDir dir;
    EXPECT_TRUE(CreateDirectoryPath(dir.file("one")));
    EXPECT_FALSE(CreateDirectoryPath(dir.file("one"))); // exists already
    // Fails because the parent "two" is missing; parents are not created here.
    EXPECT_FALSE(CreateDirectoryPath(dir.file("two/three")));
    // A directory counts as existing too, not just a regular file.
    EXPECT_TRUE(FileExists(dir.file("one")));
    WriteFile(dir.file("f.txt"), "x");
    EXPECT_TRUE(FileExists(dir.file("f.txt")));
    EXPECT_FALSE(FileExists(dir.file("missing")));
}

TEST(ProductFolders, ModuleDirFilePathNamesAFileBesideTheProgram)
{
    // The dot is added when the extension lacks one, and left out altogether for an empty
    // extension.
    EXPECT_EQ(GetModuleDirFilePath("SplashScreen", "bmp"), ProgramFolder() + "SplashScreen.bmp");
    EXPECT_EQ(GetModuleDirFilePath("ZAF", ".ini"), ProgramFolder() + "ZAF.ini");
    EXPECT_EQ(GetModuleDirFilePath("README", ""), ProgramFolder() + "README");
}
} // namespace
