// The ids of the show's commands: one category of the framework for the command GUID, each command number
// in the low word, the same id on every lookup.

#include "kscore/document/KestraneDocumentIds.h"

#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <set>

namespace {

class KestraneDocumentIdsTest : public ShowTest
{
};

// The id through the command's getter, as an event table asks it.
template <WORD N> DWORD IdOf()
{
    DWORD id = 0;
    return *KestraneDocumentCommandId<N>(&id);
}

TEST_F(KestraneDocumentIdsTest, CommandIdsAreTheFrameworksCategoryOfTheCommandGuidAndTheNumber)
{
    // A show brings the framework the ids come from.
    ASSERT_NE(NewShow(), nullptr);
    WORD category = 0;
    ASSERT_EQ(GetDynamicIdFactory()->GetId(&kKestraneDocumentCommandFamily, &category), S_OK);
    WORD kestrane = 0;
    GetKestraneIdCategory(&kestrane);
    ASSERT_NE(category, 0);
    EXPECT_NE(category, kestrane) << "the show commands have a category of their own";
    EXPECT_EQ(GetKestraneDocumentCommandCategory(), category);

    struct Case
    {
        const char *name;
        DWORD (*getter)();
        WORD number;
    };
    const Case cases[] = {
        {"Import Vardelle", &IdOf<ShowCommand::ImportVardelle>, 0},
        {"Go", &IdOf<ShowCommand::Go>, 26},
        {"Hold", &IdOf<ShowCommand::Hold>, 27},
        {"Load Next Cue", &IdOf<ShowCommand::LoadNextCue>, 41},
        {"To Do Item", &IdOf<ShowCommand::ToDoItem>, 55},
    };
    for (const Case &c : cases)
    {
        const DWORD id = c.getter();
        EXPECT_EQ(id, (DWORD{category} << 16) | c.number) << c.name;
        EXPECT_EQ(c.getter(), id) << c.name << ": a second lookup";
        EXPECT_EQ(GetKestraneDocumentCommandId(c.number), id) << c.name;
    }

    std::set<DWORD> ids;
    for (WORD n = 0; n < ShowCommand::kCount; ++n)
        ids.insert(GetKestraneDocumentCommandId(n));
    EXPECT_EQ(ids.size(), ShowCommand::kCount);
}

TEST_F(KestraneDocumentIdsTest, KestraneIdsZeroAndOneAreTheCoresCategory)
{
    ASSERT_NE(NewShow(), nullptr);
    WORD kestrane = 0;
    GetKestraneIdCategory(&kestrane);
    ASSERT_NE(kestrane, 0);
    EXPECT_EQ(GetKestraneId0(), DWORD{kestrane} << 16);
    EXPECT_EQ(GetKestraneId1(), (DWORD{kestrane} << 16) | 1);
}

} // namespace
