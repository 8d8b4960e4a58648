/*
 * Keeps property records in a vector and answers queries by searching it from the front. An id
 * that was added twice is therefore listed twice, while the lookups answer from its first record.
 * The lookups reset their outputs before searching, so an unknown id gives S_FALSE with empty
 * results; since S_FALSE passes SUCCEEDED, a caller must compare with S_OK to tell the two apart.
 */
#include "kscore/lib/adjust/PropertyDescriptions.h"

void PropertyDescriptions::AddProperty(DWORD propertyId, DWORD valueType, const char *name,
                                       const ORX::String *parameters, DWORD adjusterClassId,
                                       DWORD controlKind, const ORX::String *group)
{
    mRecords.push_back({valueType, propertyId, ORX::String(name ? name : ""), parameters, adjusterClassId,
                        controlKind, group});
}

HRESULT PropertyDescriptions::GetPropertyIds(DWORD maximum, DWORD *ids, DWORD *count)
{
    // A null id buffer is accepted with a maximum of 0, which yields a count of 0.
    if (!count || (maximum > 0 && !ids))
        return E_POINTER;
    DWORD written = 0;
    for (const Record &record : mRecords)
    {
        // The count tells what was written, not what exists: three records with a maximum of 2
        // give two ids and a count of 2.
        if (written == maximum)
            break;
        ids[written++] = record.propertyId;
    }
    *count = written;
    return S_OK;
}

HRESULT PropertyDescriptions::GetPropertyDescription(DWORD id, DWORD *valueType, ORX::String *name,
                                                     ORX::String *parameters, DWORD *adjusterClassId,
                                                     DWORD *controlKind)
{
    // Each output is optional; a null pointer is passed over.
    auto give = [](auto *out, auto value) {
        if (out)
            *out = value;
    };
    give(valueType, DWORD{0});
    give(name, ORX::String());
    give(parameters, ORX::String());
    give(adjusterClassId, DWORD{0});
    give(controlKind, DWORD{0});
    for (const Record &record : mRecords)
    {
        if (record.propertyId != id)
            continue;
        give(valueType, record.valueType);
        give(name, record.name);
        give(parameters, record.parameters ? *record.parameters : ORX::String());
        give(adjusterClassId, record.adjusterClassId);
        give(controlKind, record.controlKind);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT PropertyDescriptions::GetPropertyGroup(DWORD id, ORX::String *group)
{
    if (!group)
        return E_POINTER;
    *group = ORX::String();
    for (const Record &record : mRecords)
    {
        if (record.propertyId != id)
            continue;
        // A record without a group still answers S_OK, with the empty text set above.
        if (record.group)
            *group = *record.group;
        return S_OK;
    }
    return S_FALSE;
}
