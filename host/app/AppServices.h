#pragma once
// What the application object is built from: the version record of the application's module and the
// makers of the services it owns. The host application object passes the real ones; tests pass
// their own.

#include "platform/VersionInfo.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IExtensionManager.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFPrinter.h"

#include <functional>

struct AppServices
{
    // The version record of the application's module.
    VersionBlock version;
    // Makes the extension manager of the application (which it keeps without a reference); may make none.
    std::function<COMPtr<IExtensionManager>(IZAFApplication *application)> makeExtensionManager;
    // Makes the printing service; may make none.
    std::function<COMPtr<IZAFPrinter>()> makePrinter;
};
