/*
 * Serves tests of property adjusters with a site that notes each change report and an object whose
 * properties live in a map by id. The site counts its references, deletes itself at zero and can
 * tell a test so through a flag. The object enters each property twice, in a description that it
 * hands out and in the value map, and both reading and writing go by the map.
 */
#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include "zaf/client/FrameworkServices.h"

HRESULT RecordingSite::QueryInterface(REFIID iid, void **out)
{
    if (iid != IID_IUnknown && iid != IAdjusterSite::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IAdjusterSite *>(this);
    AddRef();
    return S_OK;
}

ULONG RecordingSite::Release()
{
    // Kept in a local because the object may be gone by the time the count is returned.
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

void RecordingSite::OnAdjusterChanged(IAdjuster *adjuster, bool final)
{
    reports.push_back({adjuster->GetId(), final});
}

RecordingSite::~RecordingSite()
{
    if (destroyed)
        *destroyed = true;
}

COMPtr<IUndoHistory> NewUndoHistory()
{
    return CreateUndoHistory();
}

ORX::String UndoName(IUndoHistory *history)
{
    ORX::String name;
    history->GetUndoName(&name);
    return name;
}

PropertyObject::PropertyObject(std::string label, std::vector<std::pair<DWORD, PropertyValue>> values,
                               std::vector<std::string> *log)
    : mLabel(std::move(label)), mLog(log), mDescription(new PropertyDescriptions)
{
    for (auto &[id, value] : values)
    {
        mDescription->AddProperty(id, value.Code(), ("Property " + std::to_string(id)).c_str(), nullptr,
                                  0x80140001, 1);
        mValues[id] = value;
    }
}

PropertyObject::PropertyObject(std::string label)
    : mLabel(std::move(label)), mLog(nullptr), mDescription(new PropertyDescriptions)
{
}

void PropertyObject::Add(const DescribedProperty &property)
{
    mDescription->AddProperty(property.id, property.value.Code(), property.name, property.parameters,
                              property.adjusterClassId, property.controlKind);
    mValues[property.id] = property.value;
}

HRESULT PropertyObject::SetProperty(DWORD id, const PropertyValue *value)
{
    // Noted before the id is checked, so the log also shows the calls that are refused with
    // S_FALSE.
    if (mLog)
        mLog->push_back(mLabel + " " + std::to_string(id));
    if (!mValues.count(id))
        return S_FALSE;
    mValues[id] = *value;
    return S_OK;
}

HRESULT PropertyObject::GetProperty(DWORD id, PropertyValue *value)
{
    auto found = mValues.find(id);
    *value = found == mValues.end() ? PropertyValue() : found->second;
    // An unknown id still writes the output, a default value, and answers S_FALSE.
    return found == mValues.end() ? S_FALSE : S_OK;
}

HRESULT PropertyObject::GetPropertiesDescription(IPropertiesDescription **out)
{
    *out = mDescription.get();
    // The caller gets a reference of its own and has to release it.
    if (*out)
        (*out)->AddRef();
    return *out ? S_OK : S_FALSE;
}
