// The engine's class objects join the module's static records, so the module entry registers them with the
// framework's object factory when the core starts. A cue makes its cue information through the factory,
// aggregated under itself, so every kind of cue (an extension's too) carries the same number, name, prompt
// and notes.

#include "kscore/engine/CueInformation.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/ZAFClassObject.h"

namespace {

class CueInformationClassRecord final : public ZAFClassObject
{
public:
    IUnknown *CreateClassObject() override
    {
        return new (std::nothrow)
            ZAFAggregatableClass<CueInformation>(CueInformation::CueInformationClassId());
    }
};

CueInformationClassRecord sCueInformationClass;

} // namespace
