#pragma once
// A path taken apart into drive, directory, file name and extension, and put back together. Linux
// paths have no drive, so that part stays empty; the directory keeps its leading and trailing '/'
// and the extension its leading dot. No part is cut to a fixed length.

#include "platform/Types.h"

#include <string>

class SplitPath
{
public:
    explicit SplitPath(const char *path);
    // With flag 0: the file name and extension of the path in the running program's folder, so the
    // result names a file of that name beside the program. Any other flag leaves every part empty.
    SplitPath(int flag, const char *path);

    // Joins drive, directory, name and extension into the full path.
    const char *MakePath();

    const std::string &Drive() const { return mDrive; }
    const std::string &Directory() const { return mDirectory; }
    const std::string &Name() const { return mName; }
    const std::string &Extension() const { return mExtension; }

private:
    void Split(const std::string &path);

    std::string mDrive;
    std::string mDirectory;
    std::string mName;
    std::string mExtension;
    std::string mPath;
};
