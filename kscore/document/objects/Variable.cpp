/*
 * Pairs a name fixed at construction with a replaceable value, and copies either out to the
 * caller.
 */
#include "kscore/document/objects/Variable.h"

Variable::Variable(const ORX::String &fullName, const PropertyValue &value) : mName(fullName), mValue(value)
{
}

HRESULT Variable::GetName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = mName;
    return S_OK;
}

HRESULT Variable::Reserved(DWORD *out)
{
    if (!out)
        return E_POINTER;
    *out = 0;
    return S_OK;
}

HRESULT Variable::GetValue(PropertyValue *out)
{
    if (!out)
        return E_POINTER;
    *out = mValue;
    return S_OK;
}

HRESULT Variable::SetValue(const PropertyValue &value)
{
    // Nobody is told of the change here; VariableDirectory announces it after this call.
    mValue = value;
    return S_OK;
}
