#include "tests/kscore/model/ModelTestSupport.h"

#include "tests/common/TestSupport.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/interfaces/ZafIds.h"

#include <cstdlib>

MappedInput::MappedInput(const Bytes &bytes, DWORD key, IUnknown *object)
{
    static int serial = 0;
    const std::string path =
        std::string(std::getenv("HOME")) + "/mapped-" + std::to_string(++serial) + ".bin";
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
    if (!reader.ObjectMap())
        return;
    reader.ObjectMap()->Add(key, object);
    COMPtr<IBinInStreamClass> streams;
    TestFramework()->GetClassObject(ZafClass::BinInStream, IBinInStreamClass::iid, streams.putVoid());
    COMPtr<IBinInStream> stream;
    const ORX::String name(path);
    if (!streams || FAILED(streams->CreateOnFile(reader.ObjectMap(), name.utf16(), stream.put())))
        return;
    reader.Attach(stream.get());
    opened = true;
}
