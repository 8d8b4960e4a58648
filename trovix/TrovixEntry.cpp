/*
 * Hands the framework the class objects for media cues, output views, documents and executors when
 * the library is loaded. The client library's own entry goes first; the rest happens on process
 * attach and depends on the object factory being there. The cue property sheet is installed after
 * the registrations.
 */
#include "trovix/TrovixEntry.h"

#include "kscore/document/cues/pages/CueSheet.h"
#include "trovix/MediaDocument.h"
#include "trovix/MediaOutputView.h"
#include "trovix/TrovixClass.h"
#include "trovix/TrovixExecutor.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/windows/ZAFOwlDocViewClass.h"

namespace {
// The factory takes its own reference; a class refused (registered before) goes again.
void registerClass(IObjectFactory &factory, IUnknown *classObject)
{
    const COMPtr<IUnknown> held(classObject);
    factory.RegisterClassObject(held.get());
}
} // namespace

BOOL TrovixDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    // Stands before the test of the reason because the client library has to hear of the other
    // reasons too, such as the detach.
    ClientLibraryDllMain(instance, reason, reserved);
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    IObjectFactory *factory = GetObjectFactory();
    // Without a factory nothing is registered and no sheet is installed, yet TRUE is returned, as
    // FALSE on attach would make the loader refuse the library.
    if (!factory)
        return TRUE;
    registerClass(*factory, static_cast<ICueClass *>(new TrovixClass));
    const ViewClassInfo view{"Media Output", kMediaOutputViewClassIndex, &kMediaDocumentFamily, 10,
                             MediaOutputViewClassId()};
    registerClass(*factory,
                  static_cast<IViewClass *>(new ZAFOwlDocViewClass<ZAFOwlDocView<MediaOutputView>>(view)));
    registerClass(*factory, static_cast<ICustomDocClass2 *>(new MediaDocumentClass));
    registerClass(*factory, static_cast<IGenericClassObject *>(new TrovixExecutorClass));
    // The media cue's sheet has the media page after the pages of every cue.
    InstallCuePropertySheet();
    WriteDiagnosticLine("Trovix module entry: class objects registered");
    return TRUE;
}
