// The object menu over named colours of a list: Rename asks for the new name (typed into the prompt),
// Delete takes the colour out; each is one step of the history given, undone in one.

#include "kscore/dialogs/ObjectMenu.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/objects/KSColour.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/INameableObject.h"

#include <gtest/gtest.h>

namespace {

// Runs each row of a case table against a fresh colour list and undo history. The menu choice, and
// for Rename a step that works the prompt, are queued on the script first, because Track opens
// both and comes back only when they are closed. ColourNames then flattens the list to strings,
// which are compared after the menu and again after Undo. The script belongs to the fixture, so
// the cases share it and what it has recorded so far.
std::vector<std::string> ColourNames(IContainer *colours)
{
    std::vector<std::string> names;
    DWORD count = 0;
    colours->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<INameableObject> named;
        colours->GetItemAs(i, INameableObject::iid, named.putVoid());
        // A missing interface or null name becomes "?", so the result keeps one entry per item and
        // the mismatch shows in the comparison.
        names.push_back(named && named->GetName() ? named->GetName()->narrow() : "?");
    }
    return names;
}

class ObjectMenuTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_NE(TestFramework(), nullptr);
    }
};

TEST_F(ObjectMenuTest, RenameAndDeleteAreEachOneUndoableStep)
{
    struct Case
    {
        const char *name;
        // Also the value Track has to return; 0 stands for a menu closed without a choice.
        UINT choice;
        const char *typed; // into the prompt; null cancels it
        std::vector<std::string> after;
        // Null skips the name check, as for the rename; the cases that change nothing leave the
        // loop before it is read.
        const char *undoName;
    };
    const Case cases[] = {
        {"dismissed", 0, nullptr, {"Red", "Blue", "Green"}, ""},
        {"rename cancelled", ObjectMenu::kRename, nullptr, {"Red", "Blue", "Green"}, ""},
        {"renamed", ObjectMenu::kRename, "Navy", {"Red", "Navy", "Green"}, nullptr},
        {"deleted", ObjectMenu::kDelete, nullptr, {"Red", "Green"}, ObjectMenu::kDeleteName},
    };
    for (const Case &c : cases)
    {
        COMPtr<IContainer> colours;
        CreateContainer(colours.put());
        ASSERT_TRUE(colours);
        std::vector<COMPtr<KSColour>> made;
        for (const char *name : {"Red", "Blue", "Green"})
        {
            made.emplace_back(new KSColour(0xFF000000u, ORX::String(name)));
            colours->Append(static_cast<IKSColour *>(made.back().get()));
        }
        COMPtr<IUndoHistory> history = CreateUndoHistory();
        ASSERT_TRUE(history);
        script.ChooseMenuItem(c.choice);
        if (c.choice == ObjectMenu::kRename)
            script.WorkDialog([&c](TDialog &prompt) {
                // A failing ASSERT here leaves only this lambda, not the test around it.
                ASSERT_TRUE(ShowAndActivate(prompt));
                EXPECT_EQ(prompt.GetWidget()->windowTitle().toStdString(), "New Name") << c.name;
                EXPECT_EQ(prompt.GetDlgItemText(TextStringDialogId::Answer).narrow(), "Blue") << c.name;
                if (!c.typed)
                {
                    ClickButton(prompt, IDCANCEL);
                    return;
                }
                ASSERT_TRUE(TypeInto(prompt, TextStringDialogId::Answer, c.typed)) << c.name;
                ClickButton(prompt, IDOK);
            });
        // The menu gets the middle colour, Blue, so a change to the wrong item would show: Rename
        // gives Red, Navy, Green and Delete gives Red, Green.
        ObjectMenu menu(static_cast<IKSColour *>(made[1].get()), colours.get(), history.get());
        EXPECT_EQ(menu.Track(&owner, TPoint(100, 100)), c.choice) << c.name;
        EXPECT_TRUE(script.Finished()) << c.name;
        ASSERT_FALSE(script.PopupMenus().empty()) << c.name;
        // Menus of earlier cases may still be recorded, so the last one is taken.
        const auto &items = script.PopupMenus().back().GetItems();
        ASSERT_EQ(items.size(), 2u) << c.name;
        EXPECT_EQ(items[0].text.narrow(), "&Rename") << c.name;
        EXPECT_EQ(items[1].text.narrow(), "&Delete") << c.name;
        EXPECT_EQ(ColourNames(colours.get()), c.after) << c.name;
        const bool changed = c.after != std::vector<std::string>{"Red", "Blue", "Green"};
        // Compared as two booleans, so an unwanted undo step fails as well as a missing one.
        EXPECT_EQ(history->CanUndo() == S_OK, changed) << c.name;
        if (!changed)
            continue;
        if (c.undoName)
        {
            ORX::String undoName;
            history->GetUndoName(&undoName);
            EXPECT_EQ(undoName.narrow(), c.undoName) << c.name;
        }
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(ColourNames(colours.get()), (std::vector<std::string>{"Red", "Blue", "Green"})) << c.name;
    }
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

} // namespace
