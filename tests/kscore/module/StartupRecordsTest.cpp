// The core's start-up list: the records its static initialisers build, in their order, registered newest
// first by the entry; the model's class objects a show's reader needs, registered once per framework.

#include "kscore/module/StartupRecords.h"

#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/EffectClass.h"
#include "kscore/engine/EngineClassObjects.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/module/ModuleEntry.h"
#include "platform/com/COMPtr.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StartupRecordsTest : public testing::Test
{
protected:
    // Only the framework is new for each test. The records are built by static initialisers and
    // stay in their list for the whole process, so the tests that walk the list do not need the
    // entry to have run.
    void SetUp() override { FreshProcessFramework(); }

    static WORD Category(const GUID &family)
    {
        WORD category = 0;
        // The number for a family is given out at run time and has to be the same each time the
        // same GUID is asked for, or the ids built from it would not match those of the registered
        // classes.
        GetDynamicIdFactory()->GetId(&family, &category);
        return category;
    }
    static ClassId KS(WORD index)
    {
        WORD category = 0;
        GetKestraneIdCategory(&category);
        // The category fills the upper 16 bits and the index the lower 16, so the same index can
        // occur in several families: index 7 is Position here, ArcItem under Plan and SequenceStep
        // under Lighting.
        return (static_cast<ClassId>(category) << 16) | index;
    }
    static ClassId Plan(WORD index)
    {
        return (static_cast<ClassId>(Category(MakeGuid("{75F251D0-82F2-11D3-9202-54CEED000000}"))) << 16) |
               index;
    }
    static ClassId Lighting(WORD index)
    {
        return (static_cast<ClassId>(Category(MakeGuid("{02F52D21-41EB-11D4-9240-3212C7000000}"))) << 16) |
               index;
    }

    // Holds copies of the values, so it can be used after the class object it was read from has
    // been let go.
    struct Made
    {
        std::string name;
        ClassId id;
    };
    // The class name and id of the class object a record makes (made and let go again).
    static Made Make(ZAFClassObject &record)
    {
        COMPtr<IUnknown> made(record.CreateClassObject());
        COMPtr<IZAFClassObject> classObject = QueryAs<IZAFClassObject>(made.get());
        // A record whose object is missing or lacks IZAFClassObject gives this placeholder, so the
        // comparison fails with a readable name instead of a call through a null pointer.
        Made result{"(none)", 0};
        if (!classObject)
            return result;
        ORX::String name;
        classObject->GetClassName(&name);
        result.name = name.narrow();
        classObject->GetClassId(&result.id);
        return result;
    }
};

TEST_F(StartupRecordsTest, TheListRunsFromTheNewestRecordToTheFirstBuilt)
{
    ASSERT_NE(TestFramework(), nullptr);
    // Newest first: the walk's order, the reverse of the order in which they are built.
    const Made expected[] = {
        {"class LightDrawingItem", KS(3)},
        {"Sequence View", KS(14)},
        {"class GroupItem", Plan(4)},
        {"class Location", KS(28)},
        {"class SubMasterPage", Lighting(6)},
        {"class ButtonPage", KS(24)},
        {"class Button", KS(23)},
        {"class Scene", Lighting(0)},
        {"class Profile", KS(26)},
        {"class PlotGroup", KS(22)},
        {"class ParallelArc", Plan(12)},
        {"class PolyLine", Plan(10)},
        {"class TextItem", Plan(8)},
        {"class ParallelLine", Plan(9)},
        {"class ArcItem", Plan(7)},
        {"class Circle", Plan(6)},
        {"class RectangleItem", Plan(3)},
        {"class EllipseX", Plan(2)},
        {"class Line", Plan(1)},
        {"class CLayeredDrawing", Plan(11)},
        {"class CDrawing", Plan(0)},
        {"class ToDoItem", KS(34)},
        {"class SceneCue", KS(6)},
        {"Kestrane Show", KS(4)},
        {"class Position", KS(7)},
        {"class KSColour", KS(27)},
        {"Kestrane Global Settings Document", KS(5)},
        {"Tabbed View", KS(31)},
        {"Kestrane Design View", KS(30)},
    };
    // The records are gathered first so that their number can be checked before the loop uses the
    // same index for both lists. There are 29 expected; a record too many or too few stops the
    // test here.
    std::vector<ZAFClassObject *> records;
    for (ZAFClassObject *record = ZAFClassObject::Head(); record; record = record->Next())
        records.push_back(record);
    ASSERT_EQ(records.size(), std::size(expected));
    // The walk ends at the record that was built first, so the last one gathered has to be the one
    // FirstStartupRecord returns.
    EXPECT_EQ(records.back(), FirstStartupRecord());
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        // The index gives the order, so a record built earlier or later than expected shows up as
        // a wrong name at that place. A new record has to be added to the table at its place in
        // the walk.
        const Made made = Make(*records[i]);
        EXPECT_EQ(made.name, expected[i].name) << "record " << i;
        EXPECT_EQ(made.id, expected[i].id) << expected[i].name;
    }
}

TEST_F(StartupRecordsTest, TheEntryRegistersTheListAndTheModelsClassObjectsOnce)
{
    IObjectFactory *factory = TestFramework();
    ASSERT_NE(factory, nullptr);
    struct Case
    {
        const char *name;
        ClassId id;
    };
    // The table mixes two sources. Most rows are also in the start-up list above, but
    // SequenceStep, Sequence, CueInformation, SceneEffect, FixtureClass, Fixture and Light are
    // not, so they have to be registered by another step of the entry.
    const Case cases[] = {
        {"class ToDoItem", KS(34)},         {"class SceneCue", KS(6)},
        {"Kestrane Show", KS(4)},           {"Kestrane Global Settings Document", KS(5)},
        {"class PlotGroup", KS(22)},        {"class Profile", KS(26)},
        {"class Scene", Lighting(0)},       {"class Button", KS(23)},
        {"class ButtonPage", KS(24)},       {"class SubMasterPage", Lighting(6)},
        {"class Location", KS(28)},         {"class Position", KS(7)},
        {"class KSColour", KS(27)},         {"class SequenceStep", Lighting(7)},
        {"class Sequence", Lighting(1)},    {"class CueInformation", Lighting(4)},
        {"class SceneEffect", Lighting(5)}, {"class FixtureClass", KS(0)},
        {"class Fixture", KS(1)},           {"class Light", KS(2)},
        {"class CDrawing", Plan(0)},        {"class CLayeredDrawing", Plan(11)},
        {"class GroupItem", Plan(4)},       {"class LightDrawingItem", KS(3)},
    };
    for (const Case &c : cases)
    {
        COMPtr<IZAFClassObject> none;
        EXPECT_NE(factory->GetClassObject(c.id, IZAFClassObject::iid, none.putVoid()), S_OK) << c.name;
    }
    // A second entry, and the show document class's own call, register nothing twice.
    EXPECT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    EXPECT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    RegisterEngineClassObjects();
    for (const Case &c : cases)
    {
        COMPtr<IZAFClassObject> registered;
        ASSERT_EQ(factory->GetClassObject(c.id, IZAFClassObject::iid, registered.putVoid()), S_OK) << c.name;
        ORX::String name;
        registered->GetClassName(&name);
        // Only the beginning of the registered name is compared, as long as the expected one, so a
        // class name may go on after it.
        EXPECT_EQ(name.narrow().substr(0, std::string(c.name).size()), c.name) << c.name;
    }
    DWORD effects = 0;
    EXPECT_EQ(factory->CountClassObjects(&EffectClass::kCategory, &effects), S_OK);
    // A lookup by id cannot show a class that was registered twice, but a count can: after two
    // entries and the extra call it still has to be 2.
    EXPECT_EQ(effects, 2u);
    // The positions' category holds the one class that Setup, Positions adds.
    constexpr GUID kPositions = MakeGuid("{04C986B2-3DE2-473A-9F72-60DEE06B2473}");
    DWORD positions = 0;
    EXPECT_EQ(factory->CountClassObjects(&kPositions, &positions), S_OK);
    EXPECT_EQ(positions, 1u);
    COMPtr<IZAFClassObject> position;
    // The count alone does not say which class was counted. Asking the class with index 7 for its
    // own category ties the one entry to Position.
    ASSERT_EQ(factory->GetClassObject(KS(7), IZAFClassObject::iid, position.putVoid()), S_OK);
    const GUID *category = nullptr;
    ASSERT_EQ(position->GetCategory(&category), S_OK);
    ASSERT_TRUE(category);
    // This compares the GUIDs by value, since the class may point to a copy of its own.
    EXPECT_EQ(*category, kPositions);
}

TEST_F(StartupRecordsTest, TheShowClassHandsItsShowsTheCommandsQuestionsPromptsAndDialogs)
{
    ASSERT_NE(TestFramework(), nullptr);
    COMPtr<IKestraneDocumentClass> showClass;
    // The loop ends as soon as a class has been found. Make creates an object only to read its
    // name and lets it go, so the record is asked for another one that showClass then keeps.
    for (ZAFClassObject *record = ZAFClassObject::Head(); record && !showClass; record = record->Next())
        if (Make(*record).name == "Kestrane Show")
        {
            COMPtr<IUnknown> made(record->CreateClassObject());
            showClass = QueryAs<IKestraneDocumentClass>(made.get());
        }
    ASSERT_TRUE(showClass);
    const OperatorWindowOpeners *openers = showClass->GetWindowOpeners();
    ASSERT_NE(openers, nullptr);
    // An opener counts as present when it converts to true. None of these five is called, so no
    // window appears during the test.
    EXPECT_TRUE(openers->ask && openers->textPrompt && openers->notice && openers->showCommandWindow &&
                openers->chooseObject);
    // This one is asserted and not merely expected, because the lines below call it.
    ASSERT_TRUE(openers->hasShowCommandWindow);
    EXPECT_TRUE(openers->hasShowCommandWindow(ShowCommand::Preferences));
    EXPECT_TRUE(openers->hasShowCommandWindow(ShowCommand::CommandWindow)) << "the command window";
    EXPECT_TRUE(openers->hasShowCommandWindow(ShowCommand::Patch)) << "the patch dialog";
    EXPECT_TRUE(openers->hasShowCommandWindow(ShowCommand::RunShow)) << "the run-show panel";
    EXPECT_TRUE(openers->hasShowCommandWindow(ShowCommand::Palletes)) << "the palletes";
}

} // namespace
