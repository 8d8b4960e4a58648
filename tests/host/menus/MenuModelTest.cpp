// The menu model: paths and groups merged into the standard skeleton, lookups, properties, the
// outline dump and the menu class object.

#include "tests/host/menus/MenuTestSupport.h"
#include "zaf/client/ZAFClassObject.h"

using namespace menutest;

namespace {
// Commands of several modules, in an order unlike the menu order.
const std::vector<CommandRow> kModuleCommands = {
    {u"File|Exit^EXIT", 1010},
    {u"File^FILE|Open...^CREATE", 1001, Accelerator(kCtrl, 'O')},
    {u"File|Save^SAVE", 1003, Accelerator(kCtrl, 'S')},
    {u"Edit|&Copy^DATA", 1020, Accelerator(kCtrl, 'C')},
    {u"File|Save As...^SAVE", 1004},
    {u"Window|Cascade^MDI", 1030},
    {u"File|Print Setup...^PRINTSETUP", 1006},
    {u"File|&Print^PRINT", 1005, Accelerator(kCtrl, 'P')},
    {u"Edit|&Undo^UNDO", 1021, Accelerator(kCtrl, 'Z')},
    {u"Tools^WINDOW|Macros^MACRO|Start Recording", 1040},
    {u"Setup^CONTAINER|Patch...", 1050},
    {u"Window|Show 1^DOCUMENTS", 1031},
    {u"Fixtures^OBJECT|List", 1051},
    {u"Window|Stage View^VIEWS", 1032},
    {u"File|Close^CLOSE", 1002},
    {u"Help|About Kestrane...^ABOUT", 1060},
    {u"Help|Support^SUPPORT", 1061},
    {u"Edit|&Paste^DATA", 1022, Accelerator(kCtrl, 'V')},
};
} // namespace

// The place-holders give the skeleton its order but are not part of the outline, so only titles
// and separator lines show.
TEST(MenuModelTest, SkeletonAloneShowsFileEditWindowHelp)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    AddPaths(menu.get(), SkeletonPaths());
    EXPECT_EQ(TopLevelMenus(*menu.get()), (std::vector<std::string>{"File", "Edit", "Window", "Help"}));
    EXPECT_EQ(Outline(*menu.get()), "File\n"
                                    "  ---\n"
                                    "  ---\n"
                                    "  ---\n"
                                    "  ---\n"
                                    "  ---\n"
                                    "Edit\n"
                                    "  ---\n"
                                    "  ---\n"
                                    "Window\n"
                                    "  ---\n"
                                    "  ---\n"
                                    "Help\n");
}

TEST(MenuModelTest, CommandsOfEveryModuleFallIntoTheSkeletonGroups)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    // The skeleton must come first. Its place-holders fix the position of each group, so the order
    // in which the modules add their commands matters only within a group.
    AddPaths(menu.get(), SkeletonPaths());
    AddRows(menu.get(), kModuleCommands);
    // Exit is added first and still ends up last, behind the EXIT place-holder. Copy and Paste
    // share DATA and keep the order in which they were added. The two adjacent lines in File
    // enclose the DOCPROPS group, which has no entry here. Tools names the group WINDOW, so it
    // follows Window and stays ahead of Help.
    EXPECT_EQ(Outline(*menu.get()), "File\n"
                                    "  Open... [Ctrl+O]\n"
                                    "  ---\n"
                                    "  Close []\n"
                                    "  ---\n"
                                    "  Save [Ctrl+S]\n"
                                    "  Save As... []\n"
                                    "  ---\n"
                                    "  &Print [Ctrl+P]\n"
                                    "  Print Setup... []\n"
                                    "  ---\n"
                                    "  ---\n"
                                    "  Exit []\n"
                                    "Edit\n"
                                    "  &Undo [Ctrl+Z]\n"
                                    "  ---\n"
                                    "  &Copy [Ctrl+C]\n"
                                    "  &Paste [Ctrl+V]\n"
                                    "  ---\n"
                                    "Setup\n"
                                    "  Patch... []\n"
                                    "Fixtures\n"
                                    "  List []\n"
                                    "Window\n"
                                    "  Stage View []\n"
                                    "  ---\n"
                                    "  Cascade []\n"
                                    "  ---\n"
                                    "  Show 1 []\n"
                                    "Tools\n"
                                    "  Macros\n"
                                    "    Start Recording []\n"
                                    "Help\n"
                                    "  About Kestrane... []\n"
                                    "  Support []\n");
}

// At each level a name that matches an existing submenu reuses it, while a final name always adds
// a new entry. A new item goes behind the last item of its group, or to the end if the group is
// not there yet.
TEST(MenuModelTest, PathsMergeByGroupAndName)
{
    struct Case
    {
        const char *name;
        std::vector<std::u16string> paths;
        std::string outline;
    };
    // In the case with NOSUCH, Import finds no such group and goes to the end, and Quit follows
    // it. Export then finds Import's group and goes right behind Import, ahead of Quit. In the
    // third case Save As... joins Save ahead of Close in the same way. "File|^" still creates
    // File, because the levels before the faulty last one are handled first.
    const Case cases[] = {
        {"top-level place-holders order the menus",
         {u"^FILE", u"^EDIT", u"^WINDOW", u"^HELP", u"Help^HELP|", u"File^FILE|", u"Edit^EDIT|"},
         "File\nEdit\nHelp\n"},
        {"entry place-holders order the entries",
         {u"File|^CREATE", u"File|^CLOSE", u"File|^SAVE", u"File|^EXIT", u"File|Exit^EXIT", u"File|Save^SAVE",
          u"File|Close^CLOSE"},
         "File\n  Close []\n  Save []\n  Exit []\n"},
        {"an entry joins the end of its group's run",
         {u"File|Save^SAVE", u"File|Close^CLOSE", u"File|Save As...^SAVE"},
         "File\n  Save []\n  Save As... []\n  Close []\n"},
        {"an empty or unknown group goes to the end",
         {u"File|Exit^EXIT", u"File|Import^NOSUCH", u"File|Quit", u"File|Export^NOSUCH"},
         "File\n  Exit []\n  Import []\n  Export []\n  Quit []\n"},
        {"names match ignoring case and the mnemonic",
         {u"File|A", u"&File|B", u"file|C", u"FILE|D"},
         "File\n  A []\n  B []\n  C []\n  D []\n"},
        {"the same path twice gives two entries but one submenu",
         {u"File^FILE|", u"File|Save^SAVE", u"File^FILE|", u"File|Save^SAVE"},
         "File\n  Save []\n  Save []\n"},
        {"separators accumulate", {u"Setup^CONTAINER|-", u"Setup^CONTAINER|-"}, "Setup\n  ---\n  ---\n"},
        {"a menu without entries", {u"Help^HELP|"}, "Help\n"},
        {"a place-holder without a group adds nothing", {u"^", u"File|^"}, "File\n"},
        {"an entry where a submenu is needed stops the path",
         {u"File|Save", u"File|Save|Deeper"},
         "File\n  Save []\n"},
        {"menus stand at the place of their group",
         {u"^CONTAINER", u"^OBJECT", u"Fixtures^OBJECT|List", u"Setup^CONTAINER|Patch"},
         "Setup\n  Patch []\nFixtures\n  List []\n"},
        {"a nested submenu",
         {u"Tools^WINDOW|Macros^MACRO|Start Recording"},
         "Tools\n  Macros\n    Start Recording []\n"},
    };
    for (const Case &c : cases)
    {
        // Each case starts from an empty tree, since groups left from an earlier case would change
        // where items go.
        COMPtr<ZAFMenu> menu = NewMenu();
        AddPaths(menu.get(), c.paths);
        // Place-holders do not show in the outline, so their effect can be seen only in the order
        // of the visible items.
        EXPECT_EQ(Outline(*menu.get()), c.outline) << c.name;
    }
}

// Once a level starts with "^", the bar no longer separates: the rest of the path is the group
// name. "File|^PRINT|-" therefore adds a place-holder of the group "PRINT|-", and the "-" makes no
// separator.
TEST(MenuModelTest, APlaceHolderFollowedByMoreTextKeepsTheWholeRestAsItsGroup)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    AddPaths(menu.get(), {u"File|^PRINT", u"File|Print^PRINT", u"File|^PRINT|-"});
    EXPECT_EQ(Outline(*menu.get()), "File\n  Print []\n");
    // The dump, unlike the outline, names the place-holders. The last one stands at the end
    // because "PRINT|-" is a different group from PRINT.
    EXPECT_EQ(DumpText(*menu.get()), "\n"
                                     " {\n"
                                     " File\n"
                                     "  {\n"
                                     "    ORX- MenuGroupPlaceHolder :PRINT\n"
                                     "    Print\n"
                                     "    ORX- MenuGroupPlaceHolder :PRINT|-\n"
                                     "  }\n"
                                     " }\n");
}

// The first of the seven lines is empty: it holds the name of the root, which has none.
TEST(MenuModelTest, DumpOfOneSubmenuWithOneEntryWritesSevenLines)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    AddPaths(menu.get(), {u"File|Save"});
    EXPECT_EQ(DumpText(*menu.get()), "\n {\n File\n  {\n    Save\n  }\n }\n");
}

TEST(MenuModelTest, DumpOfTheSkeletonWithCommandsNamesEveryItem)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    AddPaths(menu.get(), SkeletonPaths());
    AddRows(menu.get(), {{u"File^FILE|Open...^CREATE", 1001, Accelerator(kCtrl, 'O')},
                         {u"Edit|&Copy^DATA", 1020},
                         {u"Tools^WINDOW|Macros^MACRO|Start Recording", 1040}});
    // The indent depends on the depth d, which is 1 for the top level: braces and submenu titles
    // get d spaces, other items twice as many. In Macros, at depth 3, the braces stand at 3 and
    // Start Recording at 6. Names appear without the mnemonic mark and without keys, so "&Copy"
    // reads "Copy". Tools comes after Window but before the MACRO place-holder, because its own
    // group is WINDOW and MACRO belongs to the submenu inside it.
    EXPECT_EQ(DumpText(*menu.get()), "\n"
                                     " {\n"
                                     "  ORX- MenuGroupPlaceHolder :FILE\n"
                                     " File\n"
                                     "  {\n"
                                     "    ORX- MenuGroupPlaceHolder :CREATE\n"
                                     "    Open...\n"
                                     "    ORX- HardSeparator :\n"
                                     "    ORX- MenuGroupPlaceHolder :CLOSE\n"
                                     "    ORX- HardSeparator :\n"
                                     "    ORX- MenuGroupPlaceHolder :SAVE\n"
                                     "    ORX- HardSeparator :\n"
                                     "    ORX- MenuGroupPlaceHolder :PRINT\n"
                                     "    ORX- MenuGroupPlaceHolder :PRINTSETUP\n"
                                     "    ORX- HardSeparator :\n"
                                     "    ORX- MenuGroupPlaceHolder :DOCPROPS\n"
                                     "    ORX- HardSeparator :\n"
                                     "    ORX- MenuGroupPlaceHolder :EXIT\n"
                                     "  }\n"
                                     "  ORX- MenuGroupPlaceHolder :EDIT\n"
                                     " Edit\n"
                                     "  {\n"
                                     "    ORX- MenuGroupPlaceHolder :UNDO\n"
                                     "    ORX- HardSeparator :\n"
                                     "    ORX- MenuGroupPlaceHolder :DATA\n"
                                     "    Copy\n"
                                     "    ORX- HardSeparator :\n"
                                     "    ORX- MenuGroupPlaceHolder :SETTINGS\n"
                                     "  }\n"
                                     "  ORX- MenuGroupPlaceHolder :CONTAINER\n"
                                     "  ORX- MenuGroupPlaceHolder :OBJECT\n"
                                     "  ORX- MenuGroupPlaceHolder :WINDOW\n"
                                     " Window\n"
                                     "  {\n"
                                     "    ORX- MenuGroupPlaceHolder :VIEWS\n"
                                     "    ORX- HardSeparator :\n"
                                     "    ORX- MenuGroupPlaceHolder :MDI\n"
                                     "    ORX- HardSeparator :\n"
                                     "    ORX- MenuGroupPlaceHolder :DOCUMENTS\n"
                                     "  }\n"
                                     " Tools\n"
                                     "  {\n"
                                     "  Macros\n"
                                     "   {\n"
                                     "      Start Recording\n"
                                     "   }\n"
                                     "  }\n"
                                     "  ORX- MenuGroupPlaceHolder :MACRO\n"
                                     "  ORX- MenuGroupPlaceHolder :HELP\n"
                                     " Help\n"
                                     "  {\n"
                                     "  }\n"
                                     " }\n");
}

TEST(MenuModelTest, FindItemByPathLeadsToEntriesOnly)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    AddPaths(menu.get(), {u"File|^SAVE", u"File|-", u"File|Save^SAVE", u"Tools|Macros|Play"});
    struct Case
    {
        const char16_t *path;
        DWORD kind; // 99: not found
    };
    // Names are compared without case and without "&", so "file|&SAVE" finds Save. Place-holders
    // and separators are found by the names the dump gives them. A path that ends at a submenu
    // finds nothing, nor does one that continues below an entry. The "^" is not split off here,
    // unlike when adding, so "File|Save^SAVE" looks for an item of that full name.
    const Case cases[] = {
        {u"File|Save", MenuItem::EntryKind},
        {u"file|&SAVE", MenuItem::EntryKind},
        {u"Tools|Macros|Play", MenuItem::EntryKind},
        {u"File|ORX- MenuGroupPlaceHolder :SAVE", MenuItem::PlaceHolderKind},
        {u"File|ORX- HardSeparator :", MenuItem::SeparatorKind},
        {u"File", 99},
        {u"Tools|Macros", 99},
        {u"File|Nope", 99},
        {u"File|Save|Deeper", 99},
        {u"Nope|Save", 99},
        {u"File|Save^SAVE", 99},
    };
    for (const Case &c : cases)
    {
        const MenuItem *found = menu->FindItemByPath(c.path);
        // 99 is a marker of this table and no real kind, so these rows must be handled before the
        // pointer is used.
        if (c.kind == 99)
            EXPECT_EQ(found, nullptr) << ORX::String(c.path).narrow();
        else
        {
            ASSERT_NE(found, nullptr) << ORX::String(c.path).narrow();
            EXPECT_EQ(found->Kind(), c.kind) << ORX::String(c.path).narrow();
        }
    }
}

TEST(MenuModelTest, RemoveItemDestroysTheNamedItem)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    AddPaths(menu.get(), {u"File|^SAVE", u"File|Save^SAVE", u"File|Close"});
    EXPECT_EQ(menu->RemoveItem(u"File|Save"), S_OK);
    EXPECT_EQ(Outline(*menu.get()), "File\n  Close []\n");
    // The entry is gone, so the same path now fails.
    EXPECT_EQ(menu->RemoveItem(u"File|Save"), E_FAIL);
    // Lookup by path does not lead to submenus, so a whole menu cannot be removed this way.
    EXPECT_EQ(menu->RemoveItem(u"File"), E_FAIL);
    EXPECT_EQ(menu->RemoveItem(nullptr), E_FAIL);
    // Without its place-holder the group is new again: its next entry goes to the end.
    EXPECT_EQ(menu->RemoveItem(u"File|ORX- MenuGroupPlaceHolder :SAVE"), S_OK);
    // Had the place-holder still been there, this entry would have gone right behind it, ahead of
    // Close.
    AddPaths(menu.get(), {u"File|Save As...^SAVE"});
    EXPECT_EQ(Outline(*menu.get()), "File\n  Close []\n  Save As... []\n");
}

TEST(MenuModelTest, SetItemPropertyChangesOnlyTextItemsAndKnownProperties)
{
    struct Case
    {
        const char *name;
        const char16_t *path;
        DWORD property;
        DWORD value;
        HRESULT expected;
        std::string outline;
    };
    // The outline without the final separator line, which the check in the loop appends for each
    // case.
    const std::string unchanged = "File\n  Save []\n  Close []\n";
    // Items that are not text entries refuse the change, as does a path that leads to nothing.
    // Properties are checked too: 4 is not a known one and fails even on an entry. Showing Save
    // and setting its flag succeed without a visible effect, since entries start out visible and
    // the flag is not part of the outline.
    const Case cases[] = {
        {"hide an entry", u"File|Save", ZafMenuProperty::Visible, 0, S_OK, "File\n  Close []\n"},
        {"show an entry", u"File|Save", ZafMenuProperty::Visible, 1, S_OK, unchanged},
        {"separator before an entry", u"File|Close", ZafMenuProperty::SeparatorBefore, 1, S_OK,
         "File\n  Save []\n  ---\n  Close []\n"},
        {"accelerator of an entry", u"File|Save", ZafMenuProperty::Accelerator, Accelerator(kCtrl, 'S'), S_OK,
         "File\n  Save [Ctrl+S]\n  Close []\n"},
        {"flag of an entry", u"File|Save", ZafMenuProperty::EntryFlag, 1, S_OK, unchanged},
        {"unknown property", u"File|Save", 4, 1, E_FAIL, unchanged},
        {"a submenu", u"File", ZafMenuProperty::Visible, 0, E_FAIL, unchanged},
        {"a place-holder", u"File|ORX- MenuGroupPlaceHolder :SAVE", ZafMenuProperty::Visible, 0, E_FAIL,
         unchanged},
        {"a separator", u"File|ORX- HardSeparator :", ZafMenuProperty::SeparatorBefore, 0, E_FAIL, unchanged},
        {"nothing", u"File|Nope", ZafMenuProperty::Visible, 0, E_FAIL, unchanged},
        {"a null path", nullptr, ZafMenuProperty::Visible, 0, E_FAIL, unchanged},
    };
    for (const Case &c : cases)
    {
        // A new tree for each case, so that a property set by one case cannot carry over into the
        // next.
        COMPtr<ZAFMenu> menu = NewMenu();
        AddPaths(menu.get(), {u"File|^SAVE", u"File|Save^SAVE", u"File|Close", u"File|-"});
        EXPECT_EQ(menu->SetItemProperty(c.path, c.property, &c.value), c.expected) << c.name;
        // The separator line added last belongs to the end of the menu.
        EXPECT_EQ(Outline(*menu.get()), c.outline + "  ---\n") << c.name;
    }

    COMPtr<ZAFMenu> menu = NewMenu();
    AddPaths(menu.get(), {u"File|Save"});
    // The value is read through the pointer, so null is refused even where path and property are
    // valid.
    EXPECT_EQ(menu->SetItemProperty(u"File|Save", ZafMenuProperty::Visible, nullptr), E_FAIL);
    const DWORD on = 1;
    ASSERT_EQ(menu->SetItemProperty(u"File|Save", ZafMenuProperty::EntryFlag, &on), S_OK);
    // The flag shows nowhere in the outline, so it is read from the entry itself. The cast relies
    // on the path leading to an entry, which the S_OK above confirms.
    EXPECT_TRUE(static_cast<MenuEntry *>(menu->FindItemByPath(u"File|Save"))->Flag());
}

TEST(MenuModelTest, PathsAreRefusedWhenNullOrTooLong)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    EXPECT_EQ(menu->AddItem(nullptr, nullptr), E_FAIL);
    // "File|" is 5 characters long, so the path has exactly MaxPathLength characters: the longest
    // one accepted. One more character is refused.
    const std::u16string longest = u"File|" + std::u16string(ZAFMenu::MaxPathLength - 5, u'x');
    const std::u16string tooLong = longest + u"x";
    EXPECT_EQ(menu->AddItem(tooLong.c_str(), nullptr), E_FAIL);
    // The length is checked before the path is taken apart. Otherwise the refused path would have
    // left an empty File menu behind.
    EXPECT_EQ(menu->Count(), 0u);
    EXPECT_EQ(menu->AddItem(longest.c_str(), nullptr), S_OK);
    EXPECT_NE(menu->FindItemByPath(longest), nullptr);
    EXPECT_EQ(menu->Reserved6(u"File", 0, 0), E_NOTIMPL);
}

TEST(MenuModelTest, EntriesCarryTheirCommandsIdAndAcceleratorText)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    // The first argument of Accelerator holds modifier and kind bits, the second the key. 8 with 5
    // is function key 5, giving "F5". 0x10 | 2 with 36 is the virtual key Home with Shift, giving
    // "Shift+Home".
    AddRows(menu.get(), {{u"File|&Save^SAVE", 1003, Accelerator(kCtrl, 'S')},
                         {u"File|Close", 1002},
                         {u"View|Refresh", 1007, Accelerator(8, 5)},
                         {u"View|Home", 1008, Accelerator(0x10 | 2, 36)}});
    struct Case
    {
        const char16_t *path;
        DWORD commandId;
        std::u16string text;
        std::u16string displayName;
    };
    // The text is the name with its mnemonic mark, a tab and the key text. The tab is there even
    // without keys, as for Close, so code that splits at the tab always finds one. The display
    // name drops both the mark and the keys.
    const Case cases[] = {
        {u"File|Save", 1003, u"&Save\tCtrl+S", u"Save"},
        {u"File|Close", 1002, u"Close\t", u"Close"},
        {u"View|Refresh", 1007, u"Refresh\tF5", u"Refresh"},
        {u"View|Home", 1008, u"Home\tShift+Home", u"Home"},
    };
    for (const Case &c : cases)
    {
        // The dynamic cast gives null both for a path that leads nowhere and for an item that is
        // no entry, so one check covers both.
        auto *entry = dynamic_cast<MenuEntry *>(menu->FindItemByPath(c.path));
        ASSERT_NE(entry, nullptr) << ORX::String(c.path).narrow();
        EXPECT_EQ(entry->CommandId(), c.commandId);
        EXPECT_EQ(entry->GetText().u16(), c.text);
        EXPECT_EQ(entry->DisplayName().u16(), c.displayName);
    }
}

TEST(MenuModelTest, ItemKindsAndConcreteness)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    AddPaths(menu.get(), {u"^FILE", u"File^FILE|", u"File|-", u"File|Save"});
    // Items are walked in menu order. File carries the group FILE and so stands directly behind
    // that group's place-holder.
    const MenuItem *placeHolder = menu->First();
    const MenuItem *file = placeHolder->NextItem();
    const MenuItem *separator = static_cast<const Menu *>(file)->First();
    const MenuItem *save = separator->NextItem();
    EXPECT_EQ(placeHolder->Kind(), MenuItem::PlaceHolderKind);
    // A place-holder only marks a position and is not concrete, whereas a separator is, although
    // it has no text.
    EXPECT_FALSE(placeHolder->IsConcrete());
    EXPECT_FALSE(placeHolder->SeparatorBefore());
    EXPECT_EQ(file->Kind(), MenuItem::MenuKind);
    EXPECT_TRUE(file->IsConcrete());
    EXPECT_EQ(separator->Kind(), MenuItem::SeparatorKind);
    EXPECT_TRUE(separator->IsConcrete());
    // A separator item reports a separator before itself, so one question covers both it and an
    // entry with that property set.
    EXPECT_TRUE(separator->SeparatorBefore());
    EXPECT_EQ(save->Kind(), MenuItem::EntryKind);
    EXPECT_TRUE(save->IsConcrete());
    EXPECT_EQ(file->GetGroup(), ORX::String("FILE"));
    // The prefix is part of the display name, and it is also the name under which FindItemByPath
    // and the dump know the item.
    EXPECT_EQ(placeHolder->DisplayName(), ORX::String("ORX- MenuGroupPlaceHolder :FILE"));
}

TEST(MenuModelTest, CloneCopiesTheWholeSubtree)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    AddRows(
        menu.get(),
        {{u"File|^SAVE"}, {u"File|Save^SAVE", 1003, Accelerator(kCtrl, 'S')}, {u"File|Recent|a.show", 1009}});
    // Save is hidden before the copy is made, so the copy's outline can show whether the property
    // came along.
    const DWORD off = 0;
    ASSERT_EQ(menu->SetItemProperty(u"File|Save", ZafMenuProperty::Visible, &off), S_OK);
    // No top-level place-holder was added here, so the first item is File itself.
    const MenuItem *file = menu->First();
    std::unique_ptr<MenuItem> copy = file->Clone();
    ASSERT_EQ(copy->Kind(), MenuItem::MenuKind);
    const auto &copied = static_cast<const Menu &>(*copy);
    // The dump also lists hidden items and place-holders, so it compares the complete structure.
    // The outline below lacks Save, which shows that the hidden state was copied too.
    EXPECT_EQ(DumpText(copied), DumpText(static_cast<const Menu &>(*file)));
    EXPECT_EQ(Outline(copied), "Recent\n  a.show []\n");
    AddPaths(menu.get(), {u"File|Later"});
    // The three are the place-holder, Save and Recent. Later went into the original only, so the
    // two trees share no list of items.
    EXPECT_EQ(copied.Count(), 3u);
}

TEST(MenuModelTest, UsesAcceleratorLooksThroughSubmenus)
{
    COMPtr<ZAFMenu> menu = NewMenu();
    AddRows(menu.get(),
            {{u"File|^SAVE"}, {u"File|Save^SAVE", 1003, Accelerator(kCtrl, 'S')}, {u"File|Close", 1002}});
    struct Case
    {
        DWORD modifiers;
        DWORD key;
        bool used;
    };
    // Modifiers and key must both match: 'S' without Ctrl is not in use. Close has no accelerator,
    // and asking for 0 with 0 must not match it, or the absence of keys would count as a clash.
    const Case cases[] = {{kCtrl, 'S', true}, {kCtrl, 'Q', false}, {0, 'S', false}, {0, 0, false}};
    for (const Case &c : cases)
        EXPECT_EQ(menu->UsesAccelerator(c.modifiers, c.key), c.used) << c.modifiers << "/" << c.key;
    EXPECT_TRUE(menu->FindItemByPath(u"File|Save")->UsesAccelerator(kCtrl, 'S'));
    EXPECT_FALSE(menu->FindItemByPath(u"File|ORX- MenuGroupPlaceHolder :SAVE")->UsesAccelerator(kCtrl, 'S'));
}

TEST(MenuModelTest, TheMenuClassMakesEmptyTreesAndRefusesAggregation)
{
    COMPtr<IGenericClassObject> menus(new ZAFMenuClass);
    ClassId id = 0;
    ORX::String name;
    // Starts as a valid pointer, so the null below must have been written by GetCategory.
    const GUID *category = &IID_IUnknown;
    EXPECT_EQ(menus->GetClassId(&id), S_OK);
    EXPECT_EQ(id, ZafClass::Menu);
    EXPECT_EQ(menus->GetClassName(&name), S_OK);
    EXPECT_EQ(name, ORX::String("class ZAFMenu"));
    EXPECT_EQ(menus->GetCategory(&category), S_OK);
    EXPECT_EQ(category, nullptr);

    COMPtr<IZAFMenu> made;
    // A non-null outer object asks for aggregation. The class answers E_FAIL and leaves the out
    // pointer null.
    COMPtr<IUnknown> outer(new ZAFMenu);
    EXPECT_EQ(menus->CreateInstance(outer.get(), IZAFMenu::iid, made.putVoid()), E_FAIL);
    EXPECT_FALSE(made);
    ASSERT_EQ(menus->CreateInstance(nullptr, IZAFMenu::iid, made.putVoid()), S_OK);
    // The new tree accepts a path without a command, so it is ready for use as soon as it is
    // created.
    EXPECT_EQ(made->AddItem(u"File|Save", nullptr), S_OK);
    COMPtr<IUnknown> unknown;
    EXPECT_EQ(made->QueryInterface(IID_IUnknown, unknown.putVoid()), S_OK);
    COMPtr<IZAFCommand> notAMenu;
    // A menu answers for its own interface and IUnknown but not for an unrelated one.
    EXPECT_EQ(made->QueryInterface(IZAFCommand::iid, notAMenu.putVoid()), E_NOINTERFACE);
}

TEST(MenuModelTest, TheMenuClassIsOnTheHostsRegistrationList)
{
    ZAFClassObject *menuRecord = nullptr;
    // The list holds registration records, not class objects, so the record is recognised by its
    // template type. The class object is created from it only afterwards.
    for (ZAFClassObject *record = ZAFClassObject::Head(); record; record = record->Next())
        if (dynamic_cast<RegisterClassObject<ZAFMenuClass> *>(record))
            menuRecord = record;
    ASSERT_NE(menuRecord, nullptr);
    COMPtr<IUnknown> classObject(menuRecord->CreateClassObject());
    // CreateClassObject returns a plain IUnknown, so the class interface has to be asked for
    // before the id can be read.
    COMPtr<IGenericClassObject> menus = QueryAs<IGenericClassObject>(classObject.get());
    ASSERT_TRUE(menus);
    ClassId id = 0;
    EXPECT_EQ(menus->GetClassId(&id), S_OK);
    EXPECT_EQ(id, ZafClass::Menu);
}
