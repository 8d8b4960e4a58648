// The show's protection guards: for each level and each guarded edit, whether the edit is refused, whether
// the user is told, and that a refused edit neither runs nor answers success.

#include "kscore/document/DocumentProtection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Told
{
    Silent,
    Message,
};

// What is expected of one edit: it is refused from lowestRefusingLevel upwards, and told says
// whether that refusal shows the message. An edit let through shows nothing, whatever told says.
struct GuardRow
{
    ProtectedEdit edit;
    const char *name;
    DWORD lowestRefusingLevel;
    Told told;
};

// Level 1 locks the fixture and patch edits, and of these only the four that patch or unpatch tell
// the user. The edits that start at level 2 all do. The tests walk this table, so a new
// ProtectedEdit is checked once it has a row here.
const GuardRow kGuardRows[] = {
    {ProtectedEdit::ReorderFixtures, "ReorderFixtures", 1, Told::Silent},
    {ProtectedEdit::RemoveCompartmentFixtures, "RemoveCompartmentFixtures", 1, Told::Silent},
    {ProtectedEdit::RemoveFixtures, "RemoveFixtures", 1, Told::Silent},
    {ProtectedEdit::PositionFixtures, "PositionFixtures", 1, Told::Silent},
    {ProtectedEdit::ChangeFixtureType, "ChangeFixtureType", 1, Told::Silent},
    {ProtectedEdit::DeleteDrawingItems, "DeleteDrawingItems", 1, Told::Silent},
    {ProtectedEdit::AddFixtures, "AddFixtures", 1, Told::Silent},
    {ProtectedEdit::PatchFixtures, "PatchFixtures", 1, Told::Message},
    {ProtectedEdit::UnpatchFixtures, "UnpatchFixtures", 1, Told::Message},
    {ProtectedEdit::PatchDimmersOneToOne, "PatchDimmersOneToOne", 1, Told::Message},
    {ProtectedEdit::UnpatchDimmers, "UnpatchDimmers", 1, Told::Message},
    {ProtectedEdit::Record, "Record", 2, Told::Message},
    {ProtectedEdit::AppendCue, "AppendCue", 2, Told::Message},
    {ProtectedEdit::InsertNewCue, "InsertNewCue", 2, Told::Message},
    {ProtectedEdit::InsertCue, "InsertCue", 2, Told::Message},
    {ProtectedEdit::DeleteCues, "DeleteCues", 2, Told::Message},
    {ProtectedEdit::MoveCue, "MoveCue", 2, Told::Message},
    {ProtectedEdit::AddCueToPalette, "AddCueToPalette", 2, Told::Message},
    {ProtectedEdit::RenumberCues, "RenumberCues", 2, Told::Message},
    {ProtectedEdit::ReRecordCues, "ReRecordCues", 2, Told::Message},
    {ProtectedEdit::UpdateCueAttributes, "UpdateCueAttributes", 2, Told::Message},
    {ProtectedEdit::CopyCueAttributes, "CopyCueAttributes", 2, Told::Message},
    {ProtectedEdit::MinimiseMoves, "MinimiseMoves", 2, Told::Message},
    {ProtectedEdit::RecordCopyCue, "RecordCopyCue", 2, Told::Message},
    {ProtectedEdit::CopySceneToClipboard, "CopySceneToClipboard", 2, Told::Message},
    {ProtectedEdit::CopyObjectToClipboard, "CopyObjectToClipboard", 2, Told::Message},
    {ProtectedEdit::PasteToScenes, "PasteToScenes", 2, Told::Message},
};

class DocumentProtectionTest : public ::testing::Test
{
protected:
    // The callback reaches shown through this at the time it is called. As shown is declared after
    // protection, it must not be called while the fixture is being built.
    DocumentProtection protection{[this](const ORX::String &text) { shown.push_back(text.narrow()); }};
    std::vector<std::string> shown;
};

// Runs every row at every level and checks three things together: the answer, whether the edit
// ran, and what the user saw.
TEST_F(DocumentProtectionTest, EachLevelRefusesItsEditsAndTellsTheUserWhereTheTableSays)
{
    // Compared as a whole, so any change of the wording has to be made here too.
    const std::string message =
        "This action can not be carried out because it is disabled by document protection";
    // Levels above 2 count as 2.
    for (DWORD level : {0u, 1u, 2u, 3u, 0xFFFFFFFFu})
        for (const GuardRow &row : kGuardRows)
        {
            const std::string label = std::string(row.name) + " at level " + std::to_string(level);
            protection.SetLevel(level);
            // Cleared for each row, so a message from the row before cannot be taken for this
            // one's.
            shown.clear();
            int runs = 0;
            const HRESULT result = protection.Guard(row.edit, [&runs] {
                ++runs;
                return S_OK;
            });
            // At level 1, PatchFixtures (bound 1) is refused with one message and no run, while
            // Record (bound 2) runs once, answers S_OK and shows nothing.
            const bool refused = level >= row.lowestRefusingLevel;
            EXPECT_EQ(result, refused ? kRefusedByProtection : S_OK) << label;
            EXPECT_EQ(runs, refused ? 0 : 1) << label;
            const std::vector<std::string> expected = refused && row.told == Told::Message
                                                          ? std::vector<std::string>{message}
                                                          : std::vector<std::string>{};
            EXPECT_EQ(shown, expected) << label;
        }
}

TEST_F(DocumentProtectionTest, ARefusalAnswersOneWhateverTheEditWouldHaveAnswered)
{
    protection.SetLevel(2);
    for (HRESULT wouldAnswer : {S_OK, S_FALSE, E_FAIL})
    {
        // The answer 1 has the same value as S_FALSE, so SUCCEEDED accepts a refusal and a caller
        // has to compare the value. For the same reason the S_FALSE round cannot tell a refusal
        // from an edit that ran; the S_OK and E_FAIL rounds can.
        EXPECT_EQ(protection.Guard(ProtectedEdit::Record, [wouldAnswer] { return wouldAnswer; }), 1)
            << wouldAnswer;
    }
    // With the protection off the edit's own answer must come through unchanged, failures
    // included.
    protection.SetLevel(0);
    for (HRESULT answer : {S_OK, S_FALSE, E_FAIL})
        EXPECT_EQ(protection.Guard(ProtectedEdit::Record, [answer] { return answer; }), answer) << answer;
}

TEST_F(DocumentProtectionTest, TheFourGuardsCompareTheLevelWithTheirBound)
{
    struct Case
    {
        DWORD level;
        bool fixtureLocked; // IsFixtureEditLocked and CheckFixtureEditLocked
        bool showLocked;    // CheckModifyLocked and CheckEditLocked
    };
    // Level 1 separates the two bounds: fixture edits are locked while the show can still be
    // modified. Level 7 must behave as 2 but is still reported by GetLevel as 7.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {7, true, true}};
    for (const Case &c : cases)
    {
        protection.SetLevel(c.level);
        EXPECT_EQ(protection.GetLevel(), c.level);
        shown.clear();
        EXPECT_EQ(protection.IsFixtureEditLocked(), c.fixtureLocked) << c.level;
        // Has to stand before the Check calls: IsFixtureEditLocked asks silently, whereas each of
        // the three below shows a message when it finds a lock.
        EXPECT_TRUE(shown.empty()) << c.level;
        EXPECT_EQ(protection.CheckFixtureEditLocked(), c.fixtureLocked) << c.level;
        EXPECT_EQ(protection.CheckModifyLocked(), c.showLocked) << c.level;
        EXPECT_EQ(protection.CheckEditLocked(), c.showLocked) << c.level;
        // One message for the fixture check and one for each of the two show checks: none at level
        // 0, 1 + 2 * 0 = 1 at level 1, and 1 + 2 * 1 = 3 from level 2 on.
        EXPECT_EQ(shown.size(), static_cast<std::size_t>(c.fixtureLocked) + 2 * c.showLocked) << c.level;
    }
}

// A guard made without a callback starts at level 0, which refuses nothing. PasteToScenes at level
// 2 is a refusal that would tell the user, so this takes the path where the absent callback
// matters.
TEST(DocumentProtectionWithoutShower, RefusesWithoutTellingAnyone)
{
    DocumentProtection protection;
    EXPECT_EQ(protection.GetLevel(), 0u);
    protection.SetLevel(2);
    EXPECT_TRUE(protection.Refuses(ProtectedEdit::PasteToScenes));
}

} // namespace
