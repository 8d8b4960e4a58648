#include "host/app/AppFrameWorkApplication.h"

namespace {
// GUI thread only, like the object it points to.
AppFrameWorkApplication *sHostApplication = nullptr;
} // namespace

AppFrameWorkApplication *GetHostApplication()
{
    return sHostApplication;
}

void SetHostApplication(AppFrameWorkApplication *application)
{
    sHostApplication = application;
}
