// The extension's entry registers its four classes with the framework, and every cue list made after that
// makes a media executor that media cues load themselves onto.

#include "kscore/document/CueManager.h"
#include "kscore/document/class/KestraneDocumentClass.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "trovix/Trovix.h"
#include "trovix/TrovixClass.h"
#include "trovix/TrovixEntry.h"
#include "trovix/TrovixIds.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

namespace {

// Loads the extension by calling its entry function directly, then asks the framework what it can
// now find and what a new cue list can do with it. The fixture resets the framework before each
// test, so a lookup made before the attach call finds none of these classes. Class ids are worked
// out at run time from the categories the framework hands out, so the tables that hold them are
// built inside the tests, after that reset.
class TrovixEntryTest : public testing::Test
{
protected:
    // Each test finds the framework as the program does when the host loads the extension.
    void SetUp() override { FreshProcessFramework(); }

    // Puts the category the framework gives the family in the upper 16 bits and the index in the
    // lower 16: category 5 with index 2 gives 0x00050002. The cast comes before the shift, so the
    // shift is done in the id's own type and not in int.
    static ClassId InFamily(const GUID &family, WORD index)
    {
        WORD category = 0;
        EXPECT_EQ(GetDynamicIdFactory()->GetId(&family, &category), S_OK);
        return (static_cast<ClassId>(category) << 16) | index;
    }
};

TEST_F(TrovixEntryTest, TheEntryRegistersTheCueTheViewTheDocumentAndTheExecutorClasses)
{
    WORD core = 0;
    GetKestraneIdCategory(&core);
    struct Case
    {
        const char *name;
        ClassId id;
        const GUID *category;
        const char *className;
    };
    // The view and the document take their ids from one family and differ only in the index, 2 and
    // 1, yet they are filed under different categories. The executor has to stay last, because the
    // aggregation check below picks it by position.
    const Case cases[] = {
        {"media cue", (static_cast<ClassId>(core) << 16) | 33, &ICueClass::kCategory, "class Trovix"},
        {"output view", InFamily(kMediaDocumentFamily, 2), &kMediaDocumentFamily, "Media Output"},
        {"media document", InFamily(kMediaDocumentFamily, 1), &kShowChildDocumentClassCategory,
         "MediaDocument"},
        {"executor", InFamily(kTrovixExecutorFamily, 0), &kCueExecutorCategory, "class TrovixExecutor"},
    };
    IObjectFactory *factory = TestFramework();
    for (const Case &c : cases)
    {
        // Each lookup has to fail first, or the successes after the attach would not show that the
        // entry did the registering.
        COMPtr<IZAFClassObject> none;
        EXPECT_NE(factory->GetClassObject(c.id, IZAFClassObject::iid, none.putVoid()), S_OK) << c.name;
    }
    EXPECT_EQ(TrovixDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    for (const Case &c : cases)
    {
        COMPtr<IZAFClassObject> registered;
        ASSERT_EQ(factory->GetClassObject(c.id, IZAFClassObject::iid, registered.putVoid()), S_OK) << c.name;
        const GUID *category = nullptr;
        EXPECT_EQ(registered->GetCategory(&category), S_OK) << c.name;
        // Stops before the null pointer is followed; the GUIDs are then compared by value, as the
        // class may hold its own copy.
        ASSERT_NE(category, nullptr) << c.name;
        EXPECT_EQ(*category, *c.category) << c.name;
        ORX::String name;
        EXPECT_EQ(registered->GetClassName(&name), S_OK) << c.name;
        EXPECT_EQ(name.narrow(), c.className) << c.name;
    }
    COMPtr<IGenericClassObject> executorClass;
    ASSERT_EQ(factory->GetClassObject(cases[3].id, IGenericClassObject::iid, executorClass.putVoid()), S_OK);
    // Any object that is not null will do as the outer one, and a second class object is at hand.
    // The cast names the base through which IUnknown is reached.
    COMPtr<IUnknown> outer(static_cast<ICueClass *>(new TrovixClass));
    COMPtr<IUnknown> aggregated;
    EXPECT_EQ(executorClass->CreateInstance(outer.get(), IID_IUnknown, aggregated.putVoid()), E_FAIL)
        << "no aggregation";
    EXPECT_EQ(TrovixDllMain(nullptr, DLL_PROCESS_DETACH, nullptr), TRUE);
}

TEST_F(TrovixEntryTest, ANewCueListMakesAMediaExecutorOnceTheClassesAreRegistered)
{
    struct Case
    {
        const char *name;
        bool registered;
    };
    const Case cases[] = {{"before the entry", false}, {"after the entry", true}};
    for (const Case &c : cases)
    {
        // The order of the cases matters: the first list is made while no executor class is
        // registered, and the attach call then stays in force for the second.
        if (c.registered)
            TrovixDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
        COMPtr<CueManager> manager = CueManager::Create({});
        ASSERT_TRUE(manager) << c.name;
        COMPtr<TrovixClass> mediaClass(new TrovixClass);
        COMPtr<ICue> made;
        ASSERT_EQ(mediaClass->CreateCue(nullptr, made.put()), S_OK) << c.name;
        COMPtr<IContainer> cues;
        ASSERT_EQ(manager->GetCues(cues.put()), S_OK);
        // The first cue of a list is loaded as it comes in.
        ASSERT_EQ(cues->Append(made.get()), S_OK) << c.name;
        // Both casts are unchecked; they hold because the media class made this cue.
        auto *cue = static_cast<Trovix *>(static_cast<CueBase *>(made.get()));
        EXPECT_EQ(cue->Executor() != nullptr, c.registered) << c.name;
        // The cue outlives the detach through the reference in made, so its link can still be read
        // afterwards.
        manager->Detach();
        EXPECT_EQ(cue->Executor(), nullptr) << c.name << ": the cue list's executors went with it";
    }
}

} // namespace
