/*
 * Splits a path at its last '/' and the file part at its last dot, and can put the program's
 * folder in place of the given one.
 */
#include "zaf/client/SplitPath.h"

#include "platform/Module.h"

SplitPath::SplitPath(const char *path)
{
    Split(path ? path : "");
}

SplitPath::SplitPath(int flag, const char *path)
{
    if (flag != 0)
        return;
    Split(path ? path : "");
    const SplitPath program(ModuleFileName(kProgramModule).c_str());
    mDrive = program.mDrive;
    mDirectory = program.mDirectory;
}

void SplitPath::Split(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    mDirectory = path.substr(0, nameStart);
    const std::string file = path.substr(nameStart);
    // Only the file part is searched, so "/a.b/c" has no extension.
    const std::size_t dot = file.rfind('.');
    mName = file.substr(0, dot);
    mExtension = dot == std::string::npos ? std::string() : file.substr(dot);
}

const char *SplitPath::MakePath()
{
    mPath = mDrive + mDirectory;
    // An empty folder gets no slash, so a bare name stays relative.
    if (!mPath.empty() && mPath.back() != '/')
        mPath += '/';
    mPath += mName;
    if (!mExtension.empty() && mExtension.front() != '.')
        mPath += '.';
    mPath += mExtension;
    return mPath.c_str();
}
