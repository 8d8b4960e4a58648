/*
 * Installs one extension library and turns whatever stops it into a text for the user. Install
 * first reads the version record and checks it against the host, the other extensions and the
 * required internal version, and only then loads the library and runs its exports. The steps
 * report failure by throwing XExtensionError, which Install catches and records in the entry.
 * Classes registered during the load and the exports fall inside one extension bracket of the
 * object factory.
 */
#include "host/extensions/ExtensionEntry.h"

#include "host/extensions/ExtensionManager.h"
#include "platform/Module.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/interfaces/IZAFApplication.h"

#include <sstream>

namespace {
// The object factory's extension bracket: every class registered while the library loads is tagged
// with its title; the bracket is closed however the load ends.
class ExtensionBracket
{
public:
    ExtensionBracket(IZAFApplication *application, const ORX::String &title)
    {
        // Without an application the factory stays null, and both ends of the bracket do nothing.
        if (application)
            application->GetObjectFactory(mFactory.put());
        if (mFactory)
            mFactory->BeginExtension(title);
    }
    ~ExtensionBracket()
    {
        if (mFactory)
            mFactory->EndExtension();
    }
    // A copy would call EndExtension a second time for one BeginExtension.
    ExtensionBracket(const ExtensionBracket &) = delete;
    ExtensionBracket &operator=(const ExtensionBracket &) = delete;

private:
    COMPtr<IObjectFactory> mFactory;
};

std::string appUpgradeHint(const ORX::String &product, const ORX::String &company)
{
    return "A newer version of " + product.narrow() + " is available from " + company.narrow() + ".";
}
} // namespace

std::string WriteVersion(AppVersion version)
{
    std::ostringstream text;
    text << "v" << (version.high >> 16) << "." << (version.high & 0xFFFF);
    // For high 0x00020005 and low 0x00030000 the text is "v2.5.3"; with a low of 0 it is "v2.5".
    if (DWORD build = (version.low >> 16) & 0xFF)
        text << "." << build;
    return text.str();
}

ORX::String ExtensionTitle(const std::string &path)
{
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    // The size test keeps a file named just "lib" from ending up with no title.
    if (name.starts_with("lib") && name.size() > 3)
        name.erase(0, 3);
    // Only the last extension goes: "libKSCore.1.so" becomes "KSCore.1". A leading dot is not
    // taken for an extension, which would leave the title empty.
    if (std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return ORX::String(name);
}

// The title is computed from mPath, since path has been moved from by then; this relies on mPath
// being declared before mTitle.
ExtensionEntry::ExtensionEntry(ExtensionManager &manager, IZAFApplication *application, std::string path)
    : mManager(manager), mApplication(application), mPath(std::move(path)), mTitle(ExtensionTitle(mPath))
{
}

ExtensionEntry::~ExtensionEntry()
{
    // Releasing the object may run code inside the library, so the library must still be loaded at
    // this point.
    mExtensionObject.reset();
    if (mModule)
        FreeLibrary(mModule);
}

bool ExtensionEntry::Install(AppVersion required)
{
    WriteDiagnosticLine("Start Install: ", mPath);
    try
    {
        // The checks need only the file's version record, so an extension that does not fit is
        // turned away before its library is loaded.
        CheckCompatibility(required);
        Load();
    }
    catch (const XExtensionError &e)
    {
        // Only XExtensionError ends up here; other exceptions pass through to the caller. An error
        // thrown with an empty text, as RunExports does, gets the general phrase.
        mFailed = true;
        mErrorText =
            "The extension " + mTitle + " could not be loaded because " +
            (e.GetText().empty() ? ORX::String("of a fatel error within the extension") : e.GetText());
        WriteDiagnosticLine("Error loading extension: ", e.GetTitle().narrow());
        WriteDiagnosticLine("End Install: ", mPath, " Failed");
        return false;
    }
    WriteDiagnosticLine("End Install: ", mPath, " Success");
    return true;
}

std::optional<std::string> ExtensionEntry::GetVersionString(const char *key)
{
    // The record must already be present, so ReadVersionInfo calls this only after storing it.
    std::optional<std::string> text = mVersionInfo->String(key);
    if (!text)
        WriteDiagnosticLine("Cannot read resource string ", key, " from ", mPath,
                            "has no version resource or is corrupt");
    return text;
}

bool ExtensionEntry::ReadVersionInfo()
{
    VersionBlock block;
    if (FAILED(ReadVersionBlock(mPath.c_str(), &block)))
    {
        // Drops the record of an earlier read, so VersionInfo() does not answer with outdated
        // data.
        mVersionInfo.reset();
        WriteDiagnosticLine("Cannot read version resource for ", mPath);
        return false;
    }
    mVersionInfo = std::move(block);
    // The least significant half comes first in the initialiser.
    mProductVersion = {mVersionInfo->productVersionLS, mVersionInfo->productVersionMS};
    mFileVersion = {mVersionInfo->fileVersionLS, mVersionInfo->fileVersionMS};

    // Both strings are required: a missing or unreadable internal version or class id makes the
    // whole read fail, though the record itself stays available.
    std::optional<std::string> internal = GetVersionString("InternalVersion");
    if (!internal)
        return false;
    std::istringstream internalText(*internal);
    if (!ParseVersion(internalText, mInternalVersion))
        return false;
    std::optional<std::string> classId = GetVersionString("ExtensionCLSID");
    return classId && SUCCEEDED(CLSIDFromString(classId->c_str(), &mClassId));
}

void ExtensionEntry::CheckCompatibility(AppVersion required)
{
    const ORX::String product = mManager.ProductName();
    if (!ReadVersionInfo())
        throw XExtensionError("Error reading extension version resource",
                              product + " was unable to read the contents of the file.  " +
                                  " The file may have been corrupted");

    // The class id is known only after ReadVersionInfo has succeeded, so this check has to follow
    // it.
    if (const ExtensionEntry *first = mManager.FindByClassId(mClassId))
        throw XExtensionError("Duplicate functionality",
                              " an extension which implements the same functionality (" + first->Title() +
                                  ") is already installed.");

    const ORX::String company = mManager.CompanyName();
    // Only major and minor count: a host at 2.5 accepts an extension made for 2.5.3 but refuses
    // one made for 2.6.
    if (mManager.HostVersion().high < mProductVersion.high)
        throw XExtensionError("Requires later app version",
                              " this extension requires " + WriteVersion(mProductVersion) + " or later of " +
                                  product.narrow() + ".  \n" + appUpgradeHint(product, company));

    // The major must match and the minor may not exceed the required one. With 3.4 required, 3.2
    // passes, 3.5 and 4.0 fail the first test, and 2.9 fails the second, which is thus reached
    // only by an older major.
    const bool sameMajor = (mInternalVersion.high >> 16) == (required.high >> 16);
    if (mInternalVersion.high > required.high)
        throw XExtensionError("Incompatible internal interface versions",
                              " this extension requires a newer version of " + product.narrow() + ".\n" +
                                  appUpgradeHint(product, company));
    if (!sameMajor)
        throw XExtensionError("Incompatible internal interface versions",
                              product + " requires a newer version of " + mTitle + ".  \n" +
                                  "A newer version of " + mTitle + " is available from " + company + ".");
}

void ExtensionEntry::Load()
{
    // Opened before LoadLibraryA so that classes registered by the library's static initialisers
    // are tagged too, and closed by the destructor even when a step below throws.
    ExtensionBracket bracket(mApplication, mTitle);
    if (mModule)
        FreeLibrary(mModule);
    mModule = LoadLibraryA(mPath.c_str());
    if (!mModule)
        throw XExtensionError("Library could not be loaded", LastLoaderError());
    RunExports();
}

void ExtensionEntry::RunExports()
{
    // Both exports are optional, and a library with neither still installs. The object must be
    // created, then attached, then installed, before RegisterClasses runs; the first failure stops
    // the rest.
    if (auto getClass =
            reinterpret_cast<GetZAFExtensionClassFunction>(GetProcAddress(mModule, "GetZAFExtensionClass")))
    {
        COMPtr<IZAFExtensionClass> extensionClass;
        getClass(extensionClass.put());
        mExtensionObject.reset();
        // The result of getClass is not used; a null class pointer is what shows that it failed.
        if (!extensionClass ||
            FAILED(extensionClass->CreateExtension(mApplication, mExtensionObject.put())) ||
            !mExtensionObject)
            throw XExtensionError("Create Class Object failed", "");
        if (FAILED(mExtensionObject->Attach(mApplication)))
            throw XExtensionError("Extension Attach failed", "");
        if (FAILED(mExtensionObject->Install()))
            throw XExtensionError("Extension Install failed", "");
    }
    if (auto registerClasses =
            reinterpret_cast<RegisterClassesFunction>(GetProcAddress(mModule, "RegisterClasses")))
        if (FAILED(registerClasses()))
            throw XExtensionError("Register classes failed", "");
}
