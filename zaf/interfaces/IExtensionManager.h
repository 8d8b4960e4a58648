#pragma once
// The host's extension manager: it installs the lighting core and the libraries of the extensions
// folder, each checked against the host, and lists them with their state. Every failure of one library
// stays with that library: it is listed as disabled with an explanation and the host goes on.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

// What the host knows of one installed (or refused) extension library.
struct IExtensionInfo : IUnknown
{
    static constexpr IID iid = MakeGuid("{BD4E5AB5-63EF-46AE-8FCA-49B12C572917}");
    // GetFlags: the library could not be installed and is disabled.
    static constexpr DWORD FlagFailed = 4;

    // Every operation answers S_OK.
    // The library's file name without folder and extension.
    virtual HRESULT GetTitle(ORX::String *title) = 0;
    // The library's file version as most and least significant words.
    virtual HRESULT GetVersion(DWORD *mostSignificant, DWORD *leastSignificant) = 0;
    virtual HRESULT GetInfoText1(ORX::String *text) = 0;
    virtual HRESULT GetInfoText2(ORX::String *text) = 0;
    virtual HRESULT GetInfoText3(ORX::String *text) = 0;
    // The file name the library was installed from.
    virtual HRESULT GetPath(ORX::String *path) = 0;
    // The extension object the library made, with one reference; null when it made none.
    virtual HRESULT GetExtensionObject(IUnknown **out) = 0;
    virtual HRESULT GetFlags(DWORD *flags) = 0;
    // The library's class id ("ExtensionCLSID" of its version record); valid while the manager lives.
    virtual HRESULT GetClassId(const GUID **classId) = 0;
    // Why the library was disabled; empty when it was installed.
    virtual HRESULT GetErrorText(ORX::String *text) = 0;
};

// Walks the extensions in the manager's order (by title). It answers no interface id of its own.
struct IEnumExtensionInfo : IUnknown
{
    // Hands out up to count entries, each with one reference; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IExtensionInfo **out, ULONG *fetched) = 0;
    // S_FALSE when the walk ran off its end.
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    // E_NOTIMPL.
    virtual HRESULT Clone(IEnumExtensionInfo **out) = 0;
};

struct IZAFApplication;

// The object an extension library makes through its export "GetZAFExtensionClass". The host calls it
// through the pointers it is given, never through QueryInterface.
struct IZAFExtension : IUnknown
{
    virtual HRESULT Attach(IZAFApplication *application) = 0;
    virtual HRESULT Install() = 0;
};

// The class object that "GetZAFExtensionClass" hands out.
struct IZAFExtensionClass : IUnknown
{
    virtual HRESULT CreateExtension(IZAFApplication *application, IZAFExtension **out) = 0;
};

// The optional exports of an extension library, looked up by name once it is loaded.
using GetZAFExtensionClassFunction = HRESULT (*)(IZAFExtensionClass **out);
using RegisterClassesFunction = HRESULT (*)();

struct IExtensionManager : IUnknown
{
    static constexpr IID iid = MakeGuid("{33176225-EB82-40B1-9453-6E65C02797DD}");
    // A new enumerator over every extension, at its first element.
    virtual HRESULT EnumExtensions(IEnumExtensionInfo **out) = 0;
    // Recorded; nothing shows errors while extensions install.
    virtual HRESULT SetShowErrors(SHORT show) = 0;
    // Installs one library; a library whose internal version is not compatible with the required
    // version (most and least significant words) is refused. S_OK whatever the outcome: the library is
    // listed in any case.
    virtual HRESULT InstallExtension(const wchar_t *fileName, DWORD requiredMostSignificant,
                                     DWORD requiredLeastSignificant) = 0;
    // Installs every library whose file matches the pattern ("folder/Extensions/*.so"). S_OK always.
    virtual HRESULT InstallExtensions(const wchar_t *pattern, DWORD requiredMostSignificant,
                                      DWORD requiredLeastSignificant) = 0;
    // Called when the application shuts down; nothing to do.
    virtual HRESULT Shutdown() = 0;
};
