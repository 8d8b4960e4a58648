#include "zafcore/core/BuiltInClasses.h"

#include "zafcore/settings/SettingsClasses.h"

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
// the settings classes, which come last.
void RegisterBuiltInClasses(IObjectFactory *factory)
{
    RegisterSettingsClasses(factory);
}
