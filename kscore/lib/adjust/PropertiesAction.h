#pragma once
// Property values of several objects at once: the values that every object of a set has in common, and
// the undoable action that sets a list of values on every object of a set and puts back what each had.

#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/PropertyValue.h"
#include "zaf/interfaces/IProperties.h"

#include <vector>

struct PropertyIdValue
{
    DWORD id;
    PropertyValue value;
};
using PropertyIdValues = std::vector<PropertyIdValue>;

// The properties that every object describes, in ascending property id, each with the value they share
// or an empty value where they differ. An object counts at most 1024 properties; one without a
// description has none, so nothing is common then.
PropertyIdValues CollectCommonValues(const InterfaceArray<IProperties> &objects);

class PropertiesAction final : public ActionBase
{
public:
    // Takes each object's current value of every property of the new values now (an empty value where
    // the object has none), so it is made before the values are applied.
    PropertiesAction(const ORX::String &undoName, const InterfaceArray<IProperties> &objects,
                     PropertyIdValues newValues);

protected:
    // Sets every new value on every object, objects in order; what the objects answer is not looked at.
    bool DoIt() override;
    // Sets each object's own old values back.
    void UndoIt() override;

private:
    ~PropertiesAction() override;

    PropertyIdValues mNewValues;
    std::vector<PropertyIdValues> mOldValues;
    InterfaceArray<IProperties> mObjects;
};
