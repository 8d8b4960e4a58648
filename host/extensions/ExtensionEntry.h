#pragma once
// One extension library as the manager installs it: its version record read from the file, the
// checks that it fits this host, the load inside the object factory's extension bracket and its
// optional exports. A failed installation leaves the entry disabled with an explanation.

#include "host/app/AppVersion.h"
#include "platform/OrxString.h"
#include "platform/VersionInfo.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IExtensionManager.h"

#include <optional>
#include <string>

class ExtensionManager;
struct IZAFApplication;

// Why one library could not be installed: a short title for the boot log and the explanation.
class XExtensionError
{
public:
    XExtensionError(ORX::String title, ORX::String text) : mTitle(std::move(title)), mText(std::move(text)) {}
    const ORX::String &GetTitle() const { return mTitle; }
    const ORX::String &GetText() const { return mText; }

private:
    ORX::String mTitle;
    ORX::String mText;
};

class ExtensionEntry
{
public:
    // path: the library's absolute file name.
    ExtensionEntry(ExtensionManager &manager, IZAFApplication *application, std::string path);
    // Releases the extension object before the library is freed.
    ~ExtensionEntry();
    ExtensionEntry(const ExtensionEntry &) = delete;
    ExtensionEntry &operator=(const ExtensionEntry &) = delete;

    // Checks and loads the library against the required internal version; false, with the entry
    // disabled and explained, when it cannot be installed.
    bool Install(AppVersion required);

    const std::string &Path() const { return mPath; }
    // The file name without folder, "lib" prefix and extension: "KSCore" for "libKSCore.so".
    const ORX::String &Title() const { return mTitle; }
    const GUID &ClassId() const { return mClassId; }
    bool Failed() const { return mFailed; }
    const ORX::String &ErrorText() const { return mErrorText; }
    // The version record, once read.
    const std::optional<VersionBlock> &VersionInfo() const { return mVersionInfo; }
    AppVersion FileVersion() const { return mFileVersion; }

private:
    bool ReadVersionInfo();
    std::optional<std::string> GetVersionString(const char *key);
    void CheckCompatibility(AppVersion required);
    void Load();
    void RunExports();

    ExtensionManager &mManager;
    IZAFApplication *mApplication;
    std::optional<VersionBlock> mVersionInfo;
    HMODULE mModule = nullptr;
    std::string mPath;
    ORX::String mTitle;
    AppVersion mProductVersion;
    AppVersion mFileVersion;
    AppVersion mInternalVersion;
    ORX::String mErrorText;
    GUID mClassId{};
    COMPtr<IZAFExtension> mExtensionObject;
    bool mFailed = false;
};

// "v", major, ".", minor and, when the low 8 bits of the build number are not 0, "." and those bits.
std::string WriteVersion(AppVersion version);

// The title of a library file: its name without folder, a leading "lib" and the extension.
ORX::String ExtensionTitle(const std::string &path);
