#pragma once
// Helpers shared by the tests.

#include <string>

// A fresh folder under the temporary folder, removed with everything in it when it goes.
class TempDir
{
public:
    explicit TempDir(const std::string &tag = "test");
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return mPath; }
    std::string file(const std::string &name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &content);
// The folder of the built program and libraries (build/bin).
std::string BinDir();
