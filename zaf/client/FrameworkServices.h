#pragma once
// The module's way to the framework: cached service getters, class objects, new containers and
// run-time ids. Every module has its own caches.
//
// The getters answer borrowed pointers: the reference that the fetch returned is released at once
// and the pointer is kept, because the framework keeps its services alive for the life of the
// process. A getter answers null while the framework has not published its class object, and asks
// again on the next call. The caches are atomic, so diagnostics may use them from any thread.
// ForgetFrameworkServices empties them all, for a program that publishes another framework.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/IObjectServices.h"
#include "zaf/interfaces/IStandardMsgFactory.h"
#include "zaf/interfaces/IZAFBootLog.h"
#include "zaf/interfaces/IZAFCommand.h"
#include "zaf/interfaces/IZAFEventMap.h"
#include "zaf/interfaces/IZAFFrameWork.h"

// Empties every cache of framework services and class objects of this module (also those of the stream
// and command-group classes, the lighting core's id category and the caches of higher libraries built
// on FrameworkCache), so that the next getter asks the framework published then. Pointers handed out
// before stay what they were; no other thread may ask the framework meanwhile.
void ForgetFrameworkServices();

IObjectFactory *GetObjectFactory();
// The framework's broadcast subject (diagnostics and other process-wide notifications).
ISubject *GetBroadcastSubject();
IMessageProcessor *GetMessageProcessor();
IDynamicIdFactory *GetDynamicIdFactory();
IZAFFrameWork *GetZAFFrameWork();
IZAFEventMap *GetEventMap();
IObjectServices *GetObjectServices();
IRunningComponentRegistry *GetRunningComponentRegistry();
// The framework's allocator of process-unique ids (documents hold one for their lifetime).
IUniqueIdAllocator *GetUniqueIdAllocator();
// The standard message factory, class object 0x80000007 of the object factory.
IStandardMsgFactory *GetStandardMsgFactory();
// The command class, class object 0x80000013 of the object factory.
IZAFCommandClass *GetZAFCommandClass();

// The host's boot log with a reference of the caller's own, or null while the host publishes none.
// It is looked up on every call: the host revokes and frees its log before the process ends.
COMPtr<IZAFBootLog> GetBootLog();

// The registered class object of a class id, asked for iid; E_FAIL when no class object has that id
// or when the framework cannot be reached.
HRESULT GetZAFClassObject(ClassId id, REFIID iid, void **out);

// A new, empty framework container (class 0x8000001D) in *out with one reference; null when the
// framework cannot make one. *out is overwritten without being released. Answers out.
IContainer **CreateContainer(IContainer **out);
IContainer **CreateContainerWithOuter(IContainer **out, IUnknown *outer);

// A new undo history of the framework (class 0x8000001E); null when the framework cannot make one.
COMPtr<IUndoHistory> CreateUndoHistory();

// The id category of the lighting core's own GUID {FE79A4F2-7DBB-11D3-9201-566D99000000}, asked for
// once and cached; written to *category, which is answered. Without a framework the category is 0
// and it is asked for again on the next call.
WORD *GetKestraneIdCategory(WORD *category);

// (category of the GUID << 16) | index, the category asked for on every call (0 without a
// framework); written to *id, which is answered.
DWORD *MakeDynamicId(DWORD *id, const GUID &family, WORD index);
