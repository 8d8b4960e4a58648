/*
 * Reads and writes a list of property values across several objects at once. CollectCommonValues
 * tallies, per property id, how many objects describe it and whether their values agree.
 * PropertiesAction snapshots each object's old values on construction, then DoIt writes the new
 * list to every object and UndoIt writes each object's own snapshot back. The snapshots are
 * matched to the objects by position.
 */
#include "kscore/lib/adjust/PropertiesAction.h"

#include <map>

namespace {
constexpr DWORD kMaxPropertiesPerObject = 1024;

struct CommonEntry
{
    PropertyValue value;
    DWORD count = 0;
    bool allEqual = true;
};
} // namespace

PropertyIdValues CollectCommonValues(const InterfaceArray<IProperties> &objects)
{
    std::map<DWORD, CommonEntry> entries;
    std::vector<DWORD> ids(kMaxPropertiesPerObject);
    for (DWORD i = 0; i < objects.GetSize(); ++i)
    {
        IProperties *object = objects[i];
        if (!object)
            continue;
        COMPtr<IPropertiesDescription> description;
        object->GetPropertiesDescription(description.put());
        if (!description)
            continue;
        DWORD count = 0;
        // An object whose ids cannot be read is skipped but still counts in GetSize, so its
        // absence keeps the ids of the others from being common.
        if (FAILED(description->GetPropertyIds(kMaxPropertiesPerObject, ids.data(), &count)))
            continue;
        // The second bound keeps the loop inside the buffer should a description report more ids
        // than it was given room for.
        for (DWORD k = 0; k < count && k < kMaxPropertiesPerObject; ++k)
        {
            PropertyValue value;
            object->GetProperty(ids[k], &value);
            CommonEntry &entry = entries[ids[k]];
            // The first object sets the reference value and later ones are only compared with it:
            // 5, 5, 7 ends with count 3 and allEqual false, hence an empty common value.
            if (entry.count++ == 0)
                entry.value = value;
            else if (value != entry.value)
                entry.allEqual = false;
        }
    }
    PropertyIdValues common;
    for (auto &[id, entry] : entries)
    {
        if (entry.count == objects.GetSize())
            common.push_back({id, entry.allEqual ? entry.value : PropertyValue()});
    }
    return common;
}

PropertiesAction::PropertiesAction(const ORX::String &undoName, const InterfaceArray<IProperties> &objects,
                                   PropertyIdValues newValues)
    : ActionBase(undoName), mNewValues(std::move(newValues)), mObjects(objects)
{
    SetDiagnosticName("PropertiesAction");
    for (DWORD i = 0; i < mObjects.GetSize(); ++i)
    {
        PropertyIdValues old;
        // Reads the member because the parameter has been moved from. A null object still gets a
        // list, of empty values, so that mOldValues[i] belongs to mObjects[i].
        for (const PropertyIdValue &pair : mNewValues)
        {
            PropertyValue value;
            if (IProperties *object = mObjects[i])
                object->GetProperty(pair.id, &value);
            old.push_back({pair.id, value});
        }
        mOldValues.push_back(std::move(old));
    }
}

PropertiesAction::~PropertiesAction() = default;

bool PropertiesAction::DoIt()
{
    for (DWORD i = 0; i < mObjects.GetSize(); ++i)
    {
        if (IProperties *object = mObjects[i])
            for (const PropertyIdValue &pair : mNewValues)
                object->SetProperty(pair.id, &pair.value);
    }
    return true;
}

void PropertiesAction::UndoIt()
{
    for (DWORD i = 0; i < mObjects.GetSize(); ++i)
    {
        if (IProperties *object = mObjects[i])
            for (const PropertyIdValue &pair : mOldValues[i])
                object->SetProperty(pair.id, &pair.value);
    }
}
