#pragma once
// The host's extension manager. It installs the lighting core and every library of the extensions
// folder, one after the other, keeps them sorted by title, enumerates them and answers the
// "Extensions" page of the configuration information.
//
// Libraries are loaded only by absolute path: a relative file name or pattern handed to the manager
// is taken from the manager's folder, the program's own folder unless a caller names another.

#include "host/extensions/ExtensionEntry.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IExtensionManager.h"
#include "zaf/interfaces/IZAFConfigInfo.h"

#include <memory>
#include <vector>

struct IZAFApplication;

// Born with its creator's reference.
class ExtensionManager final
    : public SharedComObject<IExtensionManager, IZAFConfigInfo, Mixin<ZAFObjectDiags>>
{
public:
    // The host version is the application's file version, read now; the application is kept without
    // a reference. folder: where relative names are looked up, with a trailing '/'.
    ExtensionManager(IZAFApplication *application, std::string folder);

    // IExtensionManager
    HRESULT EnumExtensions(IEnumExtensionInfo **out) override;
    HRESULT SetShowErrors(SHORT show) override;
    HRESULT InstallExtension(const wchar_t *fileName, DWORD requiredMostSignificant,
                             DWORD requiredLeastSignificant) override;
    HRESULT InstallExtensions(const wchar_t *pattern, DWORD requiredMostSignificant,
                              DWORD requiredLeastSignificant) override;
    HRESULT Shutdown() override;

    // IZAFConfigInfo: "Extensions" and one line per extension, each followed by a line for every class
    // object the registry booked to it.
    HRESULT GetName(ORX::String *name) override;
    HRESULT GetText(ORX::String *text, DWORD mode) override;

    // What the entries ask while they install.
    AppVersion HostVersion() const { return mHostVersion; }
    ORX::String ProductName() const;
    ORX::String CompanyName() const;
    // The first entry with the class id, or null.
    const ExtensionEntry *FindByClassId(const GUID &classId) const;
    bool ShowErrors() const { return mShowErrors; }

private:
    ~ExtensionManager() override;
    void installFile(const std::string &path, AppVersion required);

    IZAFApplication *mApplication;
    std::string mFolder;
    bool mShowErrors = false;
    AppVersion mHostVersion;
    // Sorted by title; a new entry goes after those whose titles are equal or smaller.
    std::vector<std::unique_ptr<ExtensionEntry>> mEntries;
};

// A new manager for the application, in *out with one reference. folder: where relative names are
// looked up (with a trailing '/'); the program's own folder when empty.
HRESULT CreateExtensionManager(IZAFApplication *application, IExtensionManager **out,
                               const std::string &folder = {});
