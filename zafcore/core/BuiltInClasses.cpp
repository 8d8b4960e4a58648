#include "zafcore/core/BuiltInClasses.h"

#include "zafcore/commands/CommandClass.h"
#include "zafcore/commands/CommandGroup.h"
#include "zafcore/containers/COMMasterIndex.h"
#include "zafcore/documents/CoreApplication.h"
#include "zafcore/messages/BlockMessage.h"
#include "zafcore/messages/CompositeMessage.h"
#include "zafcore/messages/Macro.h"
#include "zafcore/messages/MessageContainer.h"
#include "zafcore/messages/StandardMsgClass.h"
#include "zafcore/settings/SettingsClasses.h"
#include "zafcore/stream/BinStreamClasses.h"
#include "zafcore/stream/StreamObjectMap.h"
#include "zafcore/undo/ZAFExecutor.h"

// The framework's class objects, registered in this order as their classes are built:
//   1  CommandGroupClass                         0x80000014  command groups
//   2  CommandClass                              0x80000013  commands
//   3  ZAFAggregatableClass<ZafCoreApplication>  0x80000023  core application (aggregated only)
//   4  ZAFPersistClass<COMMasterIndex>           0x8000001D  master index
//   5  BinOutStreamClass                         0x80000009  binary output streams
//   6  BinInStreamClass                          0x80000008  binary input streams
//   7  ZAFClass<StreamObjectMap>                 0x8000001C  stream object maps
//   8  StandardMsgClass                          0x80000007  standard messages
//   9  CompositeMessageClass                     0x80000018  composite messages
//   10 ZAFPersistClass<Macro>                    0x80000004  macros
//   11 ZAFMessageClass<BlockMessage>             0x80000005  block messages
//   12 class object of MessageContainer          0x80000003  message containers (aggregated only)
// Each joins the function below, in its place in this order, as factory->RegisterClassObject(...), above
// the settings classes, which come last. The executor's class follows them: undo histories that other
// modules make for themselves are created through the registry.
void RegisterBuiltInClasses(IObjectFactory *factory)
{
    // Held while registering, so that a class object the registry refuses dies again.
    COMPtr<IZAFCommandGroupClass> commandGroups(new CommandGroupClass);
    factory->RegisterClassObject(commandGroups.get());
    COMPtr<IZAFCommandClass> commands(new CommandClass);
    factory->RegisterClassObject(commands.get());
    COMPtr<IGenericClassObject> applications(
        new ZAFAggregatableClass<ZafCoreApplication>(ZafClass::CoreApplication));
    factory->RegisterClassObject(applications.get());
    COMPtr<IPersistClassObject> masters(new ZAFPersistClass<COMMasterIndex>(ZafClass::MasterContainer));
    factory->RegisterClassObject(masters.get());
    COMPtr<IBinOutStreamClass> binOutStreams(new BinOutStreamClass(factory));
    factory->RegisterClassObject(binOutStreams.get());
    COMPtr<IBinInStreamClass> binInStreams(new BinInStreamClass(factory));
    factory->RegisterClassObject(binInStreams.get());
    COMPtr<IGenericClassObject> objectMaps(new ZAFClass<StreamObjectMap>(ZafClass::StreamObjectMap));
    factory->RegisterClassObject(objectMaps.get());
    // The two message classes live as long as the process.
    factory->RegisterClassObject(static_cast<IStandardMsgFactory *>(&StandardMsgClass::Instance()));
    factory->RegisterClassObject(&CompositeMessageClass::Instance());
    COMPtr<IPersistClassObject> macros(new MacroClass);
    factory->RegisterClassObject(macros.get());
    COMPtr<IMessageClass> blocks(new BlockMessageClass(ZafClass::BlockMessage));
    factory->RegisterClassObject(blocks.get());
    COMPtr<IGenericClassObject> lists(new MessageContainerClass(ZafClass::MessageList));
    factory->RegisterClassObject(lists.get());
    RegisterSettingsClasses(factory);
    COMPtr<IGenericClassObject> executors(new ZAFClass<ZAFExecutor>(ZafClass::Executor));
    factory->RegisterClassObject(executors.get());
}
