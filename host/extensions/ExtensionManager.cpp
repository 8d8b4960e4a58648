/*
 * Installs extension libraries and answers questions about them from one list of entries. Both
 * install calls make the given name absolute and end in installFile, which runs the entry's
 * Install and only then files it in mEntries. While an entry installs, FindByClassId therefore
 * sees just the entries filed before it. The enumerator, the configuration text and the class id
 * lookup all read the same vector, in its title order.
 */
#include "host/extensions/ExtensionManager.h"

#include "host/extensions/ExtensionInfo.h"
#include "platform/FileFind.h"
#include "platform/Module.h"
#include "platform/com/ComEnum.h"
#include "zaf/interfaces/IZAFApplication.h"

#include <algorithm>
#include <cstdio>

namespace {
// Backslash-separated names become '/' ones; a relative name is taken from the folder.
std::string absoluteName(const wchar_t *name, const std::string &folder)
{
    // Only a name that starts with '/' after the replacement counts as absolute. With the folder
    // "/opt/x/", the name "ext\a.dll" becomes "/opt/x/ext/a.dll"; no separator is added, so the
    // folder has to end in '/'.
    std::string text = ORX::String(name).narrow();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text.starts_with('/') ? text : folder + text;
}

// One line a class object the registry booked to the extension: a tab, its class name and its class id.
ORX::String classLines(IClassRegistryListing *listing, const ORX::String &title)
{
    // Without a listing or an enumerator the result is empty, and the extension's own line simply
    // has no class lines under it.
    ORX::String lines;
    COMPtr<IEnumClassObjects> classes;
    if (!listing || FAILED(listing->EnumExtensionClassObjects(title, classes.put())) || !classes)
        return lines;
    for (;;)
    {
        // Declared inside the loop, so each pass starts with an empty pointer and releases its
        // object at the end. Anything but S_OK with one object ends the walk.
        COMPtr<IZAFClassObject> classObject;
        ULONG fetched = 0;
        if (classes->Next(1, classObject.put(), &fetched) != S_OK || fetched != 1 || !classObject)
            break;
        // The results of the two getters are not checked, so both variables need a starting value
        // that can be printed.
        ORX::String name;
        ClassId id = 0;
        classObject->GetClassName(&name);
        classObject->GetClassId(&id);
        // "0x", eight digits and the terminator take 11 characters, so 16 are enough. An id of
        // 0x1A2B is written as 0x00001A2B.
        char number[16];
        std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(id));
        lines += "\t" + name + " (" + ORX::String(number) + ")\n";
    }
    return lines;
}
} // namespace

// Since the application is not referenced, it must outlive the manager, which goes on asking it
// for names and the object factory.
ExtensionManager::ExtensionManager(IZAFApplication *application, std::string folder)
    : mApplication(application), mFolder(std::move(folder))
{
    SetDiagnosticName("ExtensionManager");
    if (mApplication)
        mApplication->GetFileVersion(&mHostVersion.high, &mHostVersion.low);
}

ExtensionManager::~ExtensionManager()
{
    // The last installed goes first.
    while (!mEntries.empty())
        mEntries.pop_back();
}

HRESULT ExtensionManager::EnumExtensions(IEnumExtensionInfo **out)
{
    if (!out)
        return E_POINTER;
    std::vector<COMPtr<IExtensionInfo>> infos;
    infos.reserve(mEntries.size());
    // adopt takes over the reference each new object is born with; adding another would keep the
    // object alive after the enumerator is gone.
    for (const auto &entry : mEntries)
        infos.push_back(COMPtr<IExtensionInfo>::adopt(new ExtensionInfo(*entry)));
    // Copies of the entries as they are now; the walk cannot be cloned.
    using InfoEnum = ComEnumOver<IEnumExtensionInfo, ComEnumSnapshotNoClone<COMPtr<IExtensionInfo>>>;
    return InfoEnum::Create(std::move(infos), out);
}

HRESULT ExtensionManager::SetShowErrors(SHORT show)
{
    // Any value but 0 switches the messages on, including -1, the usual COM value for true.
    mShowErrors = show != 0;
    return S_OK;
}

HRESULT ExtensionManager::InstallExtension(const wchar_t *fileName, DWORD requiredMostSignificant,
                                           DWORD requiredLeastSignificant)
{
    if (!fileName)
        return E_POINTER;
    // The braces take the least significant half first, the reverse of the parameters' order. S_OK
    // says only that the install was attempted; how it went is kept in the entry.
    installFile(absoluteName(fileName, mFolder), {requiredLeastSignificant, requiredMostSignificant});
    return S_OK;
}

HRESULT ExtensionManager::InstallExtensions(const wchar_t *pattern, DWORD requiredMostSignificant,
                                            DWORD requiredLeastSignificant)
{
    if (!pattern)
        return E_POINTER;
    const std::string fullPattern = absoluteName(pattern, mFolder);
    const std::string folder = fullPattern.substr(0, fullPattern.rfind('/') + 1);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(fullPattern.c_str(), &found);
    // A pattern that matches nothing is not an error.
    if (search == INVALID_HANDLE_VALUE)
        return S_OK;
    // FindFirstFileA has already filled in the first match, so the body runs before the next one
    // is fetched.
    do
    {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            installFile(folder + found.cFileName, {requiredLeastSignificant, requiredMostSignificant});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return S_OK;
}

// The entries are not released here; they stay until the manager is destroyed.
HRESULT ExtensionManager::Shutdown()
{
    return S_OK;
}

void ExtensionManager::installFile(const std::string &path, AppVersion required)
{
    auto entry = std::make_unique<ExtensionEntry>(*this, mApplication, path);
    entry->Install(required);
    // The title is read after Install has run. upper_bound finds the first greater title: with A,
    // C, C in the list, B goes between A and C, and another C goes last. The entry is filed
    // whether or not it failed, so that a failed one can still be listed.
    auto after = std::upper_bound(mEntries.begin(), mEntries.end(), entry->Title(),
                                  [](const ORX::String &title, const auto &e) { return title < e->Title(); });
    mEntries.insert(after, std::move(entry));
}

HRESULT ExtensionManager::GetName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = "Extensions";
    return S_OK;
}

HRESULT ExtensionManager::GetText(ORX::String *text, DWORD)
{
    if (!text)
        return E_POINTER;
    if (mEntries.empty())
    {
        *text = "No Extensions Installed\n";
        return S_OK;
    }
    // The registry's list of what each extension brought, when the framework offers one.
    COMPtr<IObjectFactory> factory;
    if (mApplication)
        mApplication->GetObjectFactory(factory.put());
    COMPtr<IClassRegistryListing> listing = QueryAs<IClassRegistryListing>(factory.get());
    ORX::String lines;
    for (const auto &entry : mEntries)
    {
        // Both tabs are written even when a column is empty, so the columns keep their places: a
        // failed extension without a version record reads title, tab, tab, "Disabled".
        lines += entry->Title() + "\t";
        if (entry->VersionInfo())
            lines += ORX::String(WriteVersion(entry->FileVersion()));
        lines += "\t";
        if (entry->Failed())
            lines += "Disabled";
        lines += "\n";
        lines += classLines(listing.get(), entry->Title());
    }
    *text = lines;
    return S_OK;
}

ORX::String ExtensionManager::ProductName() const
{
    ORX::String name;
    if (mApplication)
        mApplication->GetName(&name);
    return name;
}

ORX::String ExtensionManager::CompanyName() const
{
    ORX::String name;
    if (mApplication)
        mApplication->GetCompanyName(&name);
    return name;
}

// When several entries share the id, the one earliest in title order wins. The pointer is borrowed
// from the manager; later installs may move the vector's unique_ptrs but not the entries they own.
const ExtensionEntry *ExtensionManager::FindByClassId(const GUID &classId) const
{
    for (const auto &entry : mEntries)
        if (entry->ClassId() == classId)
            return entry.get();
    return nullptr;
}

// The reference the manager is born with passes straight to the caller, so none is added here.
HRESULT CreateExtensionManager(IZAFApplication *application, IExtensionManager **out,
                               const std::string &folder)
{
    if (!out)
        return E_POINTER;
    *out = new ExtensionManager(application, folder.empty() ? ProgramFolder() : folder);
    return S_OK;
}
