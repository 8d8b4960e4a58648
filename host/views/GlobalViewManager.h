#pragma once
// The host's global view manager: it keeps the classes of the views that belong to no document, makes a
// view of a given view class id on request, and answers the framework message "open the view of a view
// class" (0x80010000) by making that view and siting it in an MDI child view site. The application
// object keeps it and chains its message handler into the application's chain. GUI thread only.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IGlobalViewManager.h"
#include "zaf/interfaces/IZAFApplication.h"

// The message that asks for the view of a view class; its record's first field is the view class id.
inline constexpr ZAFId kOpenViewClassMsg = 0x80010000;

class GlobalViewManagerImpl : public IGlobalViewManager
{
protected:
    ~GlobalViewManagerImpl() = default;
};

class GlobalViewFactoryImpl : public IGlobalViewFactory
{
public:
    HRESULT RegisterViewClass(IGlobalViewClass *viewClass) override;
    HRESULT UnregisterViewClass(IGlobalViewClass *viewClass) override;
    HRESULT CreateGlobalView(DWORD viewClassId, IUnknown *argument, IUnknown **out) override;

    const InterfaceArray<IGlobalViewClass> &ViewClasses() const { return mViewClasses; }

protected:
    ~GlobalViewFactoryImpl() = default;

    InterfaceArray<IGlobalViewClass> mViewClasses{32};
};

// Answers IGlobalViewManager (also for IUnknown), IGlobalViewFactory, IMessageHandler and IObjInfo.
class GlobalViewManager final
    : public ComObject<GlobalViewManagerImpl, GlobalViewFactoryImpl, Mixin<ZAFEventHandler>,
                       NamedObjectDiags<"GlobalViewManager">, Also<IMessageHandler, ZAFMessageHandler>>
{
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandler)

public:
    // The application is kept without a reference: it keeps the manager. The returned pointer holds the
    // caller's reference.
    static COMPtr<GlobalViewManager> Create(IZAFApplication *application);

    HRESULT Reserved3(DWORD) override { return E_NOTIMPL; }
    HRESULT RemoveAllViewClasses() override;

    // Makes the view of the class and sites it; the message always goes on to the later handlers (1).
    LONG OpenGlobalView(ZAFId viewClassId);

private:
    explicit GlobalViewManager(IZAFApplication *application);
    ~GlobalViewManager() override = default;

    IZAFApplication *mApplication;
};
