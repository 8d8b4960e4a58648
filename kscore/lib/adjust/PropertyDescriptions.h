#pragma once
// The description of an object's properties that property pages read: one record per property id, in
// the order the describing code adds them, with the row label, the value type, the adjuster class and
// parameter text that edit it, the kind of control that shows it and the group whose heading it stands
// under (PropertyGroups.h). Built once by its owner (usually per class) and read-only afterwards.

#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IProperties.h"

#include <vector>

class PropertyDescriptions final
    : public ComObject<IPropertiesDescription, Mixin<NamedObjectDiags<"PropertyDescriptions">>>
{
public:
    PropertyDescriptions() = default;

    // Appends a record. The name is copied; the parameter text and the group are only pointed to and must
    // outlive the description (null: no parameters, no group).
    void AddProperty(DWORD propertyId, DWORD valueType, const char *name, const ORX::String *parameters,
                     DWORD adjusterClassId, DWORD controlKind, const ORX::String *group = nullptr);

    HRESULT GetPropertyIds(DWORD maximum, DWORD *ids, DWORD *count) override;
    HRESULT GetPropertyDescription(DWORD id, DWORD *valueType, ORX::String *name, ORX::String *parameters,
                                   DWORD *adjusterClassId, DWORD *controlKind) override;
    HRESULT GetPropertyGroup(DWORD id, ORX::String *group) override;

private:
    ~PropertyDescriptions() override = default;

    struct Record
    {
        DWORD valueType;
        DWORD propertyId;
        ORX::String name;
        const ORX::String *parameters;
        DWORD adjusterClassId;
        DWORD controlKind;
        const ORX::String *group;
    };
    std::vector<Record> mRecords;
};
