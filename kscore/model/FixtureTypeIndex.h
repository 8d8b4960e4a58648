#pragma once
// The fixture library filed into groups, by category or by manufacturer, as every list of the library
// shows it (the Fixture Library and Fixture Pallete dialogs, the plan's Library pane): the groups in the
// order of their texts, each group's types by name, types of equal names in library order. A type without a
// category (or manufacturer) is filed under a text that says so, as an empty line would name nothing.
// Headless; a list keeps one and builds it again whenever the library changes, so a renamed type moves to
// its new place. GUI thread only.

#include "kscore/model/IFixtureClass.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"

#include <map>
#include <string>
#include <vector>

class FixtureTypeIndex
{
public:
    // The group text that files the type.
    static ORX::String KeyOf(IFixtureClass *type, bool byManufacturer);

    // The library's types filed afresh under the grouping.
    void Build(IContainer *library, bool byManufacturer);
    // Files one more type before the first of its group whose name sorts after its own.
    void Add(IFixtureClass *type, bool byManufacturer);
    void Clear() { mGroups.clear(); }

    // The group's container; null for a text that files no type.
    IContainer *GetGroup(const ORX::String &key) const;
    // The group's container, an empty one made for a text that files no type.
    IContainer *GroupOrEmpty(const ORX::String &key);
    // The group texts in order.
    std::vector<ORX::String> Keys() const;

private:
    std::map<std::u16string, COMPtr<IContainer>> mGroups;
};
