// The fixture library and palette dialogs over a library of five types: grouping by category and by
// manufacturer, the group and type lists clicked as the user clicks them, copying with the type list's
// menu, dragging a type out with the mouse, removing and making types, adding fixtures to a show from
// the palette's channel field, the "Edit Light" sheet's OK and Cancel clicked however the sheet was opened,
// and both dialogs following changes of the library made in other windows.

#include "kscore/dialogs/FixtureLibraryDlg.h"
#include "kscore/dialogs/FixtureTypeSheet.h"
#include "kscore/dialogs/NewFixtureDialog.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/dialogs/SymbolPreview.h"
#include "kscore/lib/adjust/ItemChangeRelay.h"
#include "kscore/model/SymbolCache.h"
#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CDrawing.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/Screen.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/DialogShow.h"
#include "tests/kscore/dialogs/FixtureDialogDriving.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IRootDocument.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace LibraryId = FixtureLibId;

// Answers the container's items in index order, so a type appended last is back(). The pointers
// hold no reference, since each COMPtr lets go at the end of its round, and they are good only
// while the container or another owner keeps the types. A null container gives an empty list.
std::vector<IFixtureClass *> LibraryItems(IContainer *container)
{
    std::vector<IFixtureClass *> items;
    DWORD count = 0;
    if (container)
        container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        container->GetItemAs(i, IFixtureClass::iid, type.putVoid());
        items.push_back(type.get());
    }
    return items;
}

// The channel (1-based, as the user numbers them) of each light of the show, in the show's order.
std::vector<DWORD> ShowLightChannels(IKestraneDocument &show)
{
    // The show counts channels from 0, so its channel 9 is answered as 10.
    std::vector<DWORD> channels = LightChannels(show);
    for (DWORD &channel : channels)
        ++channel;
    return channels;
}

// The library of five types is laid out so that the two groupings differ. By category Bravo has
// none, "Moving" holds both Alphas and Charlie, and "Wash" holds Delta. By manufacturer the second
// Alpha has none, "Acme" holds Charlie, the first Alpha and Delta, and "Bolt" holds Bravo. The
// members keep the types alive through the test, so plain pointers to them stay good even after
// the library drops them.
class FixtureLibraryDlgTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_NE(TestFramework(), nullptr);
        CreateContainer(library.put());
        ASSERT_TRUE(library);
        // Filed in this order: the two types called Alpha keep it within their group.
        for (FixtureClass *type : {charlie.get(), alpha1.get(), bravo.get(), alpha2.get(), delta.get()})
            library->Append(static_cast<IFixtureClass *>(type));
    }

    // Gives the same interface pointer that SetUp appended, so a type can be compared with the
    // items of a container by address. That tells the two Alphas apart, which their names cannot.
    IFixtureClass *face(const COMPtr<FixtureClass> &type) { return static_cast<IFixtureClass *>(type.get()); }

    COMPtr<FixtureClass> charlie = NamedType("Charlie", "Moving", "Acme");
    COMPtr<FixtureClass> alpha1 = NamedType("Alpha", "Moving", "Acme");
    COMPtr<FixtureClass> bravo = NamedType("Bravo", "", "Bolt");
    COMPtr<FixtureClass> alpha2 = NamedType("Alpha", "Moving", "");
    COMPtr<FixtureClass> delta = NamedType("Delta", "Wash", "Acme");
    COMPtr<IContainer> library;
};

// One dialog goes through all the cases, so each grouping is reached from the one before it, and
// the last case shows that category comes back after manufacturer.
TEST_F(FixtureLibraryDlgTest, GroupsByCategoryOrManufacturerAndListsAClickedGroupsTypesByName)
{
    FixtureLibraryDlg dialog(&owner, library.get());
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(ShowAndActivate(dialog));
    struct Case
    {
        const char *name;
        int downs; // presses of the down arrow on the grouping choice (up first to the top)
        std::vector<std::string> groups;
        int clicked;
        std::vector<IFixtureClass *> types;
    };
    const Case cases[] = {
        {"by category, the group without one", 0, {"<No Category>", "Moving", "Wash"}, 0, {face(bravo)}},
        {"by category, two of one name in filing order",
         0,
         {"<No Category>", "Moving", "Wash"},
         1,
         {face(alpha1), face(alpha2), face(charlie)}},
        {"by manufacturer",
         1,
         {"<No Manufacturer>", "Acme", "Bolt"},
         1,
         {face(alpha1), face(charlie), face(delta)}},
        {"by manufacturer, the group without one",
         1,
         {"<No Manufacturer>", "Acme", "Bolt"},
         0,
         {face(alpha2)}},
        {"back to category", 0, {"<No Category>", "Moving", "Wash"}, 2, {face(delta)}},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(FocusItem(dialog, LibraryId::Grouping)) << c.name;
        // Category is the first choice and manufacturer the next, so two presses up reach the top
        // from either, and c.downs then counts from a known place.
        ASSERT_TRUE(Strike({Press(Qt::Key_Up), Press(Qt::Key_Up)})) << c.name;
        for (int i = 0; i < c.downs; ++i)
            ASSERT_TRUE(Strike({Press(Qt::Key_Down)})) << c.name;
        EXPECT_EQ(dialog.Logic().IsGroupedByManufacturer(), c.downs == 1) << c.name;
        EXPECT_EQ(LineTexts(dialog, LibraryId::Groups), c.groups) << c.name;
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, c.clicked)) << c.name;
        // The types are compared by address first, since the names "Alpha", "Alpha" would look
        // right with the two types swapped. The wait allows the list to fill after the click has
        // returned.
        EXPECT_TRUE(RunUntil([&] { return LibraryItems(dialog.Types().GetContainer()) == c.types; }))
            << c.name;
        std::vector<std::string> names;
        // The expected lines are made from the expected types, so the list must show the names in
        // the same order as its container holds the types.
        for (IFixtureClass *type : c.types)
        {
            ORX::String name;
            type->GetName(&name);
            names.push_back(name.narrow());
        }
        EXPECT_TRUE(RunUntil([&] { return LineTexts(dialog, LibraryId::Types) == names; }))
            << c.name << ": " << ::testing::PrintToString(LineTexts(dialog, LibraryId::Types));
    }
    // The keyboard moves the group selection without changing the type list: only a click does.
    ASSERT_TRUE(FocusItem(dialog, LibraryId::Groups));
    // The last case left "Wash" selected with Delta listed. Up moves to "Moving", whose three
    // types would appear here if the keyboard changed the list.
    ASSERT_TRUE(Strike({Press(Qt::Key_Up)}));
    EXPECT_EQ(LineTexts(dialog, LibraryId::Types), std::vector<std::string>{"Delta"});
    // The picture is taken with a group and a type chosen: "Moving", then its third line, Charlie.
    ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, 1));
    ASSERT_TRUE(ClickLine(dialog, LibraryId::Types, 2));
    EXPECT_TRUE(SavePicture(dialog, "fixture-library.png"));
}

// The cases build on one another: the library holds five types after the dismissed menu, six after
// the copy of Charlie and seven after the copy of Alpha, and the expected lines grow with it.
TEST_F(FixtureLibraryDlgTest, CreateCopyFromTheTypeListsMenuAppendsACopyToTheLibraryFiledInTheGroup)
{
    // Different powers make the later comparison mean something: a copy made from the wrong one of
    // these two types would carry 575 for 6, or 6 for 575.
    charlie->SetPower(6);
    alpha1->SetPower(575);
    FixtureLibraryDlg dialog(&owner, library.get());
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(ShowAndActivate(dialog));
    ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, 1));
    ASSERT_TRUE(RunUntil([&] { return LineTexts(dialog, LibraryId::Types).size() == 3; }));
    struct Case
    {
        const char *name;
        int line;
        // The id of the menu item to choose, or 0 to close the menu without a choice.
        UINT choice;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the menu dismissed", 2, 0, {"Alpha", "Alpha", "Charlie"}},
        {"a copy of Charlie", 2, LightListBox::kCreateCopy, {"Alpha", "Alpha", "Charlie", "Charlie"}},
        {"a copy of the first Alpha, filed by its name",
         0,
         LightListBox::kCreateCopy,
         {"Alpha", "Alpha", "Alpha", "Charlie", "Charlie"}},
    };
    std::size_t libraryCount = 5;
    for (const Case &c : cases)
    {
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Types, c.line)) << c.name;
        // The source is looked up before the menu is used, because a new copy is sorted in among
        // the lines and c.line may then mean another type.
        IFixtureClass *original =
            LibraryItems(dialog.Types().GetContainer()).at(static_cast<std::size_t>(c.line));
        // The choice is queued before the right click that brings up the menu, so that it is there
        // when the menu asks for it.
        script.ChooseMenuItem(c.choice);
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Types, c.line, Qt::RightButton)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return script.Finished(); })) << c.name;
        ASSERT_FALSE(script.PopupMenus().empty()) << c.name;
        ASSERT_EQ(script.PopupMenus().back().GetItems().size(), 1u) << c.name;
        EXPECT_EQ(script.PopupMenus().back().GetItems()[0].text.narrow(), "Create Copy") << c.name;
        if (c.choice)
            ++libraryCount;
        const std::vector<IFixtureClass *> all = LibraryItems(library.get());
        ASSERT_EQ(all.size(), libraryCount) << c.name;
        EXPECT_TRUE(RunUntil([&] { return LineTexts(dialog, LibraryId::Types) == c.lines; }))
            << c.name << ": " << ::testing::PrintToString(LineTexts(dialog, LibraryId::Types));
        // With the menu dismissed there is no copy to examine; the unchanged count and lines above
        // were the whole check.
        if (!c.choice)
            continue;
        // A copy is appended, so it is the library's last item although the list shows it sorted
        // by name.
        IFixtureClass *copy = all.back();
        EXPECT_NE(copy, original) << c.name;
        // The copy must also be in the container of the group on show, which it belongs to because
        // it took over the category of its source.
        const std::vector<IFixtureClass *> shown = LibraryItems(dialog.Types().GetContainer());
        EXPECT_NE(std::find(shown.begin(), shown.end(), copy), shown.end()) << c.name;
        ORX::String name;
        copy->GetName(&name);
        ORX::String originalName;
        original->GetName(&originalName);
        EXPECT_EQ(name, originalName) << c.name;
        EXPECT_EQ(copy->GetPower(), original->GetPower()) << c.name;
        // A type of its own: the lights of the copy and of its source, saved and read again, each find their
        // own type by its id.
        GUID copyId{};
        GUID originalId{};
        copy->GetGuid(&copyId);
        original->GetGuid(&originalId);
        EXPECT_NE(copyId, originalId) << c.name;
        // The new id is compared with that of every type in the library, earlier copies included,
        // and not with the source's alone.
        for (IFixtureClass *other : LibraryItems(library.get()))
        {
            GUID otherId{};
            other->GetGuid(&otherId);
            EXPECT_TRUE(other == copy || otherId != copyId) << c.name;
        }
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// The drag is made of real mouse events on the window, while the drop is answered by the script,
// which also records the data that was dragged.
TEST_F(FixtureLibraryDlgTest, ATypeDraggedOutOfTheListWithTheMouseTravelsAsItself)
{
    FixtureLibraryDlg dialog(&owner, library.get());
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(ShowAndActivate(dialog));
    ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, 1));
    ASSERT_TRUE(RunUntil([&] { return LineTexts(dialog, LibraryId::Types).size() == 3; }));
    struct Case
    {
        const char *name;
        int line;
        // The button is pressed and let go this far apart, straight down. The cases lie on both
        // sides of the dead zone: 8 pixels start no drag, 15 and 25 do.
        int distance; // pixels moved with the button held
        IFixtureClass *dragged;
    };
    const Case cases[] = {
        {"a move within the dead zone starts nothing", 0, 8, nullptr},
        {"Charlie dragged down", 2, 15, face(charlie)},
        {"the second Alpha dragged", 1, 25, face(alpha2)},
    };
    QWidget *list = dialog.GetDlgItemWidget(LibraryId::Types);
    auto *view = qobject_cast<QAbstractItemView *>(list);
    ASSERT_NE(view, nullptr);
    QWindow *window = list->window()->windowHandle();
    for (const Case &c : cases)
    {
        const std::size_t before = script.DraggedData().size();
        // A drop is answered only where a drag is due. In the dead zone case the number of
        // recorded drags must stay what it was.
        if (c.dragged)
            script.AnswerDragDrop(DROPEFFECT_MOVE);
        // LineCentre answers in the list's coordinates, while the events below go to the window,
        // so the point is carried over by way of the viewport.
        const QPoint start = view->viewport()->mapTo(
            list->window(), view->viewport()->mapFrom(list, LineCentre(dialog, LibraryId::Types, c.line)));
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // The pointer travels in two steps, as a hand would move it: for a distance of 15 it is 7
        // pixels away and then 15, for 8 it is 4 and then 8.
        QTest::mouseMove(window, start + QPoint(0, c.distance / 2));
        QTest::mouseMove(window, start + QPoint(0, c.distance));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, c.distance));
        if (!c.dragged)
        {
            EXPECT_EQ(script.DraggedData().size(), before) << c.name;
            continue;
        }
        ASSERT_EQ(script.DraggedData().size(), before + 1) << c.name;
        // The dragged object is asked for its type interface and compared by address. For the
        // second Alpha this shows that the line pressed decides what travels, not the name, which
        // the first Alpha shares.
        const COMPtr<IFixtureClass> dragged = QueryAs<IFixtureClass>(script.DraggedData().back().get());
        EXPECT_EQ(dragged.get(), c.dragged) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// The library and its groups carry over from step to step: Bravo is removed first, and each type
// made after that adds one group to those listed so far.
TEST_F(FixtureLibraryDlgTest, RemoveTakesTheSelectedTypeOutAndNewAddsATypeOfTheChosenKind)
{
    FixtureLibraryDlg dialog(&owner, library.get());
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(ShowAndActivate(dialog));
    // Removing the only type of a group takes the group out of the list with it.
    ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, 0));
    ASSERT_TRUE(RunUntil([&] { return LineTexts(dialog, LibraryId::Types).size() == 1; }));
    ASSERT_TRUE(ClickLine(dialog, LibraryId::Types, 0));
    ClickButton(dialog, LibraryId::Remove);
    EXPECT_EQ(LibraryItems(library.get()),
              (std::vector<IFixtureClass *>{face(charlie), face(alpha1), face(alpha2), face(delta)}));
    EXPECT_EQ(LineTexts(dialog, LibraryId::Groups), (std::vector<std::string>{"Moving", "Wash"}));
    EXPECT_TRUE(LineTexts(dialog, LibraryId::Types).empty());

    struct Case
    {
        const char *name;
        int kind; // the radio button
        // The number typed for a light of several compartments; null leaves the field alone, and
        // the type is then expected to have one compartment.
        const char *compartments;
        const char *typeName;
        const char *category;
        DWORD expectedKind;
        DWORD expectedCompartments;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {"an intelligent light",
         NewFixtureId::Intelligent,
         nullptr,
         "Echo",
         "Scroller",
         1,
         1,
         {"Moving", "Scroller", "Wash"}},
        {"three compartments",
         NewFixtureId::Multi,
         "3",
         "Foxtrot",
         "Cyc",
         0,
         3,
         {"Cyc", "Moving", "Scroller", "Wash"}},
        {"a plain light",
         NewFixtureId::Plain,
         nullptr,
         "Golf",
         "",
         0,
         1,
         {"<No Category>", "Cyc", "Moving", "Scroller", "Wash"}},
    };
    for (const Case &c : cases)
    {
        // New... brings up two dialogs, first the choice of the kind and then the sheet of the new
        // type. Their work is queued in that order, and both pieces must be in place before New is
        // clicked, because the click returns only when both dialogs are done.
        script.WorkDialog([&c](TDialog &kind) {
            ASSERT_TRUE(ShowAndActivate(kind));
            EXPECT_EQ(kind.GetWidget()->windowTitle().toStdString(), "New Fixture Type");
            TickBox(kind, c.kind);
            if (c.compartments)
            {
                ASSERT_TRUE(TypeInto(kind, NewFixtureId::Compartments, c.compartments));
            }
            ClickButton(kind, IDOK);
        });
        script.WorkDialog([&c](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            // The name and the category are fields of the sheet's first page.
            TPropertyPage &details = PageOf(sheet, 0);
            ASSERT_TRUE(TypeInto(details, FixtureTypeId::Name, c.typeName));
            ASSERT_TRUE(TypeInto(details, FixtureTypeId::Category, c.category));
            ClickButton(sheet, IDOK);
        });
        const std::size_t before = LibraryItems(library.get()).size();
        ClickButton(dialog, LibraryId::New);
        EXPECT_TRUE(script.Finished()) << c.name;
        const std::vector<IFixtureClass *> all = LibraryItems(library.get());
        ASSERT_EQ(all.size(), before + 1) << c.name;
        // The kind and the number of compartments are read from the class itself, so the library's
        // item is cast back to FixtureClass.
        auto *made = dynamic_cast<FixtureClass *>(all.back());
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->Name().Value().narrow(), c.typeName) << c.name;
        EXPECT_EQ(made->Category().Value().narrow(), c.category) << c.name;
        EXPECT_EQ(made->Kind(), c.expectedKind) << c.name;
        EXPECT_EQ(made->Compartments(), c.expectedCompartments) << c.name;
        // The group list must follow each new type without a click. Golf, typed with an empty
        // category, brings back "<No Category>", which had gone with Bravo and which sorts before
        // the others.
        EXPECT_EQ(LineTexts(dialog, LibraryId::Groups), c.groups) << c.name;
    }
    // The message is built only when the check fails, that is when there is at least one surprise,
    // so front() has an element to read.
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// A library that cannot take a type is asked, over the dialog, before New... (the library dialog's) and
// Create Copy (both dialogs') make one: neither adds a type, and no dialog comes up for a type that would
// have nowhere to go.
TEST_F(FixtureLibraryDlgTest, NewAndCreateCopyAskWhetherTheLibraryTakesATypeAndAddNoneWhenItCannot)
{
    // The library dialog and the palette go through the same steps by way of their common base.
    // Both leave the library as it was, so the second round starts from the same five types.
    for (const bool palette : {false, true})
    {
        std::unique_ptr<FixtureLibBase> made;
        if (palette)
            made = std::make_unique<FixturePalleteDlg>(&owner, library.get(), nullptr, ORX::String("Add"), -1,
                                                       FixtureLibBase::kAddEnabled);
        else
            made = std::make_unique<FixtureLibraryDlg>(&owner, library.get());
        FixtureLibBase &dialog = *made;
        int asked = 0;
        HWND over = nullptr;
        // Answers that the library takes no type, and records how often it was asked and over
        // which window. The window must be the dialog's own.
        dialog.SetLibraryAvailable([&](HWND parent) {
            ++asked;
            over = parent;
            return false;
        });
        ASSERT_TRUE(dialog.Create()) << palette;
        ASSERT_TRUE(ShowAndActivate(dialog)) << palette;
        const std::vector<IFixtureClass *> before = LibraryItems(library.get());

        // New... is tried in the library dialog only. No dialog work is queued, since a refusal
        // has to come before the kind is asked for.
        if (!palette)
        {
            ClickButton(dialog, LibraryId::New);
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(over, dialog.GetHandle());
            EXPECT_EQ(LibraryItems(library.get()), before);
        }

        ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, 1)) << palette;
        ASSERT_TRUE(RunUntil([&] { return LineTexts(dialog, LibraryId::Types).size() == 3; })) << palette;
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Types, 2)) << palette;
        // The menu itself still comes up and Create Copy is chosen from it; the refusal comes
        // after the choice.
        script.ChooseMenuItem(LightListBox::kCreateCopy);
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Types, 2, Qt::RightButton)) << palette;
        ASSERT_TRUE(RunUntil([&] { return script.Finished(); })) << palette;
        // The palette was asked once, for the copy. The library dialog was asked twice, for New...
        // and for the copy.
        EXPECT_EQ(asked, palette ? 1 : 2) << palette;
        EXPECT_EQ(over, dialog.GetHandle()) << palette;
        EXPECT_EQ(LibraryItems(library.get()), before) << palette;
        EXPECT_EQ(LineTexts(dialog, LibraryId::Types),
                  (std::vector<std::string>{"Alpha", "Alpha", "Charlie"}))
            << palette;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// Removing a type that lights of an open show use asks first; No keeps it, Yes removes it. A type no light
// uses goes without a question.
TEST_F(FixtureLibraryDlgTest, RemovingATypeLightsUseAsksFirstAndNoKeepsIt)
{
    // The last argument decides whether lights use a type. Here it says so for Delta alone, so no
    // show has to be made and filled.
    FixtureLibraryDlg dialog(&owner, library.get(), nullptr,
                             [this](IFixtureClass *type) { return type == face(delta); });
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(ShowAndActivate(dialog));
    // The group "Wash" (the last line) holds Delta alone; "Moving" holds Alpha, Alpha, Charlie.
    const struct
    {
        const char *what;
        int group;
        int answer; // 0: no question is asked
        std::vector<IFixtureClass *> left;
    } cases[] = {
        {"a used type, No", 2, IDNO, {face(charlie), face(alpha1), face(bravo), face(alpha2), face(delta)}},
        {"a used type, Yes", 2, IDYES, {face(charlie), face(alpha1), face(bravo), face(alpha2)}},
        {"a type no light uses", 1, 0, {face(alpha1), face(bravo), face(alpha2)}},
    };
    // The order of the cases matters. Delta must survive the No to be removed by the Yes, and only
    // then is Charlie, the last line of "Moving", removed without a question. Group 1 is still
    // "Moving" because "Wash" stood after it.
    for (const auto &c : cases)
    {
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, c.group)) << c.what;
        ASSERT_TRUE(RunUntil([&] { return !LineTexts(dialog, LibraryId::Types).empty(); })) << c.what;
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Types, LineTexts(dialog, LibraryId::Types).size() - 1))
            << c.what;
        // The script keeps the boxes of the earlier cases, so each case counts from here: one more
        // with an answer queued, none without.
        const std::size_t asked = script.MessageBoxes().size();
        if (c.answer)
            script.AnswerMessageBox(c.answer);
        ClickButton(dialog, LibraryId::Remove);
        EXPECT_EQ(LibraryItems(library.get()), c.left) << c.what;
        ASSERT_EQ(script.MessageBoxes().size(), asked + (c.answer ? 1 : 0)) << c.what;
        if (c.answer == IDNO)
        {
            EXPECT_TRUE(SavePicture(dialog, "fixture-library-used-type-kept.png"));
        }
        if (!c.answer)
            continue;
        EXPECT_EQ(script.MessageBoxes().back().caption.narrow(), "Kestrane") << c.what;
        EXPECT_EQ(script.MessageBoxes().back().text.narrow(),
                  "Lights of an open show use the fixture type \"Delta\". The show keeps it, but the library "
                  "will no longer offer it.\n\nRemove it from the library?")
            << c.what;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// Adds nothing to the library of five types; it gives the palette's tests a suite name of their
// own.
class FixturePalleteDlgTest : public FixtureLibraryDlgTest
{
};

// Both dialogs open where their show keeps their one placement; a place past the screen (kept on a larger
// one) is brought onto it. Opened, each marks the placement open in the show's window positions.
TEST_F(FixturePalleteDlgTest, BothDialogsOpenWhereTheShowKeepsTheirOnePlacementOnTheScreen)
{
    // The places are reckoned from the work area of the screen at hand, so they lie inside or
    // outside it whatever its size.
    const TRect area = GetWorkArea();
    struct Case
    {
        const char *name;
        bool palette;
        LONG left;
        LONG top;
        bool onScreen;
    };
    const Case cases[] = {
        {"the library at the place kept", false, area.left + 120, area.top + 90, true},
        {"the palette at the same place", true, area.left + 120, area.top + 90, true},
        {"the library at a place past the screen", false, area.right + 300, area.bottom + 200, false},
        {"the palette at a place past the screen", true, area.right + 300, area.bottom + 200, false},
    };
    for (const Case &c : cases)
    {
        // A new show for each case starts without the placement and the open mark that the dialog
        // before it left behind.
        DialogShow show;
        const COMPtr<IWindowPositions> positions =
            QueryAs<IWindowPositions>(show.document->GetRootDocument());
        ASSERT_TRUE(positions) << c.name;
        // One key serves both dialogs, which is why the library and the palette are given the same
        // kept place and must open alike. Zero would mean that there is no key.
        const DWORD key = FixtureLibBase::PlacementKey();
        ASSERT_NE(key, 0u) << c.name;
        WindowPositionEntry kept;
        // The four words are left, top, right and bottom, here a window of 400 by 300. With a work
        // area starting at 0, 0 the first case keeps 120, 90, 520, 390. The cast stores a signed
        // coordinate in an unsigned word.
        for (const auto &[word, value] : {std::pair{0, c.left}, std::pair{1, c.top},
                                          std::pair{2, c.left + 400}, std::pair{3, c.top + 300}})
            kept.rect[word] = static_cast<DWORD>(value);
        ASSERT_EQ(positions->SetPosition(key, 0, &kept), S_OK) << c.name;
        const auto look = [&](FixtureLibBase &dialog) {
            ASSERT_TRUE(dialog.Create()) << c.name;
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            const TRect at = dialog.GetWindowRect();
            // For a place on the screen the corner must be exact. For one past it only the result
            // counts: the whole window lies within the work area, wherever it was moved to.
            if (c.onScreen)
            {
                EXPECT_EQ(at.left, c.left) << c.name;
                EXPECT_EQ(at.top, c.top) << c.name;
            }
            else
                EXPECT_TRUE(at.left >= area.left && at.top >= area.top && at.right <= area.right &&
                            at.bottom <= area.bottom)
                    << c.name << ": " << at.left << ", " << at.top << " to " << at.right << ", " << at.bottom;
            // The entry is read again while the dialog is still open, since it is the opening that
            // has to set the mark.
            WindowPositionEntry now;
            ASSERT_EQ(positions->GetPosition(key, 0, &now), S_OK) << c.name;
            EXPECT_NE(now.flags & WindowPositionEntry::kOpen, 0u) << c.name;
            dialog.Destroy();
        };
        if (c.palette)
        {
            FixturePalleteDlg dialog(&owner, library.get(), show.show.get(), ORX::String("Add"), -1,
                                     FixtureLibBase::kAddEnabled);
            look(dialog);
        }
        else
        {
            // The library dialog gets the show as its last argument, after an empty check for
            // types in use, while the palette takes it straight after the library.
            FixtureLibraryDlg dialog(&owner, library.get(), nullptr, {}, show.show.get());
            look(dialog);
        }
    }
}

// Each case adds four lights of Charlie's type to a new show. Without the patch box they take
// channels 10, 11, 12 and 13 and the field moves on to 14; with it all four share channel 10 and
// the field moves on to 11.
TEST_F(FixturePalleteDlgTest, AddPutsTheFixturesOnTheChannelAndMovesTheChannelOn)
{
    struct Case
    {
        const char *name;
        const char *pattern;
        bool patch;
        const char *channel;
        const char *next;
        std::vector<DWORD> lights;
        // The start of the message expected, or empty when the fixtures are added without one.
        const char *said;
    };
    // The case that brings up a message box stands last, because the script keeps its boxes from
    // case to case and the check below counts them all.
    const Case cases[] = {
        {"patched: all on channel 10", "Par $(1..99)", true, "10", "11", {10, 10, 10, 10}, ""},
        {"not patched: 10 to 13", "Par $(1..99)", false, "10", "14", {10, 11, 12, 13}, ""},
        {"a name pattern that does not read",
         "Par $(1..",
         false,
         "10",
         "10",
         {},
         "[Error in format of name, "},
    };
    for (const Case &c : cases)
    {
        DialogShow show;
        FixturePalleteDlg dialog(&owner, library.get(), show.show.get(), ORX::String("Add"), -1,
                                 FixtureLibBase::kAddEnabled);
        ASSERT_TRUE(dialog.Create()) << c.name;
        ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
        // The palette was opened with channel -1, counted from 0, which the field shows as 0,
        // counted from 1.
        EXPECT_EQ(dialog.GetDlgItemText(LibraryId::Channel).narrow(), "0") << c.name;
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, 1)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return LineTexts(dialog, LibraryId::Types).size() == 3; })) << c.name;
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Types, 2)) << c.name;
        ASSERT_TRUE(TypeInto(dialog, LibraryId::Name, c.pattern)) << c.name;
        ASSERT_TRUE(TypeInto(dialog, LibraryId::Number, "4")) << c.name;
        ASSERT_TRUE(TypeInto(dialog, LibraryId::Channel, c.channel)) << c.name;
        if (c.patch)
            TickBox(dialog, LibraryId::Patch);
        EXPECT_EQ(dialog.IsDlgButtonChecked(LibraryId::Patch), c.patch ? BST_CHECKED : BST_UNCHECKED)
            << c.name;
        if (*c.said)
            script.AnswerMessageBox(IDOK);
        ClickButton(dialog, LibraryId::Add);
        EXPECT_EQ(dialog.GetDlgItemText(LibraryId::Channel).narrow(), c.next) << c.name;
        EXPECT_EQ(ShowLightChannels(*show.show.get()), c.lights) << c.name;
        // This asks whether the text starts with c.said. An empty c.said fits whatever was said,
        // so the count on the next line is what shows that nothing was.
        EXPECT_EQ(Said(script).rfind(c.said, 0), 0u) << c.name << ": " << Said(script);
        EXPECT_EQ(script.MessageBoxes().size(), *c.said ? 1u : 0u) << c.name;
        if (*c.said)
            continue;
        // After a successful Add the chosen type stays chosen for the next one, but the patch box
        // is cleared and has to be ticked again for each Add.
        EXPECT_EQ(dialog.GetSelected(), face(charlie)) << c.name;
        EXPECT_EQ(dialog.IsDlgButtonChecked(LibraryId::Patch), BST_UNCHECKED) << c.name;
        if (!c.patch)
        {
            EXPECT_TRUE(SavePicture(dialog, "fixture-pallete.png"));
        }
    }
}

// Typed through the X server into the channel field, Add with four lights of a type: a channel the show
// has not (it has 512) once added nothing, said nothing and still moved the field on. Every refusal is now
// told and leaves the field as typed and the show as it was.
TEST_F(FixturePalleteDlgTest, AChannelTheShowHasNotOrAShowThatRefusesIsToldAndTheFieldStays)
{
    const char *const inUse =
        "This operation cannot be carried out because some  of the specified channels are already in use";
    const char *const locked =
        "This action can not be carried out because it is disabled by document protection";
    struct Case
    {
        // The text typed into the field, kept as text because some cases are not numbers; a
        // refusal must leave it there character for character.
        std::string channel;
        bool patch;
        // 0 for an open show; 1 makes the show refuse the lights with the document protection
        // message.
        DWORD protection;
        // Lights already on these channels (1-based), one each.
        std::vector<DWORD> before;
        const char *said; // null: added
        const char *next;
        std::vector<DWORD> after;
    };
    // Four lights in a row need the channels n to n + 3, so with 512 channels the last possible
    // start is 509, which fills 509 to 512. 510 is refused for patched lights too, although those
    // would share one channel. 0 passes the range check and meets the show's own refusal instead,
    // and " 509 " is read despite its spaces.
    const Case cases[] = {
        {"513", false, 0, {}, "Value not in range 1 to 509.", "513", {}},
        {"1024", false, 0, {}, "Value not in range 1 to 509.", "1024", {}},
        {"510", false, 0, {}, "Value not in range 1 to 509.", "510", {}},
        {"510", true, 0, {}, "Value not in range 1 to 509.", "510", {}},
        {"abc", false, 0, {}, "Value not in range 1 to 509.", "abc", {}},
        {"", false, 0, {}, "Value not in range 1 to 509.", "", {}},
        {"1 2", false, 0, {}, "Value not in range 1 to 509.", "1 2", {}},
        {"-3", false, 0, {}, "Value not in range 1 to 509.", "-3", {}},
        {"10", false, 0, {12}, inUse, "10", {12}},
        {"10", false, 1, {}, locked, "10", {}},
        {"0", false, 0, {511}, "The show has not enough channels for these fixtures", "0", {511}},
        {"509", false, 0, {}, nullptr, "513", {509, 510, 511, 512}},
        {" 509 ", true, 0, {}, nullptr, "510", {509, 509, 509, 509}},
    };
    for (const Case &c : cases)
    {
        const std::string name = "channel \"" + c.channel + "\"" + (c.patch ? " patched" : "") +
                                 (c.protection ? " in a locked rig" : "");
        DialogShow show;
        // The show tells its refusals as the program's show does.
        InstallShowCommandWindows(show.world.showClass->windowOpeners);
        // These lights go in before the protection level is set, which would otherwise refuse them
        // as well. The channel is given from 0, so the 12 of a case is passed as 11.
        for (DWORD channel : c.before)
            ASSERT_EQ(show.show->AddFixtures(channel - 1, false, 1, face(delta), {}, ORX::String("Wash"), 0),
                      S_OK);
        show.document->SetProtectionLevel(c.protection);
        COMPtr<IUndoHistory> history;
        ASSERT_EQ(show.document->GetUndoHistory(history.put()), S_OK);
        // Forgets the setting up, so that anything that can be undone later was done by Add.
        history->Clear();
        FixturePalleteDlg dialog(&owner, library.get(), show.show.get(), ORX::String("Add"), -1,
                                 FixtureLibBase::kAddEnabled);
        ASSERT_TRUE(dialog.Create()) << name;
        ASSERT_TRUE(ShowAndActivate(dialog)) << name;
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, 1)) << name;
        ASSERT_TRUE(RunUntil([&] { return LineTexts(dialog, LibraryId::Types).size() == 3; })) << name;
        ASSERT_TRUE(ClickLine(dialog, LibraryId::Types, 2)) << name;
        ASSERT_TRUE(TypeIntoThroughServer(dialog, LibraryId::Number, "4")) << name;
        ASSERT_TRUE(TypeIntoThroughServer(dialog, LibraryId::Channel, c.channel)) << name;
        if (c.patch)
        {
            ASSERT_TRUE(ClickItemThroughServer(dialog, LibraryId::Patch)) << name;
            // The click travels through the X server and reaches the box later, so the test waits
            // for the tick before it goes on to Add.
            ASSERT_TRUE(RunUntil([&] { return dialog.IsDlgButtonChecked(LibraryId::Patch) == BST_CHECKED; }))
                << name;
        }
        const std::size_t boxes = script.MessageBoxes().size();
        if (c.said)
            script.AnswerMessageBox(IDOK);
        ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(LibraryId::Add))) << name;
        // Add shows itself in one of two ways: a refusal brings a message box, a success changes
        // the field, as from "509" to "513". Waiting for either lets both kinds of case end at
        // once and leaves the checks below to say which it should have been.
        ASSERT_TRUE(RunUntil([&] {
            return script.MessageBoxes().size() > boxes ||
                   dialog.GetDlgItemText(LibraryId::Channel).narrow() != c.channel;
        })) << name;
        EXPECT_EQ(dialog.GetDlgItemText(LibraryId::Channel).narrow(), c.next) << name;
        ASSERT_EQ(script.MessageBoxes().size(), boxes + (c.said ? 1 : 0)) << name << ": " << Said(script);
        if (c.said)
        {
            EXPECT_EQ(script.MessageBoxes().back().text.narrow(), c.said) << name;
            EXPECT_EQ(script.MessageBoxes().back().caption.narrow(), "Kestrane") << name;
            // A refusal must leave nothing to undo, not even an empty step.
            EXPECT_EQ(history->CanUndo(), S_FALSE) << name << ": nothing done";
        }
        EXPECT_EQ(ShowLightChannels(*show.show.get()), c.after) << name;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// Run as a modal dialog the palette is only a chooser: it answers a type, and the show it is given
// gets no lights from it.
TEST_F(FixturePalleteDlgTest, TheModalPalleteAnswersTheTypeChosenWhenAddClosesIt)
{
    DialogShow show;
    // RunFixturePalleteDlg is given a show but no library, so the test's library is put where the
    // show's class keeps its types.
    show.world.showClass->libraryTypes = library;
    struct Case
    {
        const char *name;
        bool hideNameAndNumber;
        int line; // -1: none chosen
        bool add; // Add pressed, else Close
        IFixtureClass *chosen;
    };
    const Case cases[] = {
        {"Change: Delta", true, 0, true, face(delta)},
        {"Change without a type", true, -1, true, nullptr},
        {"closed", false, 0, false, nullptr},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &palette) {
            ASSERT_TRUE(ShowAndActivate(palette));
            EXPECT_EQ(palette.GetDlgItemWidget(LibraryId::Name)->isVisible(), !c.hideNameAndNumber) << c.name;
            EXPECT_EQ(palette.GetDlgItemWidget(LibraryId::Number)->isVisible(), !c.hideNameAndNumber)
                << c.name;
            // The patch box is hidden in all three cases, also where the name and number fields
            // are shown.
            EXPECT_FALSE(palette.GetDlgItemWidget(LibraryId::Patch)->isVisible()) << c.name;
            EXPECT_EQ(palette.GetDlgItemText(LibraryId::Add).narrow(), "Change") << c.name;
            ASSERT_TRUE(ClickLine(palette, LibraryId::Groups, 2)) << c.name;
            if (c.line >= 0)
            {
                ASSERT_TRUE(ClickLine(palette, LibraryId::Types, c.line)) << c.name;
            }
            // Either button ends the modal loop that RunFixturePalleteDlg is waiting in.
            ClickButton(palette, c.add ? LibraryId::Add : IDCANCEL);
        });
        const COMPtr<IFixtureClass> chosen = RunFixturePalleteDlg(&owner, ORX::String("Change"), false,
                                                                  c.hideNameAndNumber, -1, show.show.get());
        EXPECT_EQ(chosen.get(), c.chosen) << c.name;
        EXPECT_TRUE(ShowLightChannels(*show.show.get()).empty()) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// The steps follow one palette through its life, so they depend on their order: opened, asked for
// again and used, closed and opened anew.
TEST_F(FixturePalleteDlgTest, TheModelessPalleteIsOneWindowThatStartsAfterTheLastUsedChannel)
{
    DialogShow show;
    show.world.showClass->libraryTypes = library;
    // Three lights from channel 0 take the channels the user calls 1 to 3, so the palette has to
    // start at 4.
    ASSERT_EQ(show.show->AddFixtures(0, false, 3, face(delta), {}, ORX::String("Wash $(1..9)"), 0), S_OK);
    struct Case
    {
        const char *name;
        bool closeFirst;
        bool same; // the palette asked for is the one open before
        const char *channel;
        bool addOne;
        std::vector<DWORD> lights;
    };
    const Case cases[] = {
        {"opened after the three lights", false, false, "4", false, {1, 2, 3}},
        {"asked again: the same palette, which adds and stays open", false, true, "4", true, {1, 2, 3, 4}},
        {"closed, then opened after the fourth light", true, false, "5", false, {1, 2, 3, 4}},
    };
    FixturePalleteDlg *previous = nullptr;
    for (const Case &c : cases)
    {
        if (c.closeFirst && previous)
        {
            ClickButton(*previous, IDCANCEL);
            // Modeless() answers null once the palette is closed. Asking for a palette before that
            // could bring back the closing one.
            ASSERT_TRUE(RunUntil([] { return FixturePalleteDlg::Modeless() == nullptr; })) << c.name;
        }
        // The starting channel is worked out anew for each call from the lights in the show. The
        // second call asks while the palette is open and must get the same window, with its field
        // still at 4.
        FixturePalleteDlg *palette =
            ShowFixturePalleteDlg(&owner, show.show.get(), NextFreeChannel(*show.show.get()));
        ASSERT_NE(palette, nullptr) << c.name;
        EXPECT_EQ(FixturePalleteDlg::Modeless(), palette) << c.name;
        EXPECT_EQ(palette == previous, c.same) << c.name;
        ASSERT_TRUE(ShowAndActivate(*palette)) << c.name;
        EXPECT_EQ(palette->GetDlgItemText(LibraryId::Channel).narrow(), c.channel) << c.name;
        if (c.addOne)
        {
            // The third group, "Wash", holds Delta alone, so a single line tells that its types
            // are on show.
            ASSERT_TRUE(ClickLine(*palette, LibraryId::Groups, 2)) << c.name;
            ASSERT_TRUE(RunUntil([&] { return LineTexts(*palette, LibraryId::Types).size() == 1; }))
                << c.name;
            ASSERT_TRUE(ClickLine(*palette, LibraryId::Types, 0)) << c.name;
            ClickButton(*palette, LibraryId::Add);
            // One light went on channel 4, so the field moves on to 5, and the palette stays open
            // for more.
            EXPECT_EQ(palette->GetDlgItemText(LibraryId::Channel).narrow(), "5") << c.name;
            EXPECT_TRUE(palette->GetWidget()->isVisible()) << c.name;
        }
        EXPECT_EQ(ShowLightChannels(*show.show.get()), c.lights) << c.name;
        previous = palette;
    }
    // The palette works on the show made in this test, so it is closed before that show goes.
    ClickButton(*previous, IDCANCEL);
    EXPECT_TRUE(RunUntil([] { return FixturePalleteDlg::Modeless() == nullptr; }));
}

// The "Edit Light" sheet's OK and Cancel clicked through the X server, as a user clicks them, and Return
// pressed in its Name field, in a sheet
// opened by a double click on a type in the library dialog or in the palette, and in one opened by New...;
// each dialog runs its own modal loop, as in the program, and the double click's press and release come while
// the library's loop runs. The click ends the sheet each way: OK keeps the name typed, Cancel leaves the type
// as it was, and Return is OK.
TEST_F(FixtureLibraryDlgTest, AClickOnOkOrCancelEndsTheEditLightSheetHoweverItWasOpened)
{
    enum Opened
    {
        kLibraryDoubleClick,
        kPalleteDoubleClick,
        kLibraryNew,
    };
    // Return pressed in the Name field through the X server, as the sheet's OK.
    constexpr int kReturnInName = 0;
    struct Case
    {
        const char *name;
        Opened opened;
        // IDOK or IDCANCEL for a click on that button, or kReturnInName for the key.
        int button;
    };
    const Case cases[] = {
        {"a double click in the library, OK", kLibraryDoubleClick, IDOK},
        {"a double click in the library, Cancel", kLibraryDoubleClick, IDCANCEL},
        {"a double click in the palette, OK", kPalleteDoubleClick, IDOK},
        {"a double click in the palette, Cancel", kPalleteDoubleClick, IDCANCEL},
        {"New... in the library, OK", kLibraryNew, IDOK},
        {"New... in the library, Cancel", kLibraryNew, IDCANCEL},
        {"a double click in the library, Return in the name", kLibraryDoubleClick, kReturnInName},
        {"a double click in the palette, Return in the name", kPalleteDoubleClick, kReturnInName},
        {"New... in the library, Return in the name", kLibraryNew, kReturnInName},
    };
    // The dialog's own modal loop, as the program runs it, with the work done from inside it; a dialog the
    // work left open is closed after a while, so that the test goes on.
    const auto runModal = [](TDialog &dialog, const std::function<void()> &work) {
        // The work is queued before exec and runs once its loop turns, which puts it inside the
        // modal loop. The references it captures stay good because exec does not return until the
        // dialog has ended.
        QTimer::singleShot(0, [&] {
            if (ShowAndActivate(dialog))
                work();
        });
        HangGuard guard(60000);
        static_cast<QDialog *>(dialog.GetWidget())->exec();
    };
    for (const Case &c : cases)
    {
        DialogShow show;
        std::unique_ptr<FixtureLibBase> dialog;
        if (c.opened == kPalleteDoubleClick)
            dialog = std::make_unique<FixturePalleteDlg>(&owner, library.get(), show.show.get(),
                                                         ORX::String("Add"), -1, FixtureLibBase::kCloseOnAdd);
        else
            dialog = std::make_unique<FixtureLibraryDlg>(&owner, library.get());
        const std::size_t before = LibraryItems(library.get()).size();
        bool sheetEnded = false;
        // The pieces of work are queued in the order the dialogs open: the library or palette, the
        // kind for New... only, then the sheet. Each opens the next from inside its own loop, so
        // the loops nest as they do in the program. Within this work library means the dialog and
        // hides the container of that name.
        script.WorkDialog([&](TDialog &library) {
            runModal(library, [&] {
                if (c.opened == kLibraryNew)
                    EXPECT_TRUE(ClickThroughServer(library.GetDlgItemWidget(LibraryId::New))) << c.name;
                else
                {
                    // Charlie, the third line of the group "Moving", double-clicked.
                    ASSERT_TRUE(ClickLine(library, LibraryId::Groups, 1)) << c.name;
                    ASSERT_TRUE(RunUntil([&] { return LineTexts(library, LibraryId::Types).size() == 3; }))
                        << c.name;
                    QWidget *types = library.GetDlgItemWidget(LibraryId::Types);
                    EXPECT_TRUE(ClickThroughServer(types, LineCentre(library, LibraryId::Types, 2), 1, 2))
                        << c.name;
                }
                // The script is finished when the sheet, and the kind before it, have been worked.
                // Only then is the outer dialog ended, which lets Execute below return.
                EXPECT_TRUE(RunUntil([&] { return script.Finished(); }, 60000)) << c.name;
                library.EndDialog(IDCANCEL);
            });
        });
        if (c.opened == kLibraryNew)
            script.WorkDialog([&c, &runModal](TDialog &kind) {
                runModal(kind, [&] {
                    TickBox(kind, NewFixtureId::Plain);
                    ASSERT_TRUE(ClickThroughServer(kind.GetDlgItemWidget(IDOK))) << c.name;
                    // The click comes through the X server, so this loop has to go on until the
                    // click has arrived and ended the dialog.
                    EXPECT_TRUE(RunUntil([&] { return kind.IsModalEnded(); })) << c.name << ": the kind's OK";
                });
            });
        script.WorkDialog([&](TDialog &sheet) {
            runModal(sheet, [&] {
                if (c.button == kReturnInName)
                {
                    // The sheet opens with the name's whole text selected, which the keys replace.
                    QWidget *name = PageOf(sheet, 0).GetDlgItemWidget(FixtureTypeId::Name);
                    // Keys sent through the server go to whatever has the focus, so typing waits
                    // until the name field has it.
                    ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == name; }, 20000))
                        << c.name;
                    ASSERT_TRUE(TypeThroughServer("Renamed")) << c.name;
                    // Return must not overtake the letters: the sheet would then close with only a
                    // part of the name.
                    ASSERT_TRUE(RunUntil([&] { return static_cast<QLineEdit *>(name)->text() == "Renamed"; }))
                        << c.name;
                    ASSERT_TRUE(PressThroughServer("Return")) << c.name;
                    // The outcome is kept and not asserted here, so that the loops can unwind
                    // first; it is checked once Execute has returned.
                    sheetEnded = RunUntil([&] { return sheet.IsModalEnded(); }, 20000);
                    return;
                }
                ASSERT_TRUE(TypeInto(PageOf(sheet, 0), FixtureTypeId::Name, "Renamed")) << c.name;
                if (c.button == IDOK)
                {
                    EXPECT_TRUE(SavePicture(sheet, "fixture-type-editor-clicked.png"));
                }
                ASSERT_TRUE(ClickThroughServer(sheet.GetDlgItemWidget(c.button))) << c.name;
                sheetEnded = RunUntil([&] { return sheet.IsModalEnded(); }, 20000);
            });
        });
        // Everything queued above happens within this call.
        dialog->Execute();
        ASSERT_TRUE(script.Finished()) << c.name;
        EXPECT_TRUE(sheetEnded) << c.name << ": the sheet stays";
        const std::vector<IFixtureClass *> all = LibraryItems(library.get());
        // New... leaves a type in the library even when its sheet is cancelled. Cancel only drops
        // what was typed, so that type is still called "Un-named".
        ASSERT_EQ(all.size(), before + (c.opened == kLibraryNew ? 1 : 0)) << c.name;
        IFixtureClass *edited = c.opened == kLibraryNew ? all.back() : face(charlie);
        ORX::String name;
        edited->GetName(&name);
        const char *expected =
            c.button != IDCANCEL ? "Renamed" : (c.opened == kLibraryNew ? "Un-named" : "Charlie");
        EXPECT_EQ(name.narrow(), expected) << c.name;
        // Back as it was for the next case.
        charlie->Name().SetText(ORX::String("Charlie"), true);
        // Takes the new type out again, so that each case starts from the same five types and
        // Charlie stays the third line of "Moving".
        if (c.opened == kLibraryNew)
            library->Remove(edited);
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// What another window changes in the library (an import adds types, the Fixture Library view renames one or
// changes its category, the library dialog removes one, a symbol is chosen for a type) shows at once in an
// open library dialog and palette: the groups and the shown group's types as they are now, the type chosen
// there still chosen while the group has it, and the palette's symbol preview on the chosen type's symbol.
// The lists kept what they had built when they opened until their grouping was chosen again.
TEST_F(FixtureLibraryDlgTest, TheLibraryAndThePalleteFollowEveryChangeOfTheLibraryMadeElsewhere)
{
    // As the program's library: a change of a type reaches the library's watchers.
    ASSERT_TRUE(RelayItemChanges(library.get()));
    // A small square kept in the symbol cache under a name. When a case gives Charlie that name,
    // the preview must show this very drawing, which is compared by address.
    COMPtr<CDrawing> symbol(new CDrawing);
    symbol->AddItem(COMPtr<DrawingItem>(new RectangleItem({-0.1, 0.1}, {0.1, -0.1})).get(), false);
    ASSERT_TRUE(SymbolCache::Store(ORX::String("wide.kssym"), static_cast<IDrawing *>(symbol.get())));
    // Made here but not yet in the library; the second case appends it as an import would.
    const COMPtr<FixtureClass> echo = NamedType("Echo", "Moving", "Bolt");
    struct Case
    {
        const char *name;
        // Changes the library or a type directly, past the dialog, which is not touched between
        // this and the checks.
        std::function<void()> change;
        std::vector<std::string> groups;
        std::vector<std::string> types; // of the group "Moving", shown from the start
        const char *chosen;             // the type chosen in it, null for none
    };
    // Each change is made on top of those before it, so the lists expected add up and the order
    // cannot be changed. When Bravo moves to "Moving" its old group goes, and "Moving" rises from
    // the second line to the first while its types stay on show.
    const Case cases[] = {
        {"nothing changed yet",
         [] {},
         {"<No Category>", "Moving", "Wash"},
         {"Alpha", "Alpha", "Charlie"},
         "Charlie"},
        {"a type imported",
         [&] { library->Append(face(echo)); },
         {"<No Category>", "Moving", "Wash"},
         {"Alpha", "Alpha", "Charlie", "Echo"},
         "Charlie"},
        {"a type renamed",
         [&] { alpha1->Name().SetText(ORX::String("Zulu"), true); },
         {"<No Category>", "Moving", "Wash"},
         {"Alpha", "Charlie", "Echo", "Zulu"},
         "Charlie"},
        {"a symbol chosen for the chosen type",
         [&] { charlie->SetSymbolName(ORX::String("wide.kssym")); },
         {"<No Category>", "Moving", "Wash"},
         {"Alpha", "Charlie", "Echo", "Zulu"},
         "Charlie"},
        {"a type given a new category",
         [&] { bravo->Category().SetText(ORX::String("Moving"), true); },
         {"Moving", "Wash"},
         {"Alpha", "Bravo", "Charlie", "Echo", "Zulu"},
         "Charlie"},
        {"the chosen type removed",
         [&] { library->Remove(face(charlie)); },
         {"Moving", "Wash"},
         {"Alpha", "Bravo", "Echo", "Zulu"},
         nullptr},
        {"the last type of a group removed",
         [&] { library->Remove(face(delta)); },
         {"Moving"},
         {"Alpha", "Bravo", "Echo", "Zulu"},
         nullptr},
    };
    for (const bool palette : {false, true})
    {
        const std::string which = palette ? "palette: " : "library: ";
        DialogShow show;
        std::unique_ptr<FixtureLibBase> dialog;
        if (palette)
            dialog = std::make_unique<FixturePalleteDlg>(&owner, library.get(), show.show.get(),
                                                         ORX::String("Add"), -1, FixtureLibBase::kAddEnabled);
        else
            dialog = std::make_unique<FixtureLibraryDlg>(&owner, library.get());
        ASSERT_TRUE(dialog->Create()) << which;
        ASSERT_TRUE(ShowAndActivate(*dialog)) << which;
        ASSERT_TRUE(ClickLine(*dialog, LibraryId::Groups, 1)) << which;
        ASSERT_TRUE(RunUntil([&] { return LineTexts(*dialog, LibraryId::Types).size() == 3; })) << which;
        // Charlie is chosen once, here. That he stays chosen while other types come in before and
        // after him shows that the selection follows the type and not the line number.
        ASSERT_TRUE(ClickLine(*dialog, LibraryId::Types, 2)) << which;
        for (const Case &c : cases)
        {
            const std::string name = which + c.name;
            c.change();
            // The palette's preview shows the chosen type's symbol (none without a chosen type).
            const auto previewFollows = [&] {
                if (!palette)
                    return true;
                const COMPtr<IFixtureClass> chosen = dialog->Types().GetSelectedType();
                COMPtr<IDrawing> expected;
                if (chosen)
                    chosen->GetSymbol(expected.put());
                // Without a chosen type the expected drawing stays null, and the preview must show
                // none.
                return static_cast<FixturePalleteDlg &>(*dialog).GetSymbolPreview().GetShownDrawing() ==
                       expected.get();
            };
            // Groups, types and preview are waited for together, because they may catch up at
            // different moments and only the settled state counts.
            EXPECT_TRUE(RunUntil([&] {
                return LineTexts(*dialog, LibraryId::Groups) == c.groups &&
                       LineTexts(*dialog, LibraryId::Types) == c.types && previewFollows();
            })) << name
                << ": groups " << ::testing::PrintToString(LineTexts(*dialog, LibraryId::Groups))
                << ", types " << ::testing::PrintToString(LineTexts(*dialog, LibraryId::Types));
            const COMPtr<IFixtureClass> chosen = dialog->Types().GetSelectedType();
            ORX::String chosenName;
            if (chosen)
                chosen->GetName(&chosenName);
            // No chosen type gives an empty name, which is what a null c.chosen stands for.
            EXPECT_EQ(chosenName.narrow(), c.chosen ? c.chosen : "") << name;
            if (!palette)
                continue;
            auto &preview = static_cast<FixturePalleteDlg &>(*dialog).GetSymbolPreview();
            if (std::string(c.name) == "a symbol chosen for the chosen type")
            {
                EXPECT_EQ(preview.GetShownDrawing(), static_cast<IDrawing *>(symbol.get())) << name;
                EXPECT_TRUE(SavePicture(*dialog, "fixture-pallete-followed.png"));
            }
        }
        // The dialog goes before the library is set back, so it does not follow the clearing and
        // refilling below.
        dialog->Destroy(IDCANCEL);
        // The library as it was for the other dialog.
        library->Clear();
        for (FixtureClass *type : {charlie.get(), alpha1.get(), bravo.get(), alpha2.get(), delta.get()})
            library->Append(static_cast<IFixtureClass *>(type));
        alpha1->Name().SetText(ORX::String("Alpha"), true);
        bravo->Category().SetText(ORX::String(""), true);
        charlie->SetSymbolName(ORX::String());
    }
    // The cache is reached by static calls and outlasts this test, so the symbol stored above is
    // taken out for those that follow.
    SymbolCache::Clear();
}

// The palette closed while its symbol preview shows a symbol that the preview alone still holds: the chosen
// type was given another symbol and the symbols read were let go, and the palette closes before it follows.
// The preview must let go of the drawing before its own hold on it goes; the other order reads and writes
// freed memory as the preview goes, which the program built with AddressSanitizer reports.
TEST_F(FixtureLibraryDlgTest, ThePalleteClosesWhileItsPreviewHoldsTheLastOfTheShownSymbol)
{
    DialogShow show;
    // The palette is held by pointer, so that the test decides when it is destroyed, after its
    // window has been closed.
    auto dialog = std::make_unique<FixturePalleteDlg>(&owner, library.get(), show.show.get(),
                                                      ORX::String("Add"), -1, FixtureLibBase::kAddEnabled);
    // Only an address to compare with. A counted reference here would keep the drawing alive and
    // undo the state the test is after.
    IDrawing *shown = nullptr;
    {
        // The test's own hold on the drawing ends with this block. Until then it proves that the
        // preview shows this drawing and no other.
        COMPtr<CDrawing> own(new CDrawing);
        own->AddItem(COMPtr<DrawingItem>(new RectangleItem({-0.1, 0.1}, {0.1, -0.1})).get(), false);
        ASSERT_TRUE(SymbolCache::Store(ORX::String("own.kssym"), static_cast<IDrawing *>(own.get())));
        charlie->SetSymbolName(ORX::String("own.kssym"));
        ASSERT_TRUE(dialog->Create());
        ASSERT_TRUE(ShowAndActivate(*dialog));
        // Charlie, the third line of the group "Moving".
        ASSERT_TRUE(ClickLine(*dialog, LibraryId::Groups, 1));
        ASSERT_TRUE(RunUntil([&] { return LineTexts(*dialog, LibraryId::Types).size() == 3; }));
        ASSERT_TRUE(ClickLine(*dialog, LibraryId::Types, 2));
        shown = dialog->GetSymbolPreview().GetShownDrawing();
        ASSERT_EQ(shown, static_cast<IDrawing *>(own.get()));
    }
    EXPECT_TRUE(SavePicture(*dialog, "fixture-pallete-own-symbol.png"));
    // Three holds end one by one: the block above dropped the test's own, this takes the name from
    // the type, and the next line empties the cache. There is no wait from here to Destroy, in
    // which the palette could follow the change and let go of the drawing in the ordinary way.
    charlie->SetSymbolName(ORX::String());
    SymbolCache::Clear();
    COMPtr<IDrawing> symbol;
    // Asks the type for its symbol again, to make sure that it does not answer the old drawing and
    // so is not the one keeping it.
    charlie->GetSymbol(symbol.put());
    EXPECT_NE(symbol.get(), shown) << "the type still holds the symbol shown";
    symbol.reset();
    // A QPointer turns null when its widget is deleted, so it can be asked about the window after
    // the palette object itself is gone.
    const QPointer<QWidget> window(dialog->GetWidget());
    dialog->Destroy(IDCANCEL);
    dialog.reset();
    EXPECT_TRUE(window.isNull()) << "the palette stays after it closed";
}

// A change of grouping rebuilds the lists while the type list keeps the group of the grouping before; that
// group too shows its types as they are after a later change of the library.
TEST_F(FixtureLibraryDlgTest, TheGroupShownBeforeTheGroupingChangedFollowsTheLibraryToo)
{
    ASSERT_TRUE(RelayItemChanges(library.get()));
    FixtureLibraryDlg dialog(&owner, library.get());
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(ShowAndActivate(dialog));
    ASSERT_TRUE(ClickLine(dialog, LibraryId::Groups, 1));
    ASSERT_TRUE(RunUntil([&] { return LineTexts(dialog, LibraryId::Types).size() == 3; }));
    ASSERT_TRUE(FocusItem(dialog, LibraryId::Grouping));
    // One press down goes from category to manufacturer. No group is clicked after that, so the
    // list still shows "Moving" from the grouping before.
    ASSERT_TRUE(Strike({Press(Qt::Key_Down)}));
    ASSERT_TRUE(dialog.Logic().IsGroupedByManufacturer());
    // The three types fall into two groups by manufacturer, the second Alpha having none and the
    // others being "Acme", so seeing them together means that the old group is still on show.
    EXPECT_EQ(LineTexts(dialog, LibraryId::Types), (std::vector<std::string>{"Alpha", "Alpha", "Charlie"}));
    // The new name moves the type from the second line to the last, so both the text and the
    // sorting have to follow.
    alpha2->Name().SetText(ORX::String("Yankee"), true);
    EXPECT_TRUE(RunUntil([&] {
        return LineTexts(dialog, LibraryId::Types) == std::vector<std::string>{"Alpha", "Charlie", "Yankee"};
    })) << ::testing::PrintToString(LineTexts(dialog, LibraryId::Types));
    // The group list stays with the new grouping, which a change of name does not touch.
    EXPECT_EQ(LineTexts(dialog, LibraryId::Groups),
              (std::vector<std::string>{"<No Manufacturer>", "Acme", "Bolt"}));
}

} // namespace
