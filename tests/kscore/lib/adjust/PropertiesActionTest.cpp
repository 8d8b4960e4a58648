// Property descriptions, the values a set of objects has in common and the action that sets values on
// every object of a set at once.

#include "kscore/lib/adjust/PropertiesAction.h"

#include "tests/kscore/lib/adjust/AdjustTestSupport.h"
#include "zaf/interfaces/IAdjusterFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
// The name and the level are given to fixtures and channel alike, the type and the gel to the
// fixtures only, the dimmer to the channel only. The expected common values below depend on this
// split.
constexpr DWORD kName = 1;
constexpr DWORD kLevel = 2;
constexpr DWORD kFixtureType = 3;
constexpr DWORD kDimmer = 4;
constexpr DWORD kGel = 5;

// An empty list gives an empty array, which the case without objects relies on.
InterfaceArray<IProperties> ArrayOf(std::initializer_list<IProperties *> objects)
{
    InterfaceArray<IProperties> array;
    for (IProperties *object : objects)
        array.Add(object);
    return array;
}

// Writes the pairs in list order, so comparing two texts also compares the order, and a failed
// check prints something readable. An empty value is spelled out: id 2 without a value becomes
// "2=empty ", which differs from id 2 not being listed at all.
std::string Describe(const PropertyIdValues &values)
{
    std::string text;
    for (const PropertyIdValue &pair : values)
    {
        std::ostringstream value;
        pair.value.Dump(value);
        text += std::to_string(pair.id) + "=" + (pair.value.IsEmpty() ? "empty" : value.str()) + " ";
    }
    return text;
}
} // namespace

// Records are kept in the order they were added, duplicates included. A lookup by id stops at the
// first match, so a later record with the same id is listed but never answers.
TEST(PropertyDescriptionsTest, AnswersEachIdFromItsFirstRecordAndGivesTheIdsInOrder)
{
    const ORX::String range = "1, 10";
    const ORX::String group = "Drawing Object";
    const ORX::String other = "Lamp";
    COMPtr<PropertyDescriptions> description(new PropertyDescriptions);
    description->AddProperty(1000, 1, "Locked", nullptr, 0x80140002, 6, &group);
    description->AddProperty(1001, 1, "Hide", nullptr, 0x80140002, 6, &group);
    // Repeats id 1000 with every other field different, so an answer taken from this record would
    // show in whichever field is compared.
    description->AddProperty(1000, 3, "Second locked", &range, 0x80140000, 1, &other);
    // Leaves out the group, which is then answered as empty text with S_OK, since the id itself is
    // known.
    description->AddProperty(7, 2, "Level", &range, 0x80140001, 3);

    DWORD ids[4] = {};
    // Starts at a wrong number to show that the call overwrites it.
    DWORD count = 99;
    // Room for one id yields one id and a count of 1, not the total of 4, and is no error. A
    // caller therefore cannot learn from the count that there are more.
    EXPECT_EQ(description->GetPropertyIds(1, ids, &count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(ids[0], 1000u);
    EXPECT_EQ(description->GetPropertyIds(4, ids, &count), S_OK);
    EXPECT_EQ(std::vector<DWORD>(ids, ids + count), (std::vector<DWORD>{1000, 1001, 1000, 7}));

    struct Case
    {
        DWORD id;
        HRESULT result;
        DWORD valueType;
        const char *name;
        const char *parameters;
        DWORD classId;
        DWORD kind;
        const char *group;
    };
    // The second 1000 has no row of its own, since the first record answers for it. Id 8 was never
    // added: it gives S_FALSE, zeros and empty texts.
    const Case cases[] = {
        {1000, S_OK, 1, "Locked", "", 0x80140002, 6, "Drawing Object"},
        {1001, S_OK, 1, "Hide", "", 0x80140002, 6, "Drawing Object"},
        {7, S_OK, 2, "Level", "1, 10", 0x80140001, 3, ""},
        {8, S_FALSE, 0, "", "", 0, 0, ""},
    };
    for (const Case &c : cases)
    {
        // The outputs start with values that no case expects, so the row for the unknown id proves
        // they are cleared and not left as they were.
        DWORD valueType = 55, classId = 55, kind = 55;
        ORX::String name = "unset", parameters = "unset";
        EXPECT_EQ(description->GetPropertyDescription(c.id, &valueType, &name, &parameters, &classId, &kind),
                  c.result)
            << c.id;
        EXPECT_EQ(valueType, c.valueType) << c.id;
        EXPECT_EQ(name, c.name) << c.id;
        EXPECT_EQ(parameters, c.parameters) << c.id;
        EXPECT_EQ(classId, c.classId) << c.id;
        EXPECT_EQ(kind, c.kind) << c.id;
        ORX::String named = "unset";
        EXPECT_EQ(description->GetPropertyGroup(c.id, &named), c.result) << c.id;
        EXPECT_EQ(named, c.group) << c.id;
    }
    // The id is known here, so the error comes from the missing output pointer alone.
    EXPECT_EQ(description->GetPropertyGroup(7, nullptr), E_POINTER);
}

// An id survives only if every object has it. Its value survives only if all of them agree;
// otherwise the id stays with an empty value, so a caller can tell "differs" from "not shared".
TEST(CommonValuesTest, KeepOnlyWhatEveryObjectHasWithTheValueTheyShare)
{
    const PropertyValue spot = PropertyValue::OfString("Spot");
    COMPtr<PropertyObject> fixture1(
        new PropertyObject("fixture 1", {{kName, spot},
                                         {kLevel, PropertyValue::OfUInt32(50)},
                                         {kFixtureType, PropertyValue::OfUInt32(3)},
                                         {kGel, PropertyValue::OfString("L201")}}));
    COMPtr<PropertyObject> fixture2(
        new PropertyObject("fixture 2", {{kName, spot},
                                         {kLevel, PropertyValue::OfUInt32(60)},
                                         {kFixtureType, PropertyValue::OfUInt32(3)},
                                         {kGel, PropertyValue::OfString("L201")}}));
    COMPtr<PropertyObject> channel(new PropertyObject(
        "channel",
        {{kName, spot}, {kLevel, PropertyValue::OfUInt32(50)}, {kDimmer, PropertyValue::OfUInt32(12)}}));
    struct Case
    {
        const char *name;
        InterfaceArray<IProperties> objects;
        PropertyIdValues expected;
    };
    // With all three objects the levels are 50, 60 and 50, so the level is kept but empty, and
    // type, gel and dimmer drop out because one side lacks them. Without the second fixture both
    // levels are 50 and the value returns. A single object shares everything with itself.
    const Case cases[] = {
        {"two fixtures and a channel",
         ArrayOf({fixture1.get(), fixture2.get(), channel.get()}),
         {{kName, spot}, {kLevel, PropertyValue()}}},
        {"the two fixtures",
         ArrayOf({fixture1.get(), fixture2.get()}),
         {{kName, spot},
          {kLevel, PropertyValue()},
          {kFixtureType, PropertyValue::OfUInt32(3)},
          {kGel, PropertyValue::OfString("L201")}}},
        {"a fixture and the channel, equal levels",
         ArrayOf({fixture1.get(), channel.get()}),
         {{kName, spot}, {kLevel, PropertyValue::OfUInt32(50)}}},
        {"one object",
         ArrayOf({channel.get()}),
         {{kName, spot}, {kLevel, PropertyValue::OfUInt32(50)}, {kDimmer, PropertyValue::OfUInt32(12)}}},
        {"no objects", ArrayOf({}), {}},
    };
    for (const Case &c : cases)
    {
        const PropertyIdValues common = CollectCommonValues(c.objects);
        EXPECT_EQ(Describe(common), Describe(c.expected)) << c.name;
    }
    // An object without a description has no properties to share.
    channel->ForgetDescription();
    // Even the name goes, although fixture and channel were both given the same one.
    EXPECT_TRUE(CollectCommonValues(ArrayOf({fixture1.get(), channel.get()})).empty());
}

// The two objects start with different values, so the undo passes only if the old values are kept
// per object and not once for the whole set.
TEST(PropertiesActionTest, SetsEveryValueOnEveryObjectAndUndoesEachObjectsOwn)
{
    std::vector<std::string> log;
    COMPtr<PropertyObject> first(new PropertyObject(
        "first", {{10, PropertyValue::OfUInt32(1)}, {20, PropertyValue::OfString("a")}}, &log));
    COMPtr<PropertyObject> second(new PropertyObject(
        "second", {{10, PropertyValue::OfUInt32(2)}, {20, PropertyValue::OfString("b")}}, &log));
    COMPtr<IAction> action(
        new PropertiesAction("Modify scenes", ArrayOf({first.get(), second.get()}),
                             {{10, PropertyValue::OfUInt32(7)}, {20, PropertyValue::OfString("z")}}));
    ORX::String name;
    action->GetName(&name);
    EXPECT_EQ(name, "Modify scenes");

    EXPECT_EQ(action->Execute(nullptr), S_OK);
    // The order is part of the check: all values of one object are set before the next object is
    // touched.
    EXPECT_EQ(log, (std::vector<std::string>{"first 10", "first 20", "second 10", "second 20"}));
    for (PropertyObject *object : {first.get(), second.get()})
    {
        EXPECT_EQ(object->Value(10), PropertyValue::OfUInt32(7));
        EXPECT_EQ(object->Value(20), PropertyValue::OfString("z"));
    }
    // Each object gets its own values back: 1 and "a" for the first, 2 and "b" for the second.
    action->Undo(nullptr);
    EXPECT_EQ(first->Value(10), PropertyValue::OfUInt32(1));
    EXPECT_EQ(first->Value(20), PropertyValue::OfString("a"));
    EXPECT_EQ(second->Value(10), PropertyValue::OfUInt32(2));
    EXPECT_EQ(second->Value(20), PropertyValue::OfString("b"));
}

TEST(PropertiesActionTest, AnObjectWithoutTheValueGetsAnEmptyValueBackOnUndo)
{
    std::vector<std::string> log;
    // The object starts without id 30, so there is no old value for the action to put back.
    COMPtr<PropertyObject> object(new PropertyObject("object", {{10, PropertyValue::OfUInt32(1)}}, &log));
    COMPtr<IAction> action(
        new PropertiesAction("Modify", ArrayOf({object.get()}),
                             {{10, PropertyValue::OfUInt32(4)}, {30, PropertyValue::OfUInt32(9)}}));
    // What the object answers does not count: the action is done.
    EXPECT_EQ(action->Execute(nullptr), S_OK);
    // Forgets the writes made by Execute, so that the log below holds those of Undo alone.
    log.clear();
    action->Undo(nullptr);
    // Undo writes id 30 as well and does not skip it for want of an old value.
    EXPECT_EQ(log, (std::vector<std::string>{"object 10", "object 30"}));
    EXPECT_EQ(object->Value(10), PropertyValue::OfUInt32(1));
}

TEST(PropertiesActionTest, KeepsItsObjectsAliveWhileItLives)
{
    auto *object = new PropertyObject("object", {{10, PropertyValue::OfUInt32(1)}});
    COMPtr<IProperties> held(object);
    COMPtr<IAction> action(
        new PropertiesAction("Modify", ArrayOf({object}), {{10, PropertyValue::OfUInt32(4)}}));
    // Gives up the test's own reference. From here the action keeps the object alive, and the
    // plain pointer used below is valid only as long as the action is.
    held.reset();
    EXPECT_EQ(action->Execute(nullptr), S_OK);
    EXPECT_EQ(object->Value(10), PropertyValue::OfUInt32(4));
}
