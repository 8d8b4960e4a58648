#pragma once
// One show variable: its full dotted name and a typed value. Directories share the object; it lives
// while any of them holds it.

#include "kscore/document/objects/IVariables.h"
#include "platform/com/ComObject.h"
#include "zaf/client/PropertyValue.h"
#include "zaf/client/ZAFObjectDiags.h"

class Variable final : public ComObject<IVariable, Mixin<NamedObjectDiags<"Variable">>>
{
public:
    // Made with no reference; the name is kept as given (the directory makes it full).
    Variable(const ORX::String &fullName, const PropertyValue &value);

    // IVariable
    HRESULT GetName(ORX::String *name) override;
    HRESULT Reserved(DWORD *out) override;
    HRESULT GetValue(PropertyValue *out) override;
    HRESULT SetValue(const PropertyValue &value) override;
    using ZAFObjectDiags::GetName;

    const ORX::String &FullName() const { return mName; }

private:
    ~Variable() override = default;

    const ORX::String mName;
    PropertyValue mValue;
};
