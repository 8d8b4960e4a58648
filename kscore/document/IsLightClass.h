#pragma once
// The test that finds a fixture type by its id, and only by its id (never by name): a show's fixture types
// are matched with the global library's this way when the show is read.

#include "platform/Guid.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IContainer.h"

class IsLightClass final : public ComObject<IContainerPredicate, Mixin<NamedObjectDiags<"IsLightClass">>>
{
public:
    explicit IsLightClass(const GUID &id) : mId(id) {}

    // S_OK for a fixture type with the id, S_FALSE for anything else.
    HRESULT Accept(IUnknown *candidate) override;

private:
    ~IsLightClass() override = default;

    GUID mId;
};
