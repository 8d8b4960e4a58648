// The show's macro command set as the host's message editor holds it: 34 entries in their categories, each
// with its parameters and the record type word they make, and the entries that share one parameter list.

#include "kscore/document/class/MacroCommandSet.h"

#include "host/macros/MessageEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class MacroCommandSetTest : public testing::Test
{
protected:
    COMPtr<MessageEditor> editor{new MessageEditor()};

    const MessageEditor::Registration &registered(DWORD id)
    {
        const MessageEditor::Registration *found = editor->Find(id);
        EXPECT_TRUE(found) << std::hex << id;
        static const MessageEditor::Registration none;
        return found ? *found : none;
    }
};

TEST_F(MacroCommandSetTest, ThirtyFourEntriesInTheirCategories)
{
    ASSERT_EQ(RegisterMacroCommandSet(editor.get()), 34);
    std::map<std::string, int> perCategory;
    for (const MacroCommandEntry &entry : MacroCommandSet())
    {
        const MessageEditor::Registration &made = registered(entry.id);
        ++perCategory[made.category.narrow()];
        EXPECT_EQ(made.name.narrow(), entry.name);
        EXPECT_TRUE(made.description.empty()) << entry.name;
        EXPECT_TRUE(made.offered) << entry.name;
    }
    const std::map<std::string, int> expected = {{"Mimic", 17},    {"Submasters", 3}, {"Cues", 6},
                                                 {"Sequences", 3}, {"Buttons", 3},    {"Step Source", 1},
                                                 {"Network", 1}};
    EXPECT_EQ(perCategory, expected);
}

TEST_F(MacroCommandSetTest, ParametersMakeTheirRecordsTypeWordAndSharedListsAreOneObject)
{
    ASSERT_EQ(RegisterMacroCommandSet(editor.get()), 34);
    struct Case
    {
        const char *name;
        DWORD id;
        std::vector<std::string> labels;
        DWORD typeWord;
        // An entry whose list is the same object, or 0.
        DWORD sameListAs;
    };
    const Case cases[] = {
        {"Home Movers", 0x80110023, {}, 0, 0},
        {"Home Channel", 0x80110032, {"Channel"}, 0x1, 0},
        {"ExecuteCommand", 0x8011002F, {"Command Text"}, 0x7, 0},
        {"Adjust Fixed (DMX)", 0x8011000B, {"Amount"}, 0x2, 0},
        {"Adjust Relative (%)", 0x8011000D, {"Amount"}, 0x2, 0x8011000C},
        {"Select Group", 0x80110039, {"Plot Group"}, 0x7, 0},
        {"Set Sub. Level (%)", 0x80110038, {"Submaster", "Level"}, 0x11, 0},
        {"Set Sub. Level (DMX)", 0x80110037, {"Submaster", "Level"}, 0x11, 0},
        {"Press Button", 0x8011001A, {"Button Page", "Button Number"}, 0x17, 0},
        {"Button Down", 0x80110018, {"Button Page", "Button Number"}, 0x17, 0x8011001A},
        {"Button Up", 0x80110019, {"Button Page", "Button Number"}, 0x17, 0x8011001A},
        {"Step Step Source", 0x80110015, {"Step Source"}, 0x7, 0},
        {"Send Server Command", 0x8011003C, {"Server Name", "Command"}, 0x77, 0},
    };
    for (const Case &c : cases)
    {
        const MessageEditor::Registration &made = registered(c.id);
        std::vector<std::string> labels;
        if (made.params)
            for (const MessageParam &param : made.params->Params())
                labels.push_back(param.label.narrow());
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(made.params ? made.params->RecordTypeWord() : 0u, c.typeWord) << c.name;
        if (c.sameListAs)
        {
            EXPECT_EQ(made.params.get(), registered(c.sameListAs).params.get()) << c.name;
        }
    }
    // The percentage level is limited to 0..100, the DMX level to 0..255; the submaster is an NInt.
    const auto &percent = registered(0x80110038).params->Params();
    EXPECT_EQ(percent[0].adjuster.narrow(), "NIADJ");
    EXPECT_EQ(percent[1].adjuster.narrow(), "IADJ(0,100)");
    EXPECT_EQ(registered(0x80110037).params->Params()[1].adjuster.narrow(), "IADJ(0,255)");
    EXPECT_EQ(registered(0x8011000D).params->Params()[0].adjuster.narrow(), "IADJ(0,100)");
    EXPECT_EQ(registered(0x8011001A).params->Params()[0].control.narrow(), "ComboBox");
    EXPECT_EQ(registered(0x8011001A).params->Params()[0].adjuster.narrow(), "ButtonPages");
    // Channels and buttons are stored as the engine's index from 0 and shown from 1, as the mimic and the
    // button pages number them; a channel up to the channel map's 512.
    EXPECT_EQ(registered(0x8011001A).params->Params()[1].adjuster.narrow(), "NIADJ");
    EXPECT_EQ(registered(0x8011002C).params->Params()[0].adjuster.narrow(), "NIADJ(1,512)");
    EXPECT_EQ(registered(0x80110032).params->Params()[0].adjuster.narrow(), "NIADJ(1,512)");
}

TEST_F(MacroCommandSetTest, WithoutAnEditorNothingIsRegistered)
{
    EXPECT_EQ(RegisterMacroCommandSet(nullptr), 0);
}

} // namespace
