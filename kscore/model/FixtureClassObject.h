#pragma once
// The persistent class object of fixture types: the framework re-creates a fixture type from a stream
// through it. Its class id is the lighting core's dynamic id with index 0, so the class object is made
// only once the framework hands out the id category (RegisterEngineClassObjects).

#include "kscore/model/FixtureClass.h"
#include "zaf/client/ClassObjectBase.h"

// (the core's id category << 16) | 0; the category is 0 while the framework cannot be reached.
ClassId FixtureClassId();

// As ZAFPersistClass<FixtureClass>, except that a stream that does not hold a whole fixture type gives
// the read's failure and no object.
class FixtureClassObject final : public ZAFPersistClass<FixtureClass>
{
public:
    using ZAFPersistClass::ZAFPersistClass;
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;
};
