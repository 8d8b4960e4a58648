// The program's resources that the application UI's commands use: the File|Open command resource and
// the bitmaps of New, Open and Save (images that the widget toolkit carries).

#include "host/ui/ApplicationUI.h"
#include "platform/Module.h"
#include "platform/Resources.h"

namespace {
const ModuleResources kApplicationUIResources(
    kProgramModule,
    {
        CommandResource(ApplicationUIResource::FileOpenCommand, ApplicationUIResource::OpenBitmap, 'O', 1,
                        u"File^FILE|Open...^CREATE", u"", u"Open a doument on disk"),
        BitmapResource(ApplicationUIResource::NewBitmap,
                       ":/qt-project.org/styles/commonstyle/images/file-16.png"),
        BitmapResource(ApplicationUIResource::OpenBitmap,
                       ":/qt-project.org/styles/commonstyle/images/standardbutton-open-16.png"),
        BitmapResource(ApplicationUIResource::SaveBitmap,
                       ":/qt-project.org/styles/commonstyle/images/standardbutton-save-16.png"),
    });
} // namespace
