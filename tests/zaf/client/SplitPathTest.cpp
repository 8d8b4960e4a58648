/*
 * Checks that a path is cut into directory, name and extension and joined again without loss. It
 * also covers building a path from the program's own folder and paths too long for small fixed
 * buffers.
 */
#include "zaf/client/SplitPath.h"

#include "platform/Module.h"

#include <gtest/gtest.h>

TEST(SplitPath, SplitsAndJoinsAPath)
{
    struct Case
    {
        const char *path, *directory, *name, *extension;
    };
    const Case cases[] = {
        {"/Shows/Gala.ksshow", "/Shows/", "Gala", ".ksshow"},
        {"/Shows/Gala.2024.ksshow", "/Shows/", "Gala.2024", ".ksshow"},
        {"Gala", "", "Gala", ""},
        {"/Shows/", "/Shows/", "", ""},
        {"/home/op/.config", "/home/op/", "", ".config"},
        {"relative/dir/file.txt", "relative/dir/", "file", ".txt"},
        {"/", "/", "", ""},
    };
    for (const Case &c : cases)
    {
        // The directory keeps its closing slash and the extension its dot, so joining is plain
        // concatenation. The last dot counts: "Gala.2024.ksshow" has the name "Gala.2024", and
        // ".config" is all extension with an empty name.
        SplitPath split(c.path);
        EXPECT_EQ(split.Drive(), "") << c.path;
        EXPECT_EQ(split.Directory(), c.directory) << c.path;
        EXPECT_EQ(split.Name(), c.name) << c.path;
        EXPECT_EQ(split.Extension(), c.extension) << c.path;
        EXPECT_STREQ(split.MakePath(), c.path) << c.path;
    }
}

TEST(SplitPath, AFileNameBesideTheProgram)
{
    SplitPath splash(0, "SplashScreen.bmp");
    EXPECT_EQ(splash.Directory(), ProgramFolder());
    EXPECT_EQ(splash.Name(), "SplashScreen");
    EXPECT_EQ(splash.Extension(), ".bmp");
    EXPECT_EQ(std::string(splash.MakePath()), ProgramFolder() + "SplashScreen.bmp");
    // A first argument of 0 selects the program's folder; with 1 nothing is filled in and the
    // joined path is empty.
    SplitPath unfilled(1, "SplashScreen.bmp");
    EXPECT_STREQ(unfilled.MakePath(), "");
}

TEST(SplitPath, LongPathsAreKeptWhole)
{
    // The folder has 302 characters, the name 250 and the extension 4, so the path of 556 would
    // not fit a buffer of 256 or 260.
    const std::string folder = "/" + std::string(300, 'd') + "/";
    const std::string name(250, 'n');
    SplitPath split((folder + name + ".ext").c_str());
    EXPECT_EQ(split.Directory(), folder);
    EXPECT_EQ(split.Name(), name);
    EXPECT_EQ(std::string(split.MakePath()), folder + name + ".ext");
}
