#pragma once
// The world of the application tests: the real framework server (libZafCore.so from the bin folder,
// published and initialised as the host does it, once per process), fakes of the services the
// application is built with, and small recording objects.

#include "host/app/AppServices.h"
#include "platform/Module.h"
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
class FakeExtensionManager final : public IExtensionManager, public IZAFConfigInfo
{
public:
    explicit FakeExtensionManager(bool *destroyed = nullptr) : mDestroyed(destroyed) {}

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IExtensionManager::iid)
            *out = static_cast<IExtensionManager *>(this);
        else if (iid == IZAFConfigInfo::iid)
            *out = static_cast<IZAFConfigInfo *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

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
    ULONG mRefs = 0;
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
class RecordingPart final : public IMessageHandler, public IPostRegNotify, public IGlobalViewManager
{
public:
    RecordingPart(std::string name, std::vector<std::string> *log, LONG handles = 0)
        : mName(std::move(name)), mLog(log), mHandles(handles)
    {
    }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IMessageHandler::iid)
            *out = static_cast<IMessageHandler *>(this);
        else if (iid == IPostRegNotify::iid)
            *out = static_cast<IPostRegNotify *>(this);
        else if (iid == IGlobalViewManager::iid)
            *out = static_cast<IGlobalViewManager *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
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
    ULONG mRefs = 0;
    std::string mName;
    std::vector<std::string> *mLog;
    LONG mHandles;
};
