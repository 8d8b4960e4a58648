#pragma once
// The world of the application tests: the real framework server (libZafCore.so from the bin folder,
// published and initialised as the host does it, once per process), fakes of the services the
// application is built with, and small recording objects.

#include "host/app/AppServices.h"
#include "platform/Module.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPart.h"
#include "tests/common/RealFramework.h"
#include "tests/common/TestSupport.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IGlobalViewManager.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zaf/interfaces/IZAFConfigInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The reference count an object has now.
inline ULONG CountOf(IUnknown *object)
{
    object->AddRef();
    return object->Release();
}

// The identity of an object: its answer for IUnknown.
inline IUnknown *IdentityOf(IUnknown *object)
{
    COMPtr<IUnknown> identity;
    object->QueryInterface(IID_IUnknown, identity.putVoid());
    return identity.get();
}

// A version record as the build writes one for the program.
inline VersionBlock MakeVersionBlock(const std::string &product, const std::string &company,
                                     const std::string &internalVersion)
{
    VersionBlock block;
    block.fileVersionMS = 0x00010002;
    block.fileVersionLS = 0x00030022;
    block.productVersionMS = 0x00010002;
    block.productVersionLS = 0x00030000;
    block.strings["ProductName"] = product;
    block.strings["CompanyName"] = company;
    if (!internalVersion.empty())
        block.strings["InternalVersion"] = internalVersion;
    return block;
}

// An extension manager that answers the configuration page "Extensions" and notes when it is shut down
// and destroyed.
class FakeExtensionManager final : public ComObject<IExtensionManager, IZAFConfigInfo>
{
public:
    explicit FakeExtensionManager(bool *destroyed = nullptr) : mDestroyed(destroyed) {}

    HRESULT EnumExtensions(IEnumExtensionInfo **) override { return E_NOTIMPL; }
    HRESULT SetShowErrors(SHORT) override { return S_OK; }
    HRESULT InstallExtension(const wchar_t *, DWORD, DWORD) override { return S_OK; }
    HRESULT InstallExtensions(const wchar_t *, DWORD, DWORD) override { return S_OK; }
    HRESULT Shutdown() override
    {
        ++shutdowns;
        return S_OK;
    }

    HRESULT GetName(ORX::String *name) override
    {
        *name = "Extensions";
        return S_OK;
    }
    HRESULT GetText(ORX::String *text, DWORD) override
    {
        *text = "KSCore\tv1.0\t\n";
        return S_OK;
    }

    // The file version the application reported when the manager was made.
    DWORD hostVersionMS = 0;
    DWORD hostVersionLS = 0;
    int shutdowns = 0;

private:
    ~FakeExtensionManager()
    {
        if (mDestroyed)
            *mDestroyed = true;
    }
    bool *mDestroyed;
};

// Services whose extension manager is a fake, made the way the real one is (it reads the host's file
// version from the application at once); no printer.
inline AppServices FakeServices(VersionBlock version, FakeExtensionManager **made = nullptr,
                                bool *destroyed = nullptr)
{
    AppServices services;
    services.version = std::move(version);
    services.makeExtensionManager = [made, destroyed](IZAFApplication *application) {
        auto *manager = new FakeExtensionManager(destroyed);
        application->GetFileVersion(&manager->hostVersionMS, &manager->hostVersionLS);
        if (made)
            *made = manager;
        return COMPtr<IExtensionManager>(manager);
    };
    return services;
}

// Takes part in the application's handler chain and its post-registration list, and stands for the
// global view manager; it writes what happens to it into a shared log.
class RecordingPart final : public ComObject<IMessageHandler, IPostRegNotify, IGlobalViewManager>
{
public:
    RecordingPart(std::string name, std::vector<std::string> *log, LONG handles = 0)
        : mName(std::move(name)), mLog(log), mHandles(handles)
    {
    }

    IUnknown *Identity() { return static_cast<IMessageHandler *>(this); }

    LONG HandleMessage(IMessage *) override
    {
        mLog->push_back(mName + ":message");
        return mHandles;
    }
    HRESULT AddHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler *) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler *parent) override
    {
        mLog->push_back(mName + (parent ? ":parent" : ":no parent"));
        return S_OK;
    }
    HRESULT GetParent(IMessageHandler **) override { return E_NOTIMPL; }

    HRESULT OnPostRegistration() override
    {
        mLog->push_back(mName + ":registered");
        if (onPostRegistration)
            onPostRegistration();
        return S_OK;
    }

    HRESULT Reserved3(DWORD) override { return E_NOTIMPL; }
    HRESULT RemoveAllViewClasses() override
    {
        mLog->push_back(mName + ":view classes removed");
        return S_OK;
    }

    std::function<void()> onPostRegistration;

private:
    ~RecordingPart() = default;
    std::string mName;
    std::vector<std::string> *mLog;
    LONG mHandles;
};
