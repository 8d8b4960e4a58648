// The Palletes sheet on the X server over a real show, opened by the show's command through the program's
// openers and worked with real clicks: one sheet of four tabs (Effects, Cues, Groups, Movers) without
// Apply, asked for again only raised; each list tab showing the show's effects, palette cues and plot
// groups over its placeholder; the organise buttons running the program's organise dialog over the page's
// container with its caption; "Create..." adding an effect of the kind chosen in the program's effect-type
// chooser as one undo step, named apart from the show's effects; the wheel
// over the Groups page stepping the selected levels; the Movers page with a row per group of moving lights
// (ten rows at least, more as groups come, the rows past the groups without buttons or names), whose
// buttons send the show the select message of the group and the place and so select the fixtures in the
// mimic; closing in every way letting go of the show.
// Pictures: build/artifacts/palletes-effects.png, palletes-cues.png, palletes-groups.png,
// palletes-movers.png and palletes-movers-twelve-groups.png.

#include "kscore/dialogs/OrganizerDialog.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/cues/grid/SubSceneDataSource.h"
#include "kscore/document/cues/pages/EffectsWindow.h"
#include "kscore/document/cues/pages/SelectEffectTypeDialog.h"
#include "kscore/engine/EffectClass.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/engine/Scene.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/module/ShowClassWindows.h"
#include "kscore/windows/CuePaletteWindow.h"
#include "kscore/windows/KestranePallete.h"
#include "kscore/windows/MoversPalletePage.h"
#include "kscore/windows/PalletePages.h"
#include "kscore/windows/PlotGroupsWindow.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TStatic.h"
#include "tests/common/EnableRecorder.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/StripTestSupport.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace palletestest {
using namespace striptest;

// The lights of the show's fixtures: movers of three attributes, scrollers of two, dimmers of one.
DWORD PalletesMover()
{
    // The static local registers the type at the first call only. Later calls return the same
    // number, so movers added at different times, in SetUp and again in a test, are of one type
    // and fall into one row of the Movers page.
    static const DWORD type =
        RegisterPatchType("Palletes mover", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                             {kAttributePan, kImpl8, {1, 0, 0, 0}},
                                             {kAttributeTilt, kImpl8, {2, 0, 0, 0}}});
    return type;
}

// A scroller has no pan or tilt, only intensity and a second attribute, yet the tests expect a row
// for it on the Movers page.
DWORD PalletesScroller()
{
    static const DWORD type =
        RegisterPatchType("Palletes scroller", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                {kAttributeRed, kImpl8, {1, 0, 0, 0}}});
    return type;
}

// With intensity as its only attribute this type is expected to get no row: the one dimmer of the
// show's fixtures, on channel 5, appears nowhere on the Movers page.
DWORD PalletesDimmer()
{
    static const DWORD type =
        RegisterPatchType("Palletes dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

// Ten more kinds of mover, "Palletes spot 1" to "Palletes spot 10".
DWORD PalletesSpot(int n)
{
    // The lambda runs once, at the first call, and registers all ten types in order whatever n is
    // asked for first.
    static const std::vector<DWORD> types = [] {
        std::vector<DWORD> made;
        for (int i = 1; i <= 10; ++i)
        {
            static std::vector<std::string> names;
            names.push_back("Palletes spot " + std::to_string(i));
            made.push_back(
                RegisterPatchType(names.back().c_str(), {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                         {kAttributePan, kImpl8, {1, 0, 0, 0}}}));
        }
        return made;
    }();
    // n counts from 1, so PalletesSpot(1) is types[0] and PalletesSpot(10) is types[9]. The index
    // is not checked, so callers must stay within 1 to 10.
    return types[static_cast<std::size_t>(n - 1)];
}

// The engine's two effect kinds in the test's framework, as the module registers them at start-up.
void RegisterEffectKinds()
{
    // SetUp calls this before each test, so it has to bear being repeated: a kind is registered
    // only when the factory cannot hand out a class object for its id. The assertions leave only
    // this function, not the SetUp that called it.
    IObjectFactory *factory = GetObjectFactory();
    ASSERT_NE(factory, nullptr);
    // The list holds pointers to the two static makers, so a kind is created inside the loop and
    // held by the COMPtr just for its own turn.
    for (EffectClass *(*make)() : {&EffectClass::MakeSequenceClass, &EffectClass::MakeSceneEffectClass})
    {
        const COMPtr<IEffectClass> kind(make());
        ClassId id = 0;
        QueryAs<IZAFClassObject>(kind.get())->GetClassId(&id);
        COMPtr<IUnknown> present;
        if (FAILED(factory->GetClassObject(id, IID_IUnknown, present.putVoid())) || !present)
        {
            ASSERT_EQ(factory->RegisterClassObject(kind.get()), S_OK);
        }
    }
}

// The first fixture's channel: the show's four dimmers come before.
constexpr DWORD kFirstFixtureChannel = 4;

// Builds the show that the tests share: two effects, three palette cues, two plot groups and six
// fixtures on channels 4 to 9. The tests then open the sheet with Open(), turn to a page with
// ClickTab() and compare what the page shows with the show's own containers, the mimic's selection
// or the undo history. Counts and channel numbers in the tests' tables rest on this set-up, so a
// change here moves them.
class PalletesOnScreenTest : public StripTest
{
protected:
    void SetUp() override
    {
        StripTest::SetUp();
        RegisterEffectKinds();
        // The program's own openers for the show's command and the organise dialog.
        const OperatorWindowOpeners program = ShowWindowOpeners();
        // Only these four openers are taken from the program; the others in windowOpeners stay as
        // the base set-up left them.
        showClass->windowOpeners.showCommandWindow = program.showCommandWindow;
        showClass->windowOpeners.hasShowCommandWindow = program.hasShowCommandWindow;
        showClass->windowOpeners.organize = program.organize;
        showClass->windowOpeners.chooseEffectType = program.chooseEffectType;

        for (const char *name : {"Chase", "Flicker"})
        {
            const COMPtr<IUnknown> effect(
                static_cast<IScene *>(CreateSceneEffect(show->GetChannelMap(), nullptr)));
            ASSERT_EQ(show->AddEffect(effect.get()), S_OK);
            COMPtr<INameableObject> named = QueryAs<INameableObject>(effect.get());
            ORX::String text(name);
            named->SetName(&text);
        }
        for (const char *name : {"Preset", "Storm", "Dawn"})
        {
            COMPtr<ICue> cue = QueryAs<ICue>(NamedCue(name, 100).get());
            ASSERT_TRUE(cue);
            ASSERT_EQ(show->AddCueToPalette(cue.get()), S_OK);
        }
        // SelectRange takes its end as one past the last channel, so Front holds channels 0 and 1
        // and Back holds 2 and 3. The mimic is unselected first so that a group is made from its
        // own two channels alone.
        for (const auto &[name, first] : {std::pair{"Front", 0u}, std::pair{"Back", 2u}})
        {
            Mimic()->UnselectAll();
            Mimic()->SelectRange(first, first + 2, 1, 2, true);
            ASSERT_TRUE(engine->Messages().NewPlotGroup(ORX::String(name), false));
        }
        Mimic()->UnselectAll();
        // Channels 4 to 9: mover, dimmer, mover, scroller, mover, scroller.
        ASSERT_TRUE(AddFixtures({PalletesMover(), PalletesDimmer(), PalletesMover(), PalletesScroller(),
                                 PalletesMover(), PalletesScroller()}));
        // Clearing the history comes after the whole show is built, so an Undo in a test can reach
        // only what that test did, never the fixtures or groups made here.
        history->Clear();
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, 200, 100, true);
        frame->Show(SW_SHOW);
    }
    // A test may end with the sheet still open, and an open sheet holds references on the show, so
    // it is deleted before the base class takes the show down. Where the test closed the sheet,
    // Instance() is null and the delete does nothing.
    void TearDown() override
    {
        delete KestranePallete::Instance();
        EXPECT_EQ(KestranePallete::Instance(), nullptr);
        StripTest::TearDown();
    }

    // Fixtures of the types, one light each, on new channels after the last one, added as one step.
    bool AddFixtures(const std::vector<DWORD> &types)
    {
        // The made vector keeps a reference of its own on the fixtures until the function returns,
        // so they outlive both the creation of the action and its execution.
        InterfaceArray<IFixture> fixtures;
        std::vector<COMPtr<IFixture>> made;
        // The start address follows from the channel count, four addresses to a light, which is
        // more than the three that a mover uses. With 4 channels the six fixtures of SetUp take
        // 116, 120 and so on to 136; the next call finds 10 channels and starts at 140, so
        // successive calls do not overlap.
        DWORD dimmer = 100 + 4 * engine->Channels().GetChannelCount();
        for (DWORD type : types)
        {
            made.push_back(MakePatchFixture(type, 1, dimmer));
            dimmer += 4;
            fixtures.Add(made.back().get());
        }
        // The channel count as insertion point puts the fixtures behind the last channel, so the
        // channels that the tests name by number do not move.
        const COMPtr<IAction> add =
            engine->Edits().CreateAddFixturesAction(engine->Channels().GetChannelCount(), false, fixtures);
        // Running the action through the show, not directly on the engine, makes the addition a
        // step that history->Undo() takes back whole. A missing action counts as failure too.
        return add && show->ExecuteAction(add.get()) == S_OK;
    }

    // The command goes to the show's command handler by its id, so the path through the handler
    // and the window openers is exercised and not just the sheet's constructor.
    HRESULT RunCommand()
    {
        return QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
            ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::Palletes));
    }
    // The enabler's last answer for the command: 1 enabled, 0 greyed.
    int Enabled()
    {
        COMPtr<EnableRecorder> enabler(new EnableRecorder);
        QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
            ->UpdateCommand(GetKestraneDocumentCommandId(ShowCommand::Palletes), enabler.get());
        // An answer of -1 means that UpdateCommand said nothing at all, which keeps silence apart
        // from greyed.
        return enabler->enables.empty() ? -1 : enabler->enables.back();
    }
    // COM offers no direct reading of the count, so this adds a reference and takes it away again:
    // Release returns what is left, which is the count before the call. The figure is useful only
    // when compared with another taken the same way.
    ULONG ShowReferences()
    {
        auto *face = static_cast<IKestraneDocument *>(show);
        face->AddRef();
        return face->Release();
    }
    // The sheet made by the command, shown and active.
    KestranePallete *Open()
    {
        // The checks are EXPECTs because ASSERT cannot be used in a function that returns a value.
        // The result can therefore be null, and callers assert on it before use.
        EXPECT_EQ(RunCommand(), S_OK);
        KestranePallete *sheet = KestranePallete::Instance();
        EXPECT_NE(sheet, nullptr);
        if (sheet)
        {
            EXPECT_TRUE(ShowAndActivate(*sheet));
        }
        return sheet;
    }
    static QTabBar *Tabs(KestranePallete &sheet) { return sheet.GetWidget()->findChild<QTabBar *>(); }
    // A click on the tab, and the page shown.
    static bool ClickTab(KestranePallete &sheet, int index)
    {
        // A missing tab bar or an index past the last tab gives false, so the caller's assertion
        // fails instead of the click landing nowhere.
        QTabBar *tabs = Tabs(sheet);
        if (!tabs || index >= tabs->count())
            return false;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        // The same index serves for the tab bar and for GetPages(), which relies on tabs and pages
        // standing in the same order; the first test checks that their titles agree.
        TPropertyPage *page = sheet.GetPages()[static_cast<std::size_t>(index)];
        // Both conditions are awaited, since the current index alone does not show that the page's
        // widget has become visible.
        return RunUntil([&] { return sheet.GetCurrentPage() == index && page->GetWidget()->isVisible(); },
                        20000);
    }
    static std::vector<std::string> ListNames(NamedButtonList &list)
    {
        std::vector<std::string> names;
        for (int row = 0; row < list.GetCount(); ++row)
            names.push_back(list.NameAt(row).narrow());
        return names;
    }
    static std::vector<std::string> EffectNames(EffectsWindow &list)
    {
        std::vector<std::string> names;
        // A list without a data source gives no names. A row without a cell is left out, so the
        // result is then shorter than the container's names and the comparison in the tests fails.
        NKGrid::GridDataSource *source = list.GetDataSource();
        for (int row = 0; source && row < source->GetNumRows(); ++row)
            if (NKGrid::CellData *cell = source->GetCellData(SubSceneDataSource::kNameColumn, row))
            {
                // The cell is held while its text is read, and the name is copied into the vector
                // before Release, after which the pointer must not be used.
                cell->AddRef();
                names.push_back(cell->GetString().narrow());
                cell->Release();
            }
        return names;
    }
    // Reads names straight from the show's container, as the expected side of the comparisons with
    // the lists. A null container gives an empty vector.
    static std::vector<std::string> ContainerNames(IContainer *items)
    {
        std::vector<std::string> names;
        DWORD count = 0;
        if (items)
            items->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<INameableObject> named;
            items->GetItemAs(i, INameableObject::iid, named.putVoid());
            const IAutoORXString *name = named ? named->GetName() : nullptr;
            // An item without a name, or one that cannot be named, still adds an empty string, so
            // the size of the result is the number of items and the order is kept.
            names.push_back(name ? ORX::String(*name).narrow() : std::string());
        }
        return names;
    }
    // The captions of the row's buttons that show.
    static std::vector<std::string> ShownButtons(const MoverEntry &row)
    {
        // isHidden() tells whether the button itself was hidden, while isVisible() would also be
        // false whenever its page is not the current tab. So the rows can be read with another tab
        // in front, as the last test does.
        std::vector<std::string> shown;
        for (TButton *button : row.Buttons())
            if (button->GetWidget() && !button->GetWidget()->isHidden())
                shown.push_back(button->GetText().narrow());
        return shown;
    }
    // The X server's key as xdotool presses or releases it.
    static bool XKey(const char *action, const char *key)
    {
        // The shell's exit status is 0 only when xdotool ran and succeeded, so a machine without
        // the tool gives false and the caller's assertion says so.
        return std::system((std::string("xdotool ") + action + " " + key + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::vector<DWORD> Selected()
    {
        std::vector<DWORD> channels;
        Mimic()->GetSelectedChannels(&channels);
        return channels;
    }

    // The responder is declared before the scope that refers to it. Members are destroyed in
    // reverse order, so the scope ends while the script still exists.
    ScriptedModalResponder script;
    ScopedModalResponder scope{script};
};

// Covers the life of one sheet from the first command to the second: the pages and their tabs in
// matching order, the starting page, the buttons at the foot and the single instance.
TEST_F(PalletesOnScreenTest, TheShowsCommandOpensOneSheetOfFourPagesAndAskingAgainRaisesIt)
{
    EXPECT_EQ(Enabled(), 1) << "the program has the window";
    KestranePallete *sheet = Open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetWidget()->windowTitle().toStdString(), "Palletes");
    std::vector<std::string> titles;
    for (TPropertyPage *page : sheet->GetPages())
        titles.push_back(page->GetTitle().narrow());
    EXPECT_EQ(titles, (std::vector<std::string>{"Effects", "Cues", "Groups", "Movers"}));
    QTabBar *tabs = Tabs(*sheet);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->tabText(i).toStdString(), titles[static_cast<std::size_t>(i)]);
    EXPECT_EQ(sheet->GetCurrentPage(), 0) << "it opens on the effects";
    // The Apply button's widget still exists in the sheet and is only hidden, which is why the
    // lookup can be followed without a null check.
    EXPECT_FALSE(sheet->GetDlgItemWidget(0x3021)->isVisible()) << "no Apply";
    EXPECT_TRUE(sheet->GetDlgItemWidget(IDOK)->isVisible());
    EXPECT_TRUE(sheet->GetDlgItemWidget(IDCANCEL)->isVisible());

    // Another window comes to the front; the command again brings the same sheet back, and makes no other.
    frame->GetWidget()->activateWindow();
    // The frame must really be active before the command is repeated. Otherwise the sheet could
    // still be in front from Open(), and the check for raising would pass without anything being
    // raised.
    ASSERT_TRUE(RunUntil([&] { return frame->GetWidget()->isActiveWindow(); }, 20000));
    EXPECT_EQ(RunCommand(), S_OK);
    EXPECT_EQ(KestranePallete::Instance(), sheet);
    EXPECT_TRUE(RunUntil([&] { return sheet->GetWidget()->isActiveWindow(); }, 20000)) << "raised";
    int sheets = 0;
    // Counts windows on the screen by title, which would also find a second sheet that Instance()
    // does not know of. Hidden widgets are not counted.
    for (QWidget *widget : QApplication::topLevelWidgets())
        sheets += widget->isVisible() && widget->windowTitle() == "Palletes";
    EXPECT_EQ(sheets, 1);
}

TEST_F(PalletesOnScreenTest, EachListTabShowsTheShowsItemsOverItsPlaceholder)
{
    KestranePallete *sheet = Open();
    ASSERT_NE(sheet, nullptr);
    struct Case
    {
        const char *name;
        int tab;
        TDialog *page;
        TWindow *list;
        int placeholder;
        std::function<std::vector<std::string>()> shown;
        IContainer *items;
    };
    // Effects come last because the sheet opens on that tab: after Cues and Groups the click on it
    // really changes the page. The shown functions capture by reference and read the lists only
    // when called, after the click.
    const Case cases[] = {
        {"cues", 1, &sheet->Cues(), &sheet->Cues().List(), PalleteId::CuesPlace,
         [&] { return ListNames(sheet->Cues().List()); }, show->GetCuePalette()},
        {"groups", 2, &sheet->Groups(), &sheet->Groups().List(), PalleteId::GroupsPlace,
         [&] { return ListNames(sheet->Groups().List()); }, show->GetPlotGroups()},
        {"effects", 0, &sheet->Effects(), &sheet->Effects().List(), PalleteId::EffectsPlace,
         [&] { return EffectNames(sheet->Effects().List()); }, show->GetEffects()},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(ClickTab(*sheet, c.tab)) << c.name;
        EXPECT_TRUE(c.list->GetWidget()->isVisible()) << c.name;
        // Width and height are compared with the placeholder's rectangle; the position is not.
        EXPECT_EQ(c.list->GetWindowRect().Width(),
                  OWLUtil::GetDlgItemClientRect(*c.page, c.placeholder).Width())
            << c.name;
        EXPECT_EQ(c.list->GetWindowRect().Height(),
                  OWLUtil::GetDlgItemClientRect(*c.page, c.placeholder).Height())
            << c.name;
        EXPECT_FALSE(c.page->GetDlgItemWidget(c.placeholder)->isVisible()) << c.name << ": the placeholder";
        const std::vector<std::string> names = ContainerNames(c.items);
        // The set-up gives at least two items to each container, so the comparison below cannot
        // pass by matching one empty list with another.
        EXPECT_GE(names.size(), 2u) << c.name;
        EXPECT_EQ(c.shown(), names) << c.name;
        EXPECT_TRUE(::SavePicture(*sheet, std::string("palletes-") + c.name + ".png")) << c.name;
    }
}

TEST_F(PalletesOnScreenTest, TheOrganizeButtonsRunTheOrganiseDialogOverThePagesItems)
{
    KestranePallete *sheet = Open();
    ASSERT_NE(sheet, nullptr);
    struct Case
    {
        const char *name;
        int tab;
        TDialog *page;
        int button;
        const char *buttonText;
        const char *caption;
        IContainer *items;
    };
    // The captions on the buttons differ in spelling between the pages, and the test compares them
    // letter by letter, so a change of spelling in the dialogs has to be made here too.
    const Case cases[] = {
        {"effects", 0, &sheet->Effects(), PalleteId::OrganizeEffects, "Organise...", "Organize Effects",
         show->GetEffects()},
        {"cues", 1, &sheet->Cues(), PalleteId::OrganizeCues, "Organise...", "Organize Cue Pallete",
         show->GetCuePalette()},
        {"groups", 2, &sheet->Groups(), PalleteId::OrganizeGroups, "Organize...", "Organize Plot Groups",
         show->GetPlotGroups()},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(ClickTab(*sheet, c.tab)) << c.name;
        std::string caption;
        IContainer *over = nullptr;
        // The script must be set before the click, because the dialog is modal and the click does
        // not return until it has closed. For the same reason the lambda may write to caption and
        // over by reference.
        script.WorkDialog([&](TDialog &dialog) {
            caption = dialog.GetCaption().narrow();
            // Any other kind of dialog leaves over null, and the comparison with the page's
            // container then fails.
            if (auto *organizer = dynamic_cast<OrganizerDialog *>(&dialog))
                over = organizer->Data().Container();
            // Cancel leaves the show's items as they were for the next case.
            ClickButton(dialog, IDCANCEL);
        });
        auto *button = qobject_cast<QPushButton *>(c.page->GetDlgItemWidget(c.button));
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->text().toStdString(), c.buttonText) << c.name;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(script.Finished()) << c.name << ": no dialog";
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(over, c.items) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(PalletesOnScreenTest, CreateAddsAnEffectOfTheChosenKindAsOneStep)
{
    KestranePallete *sheet = Open();
    ASSERT_NE(sheet, nullptr);
    struct Case
    {
        const char *name;
        const char *kind;
        int button;
        std::size_t effects;
    };
    // The effects column is the running total, not the number added: the show starts with two, a
    // sequence makes three, the cancelled chooser leaves three and a sub-scene makes four. The
    // cases therefore depend on their order.
    const Case cases[] = {
        {"a sequence chosen", "Sequence", IDOK, 3},
        {"the chooser cancelled", "Sub-scene", IDCANCEL, 3},
        {"a sub-scene chosen", "Sub-scene", IDOK, 4},
    };
    for (const Case &c : cases)
    {
        // Emptied for each case, so that CanUndo() below speaks only of this press of the button
        // and not of the effect added in an earlier case.
        history->Clear();
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            auto *kinds = qobject_cast<QListWidget *>(dialog.GetDlgItemWidget(SelectEffectTypeId::Kinds));
            ASSERT_NE(kinds, nullptr);
            const QList<QListWidgetItem *> found = kinds->findItems(c.kind, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << c.kind;
            // The click goes to the list's viewport because visualItemRect() gives its rectangle
            // in the viewport's coordinates.
            QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {},
                              kinds->visualItemRect(found[0]).center());
            QTest::mouseClick(dialog.GetDlgItemWidget(c.button), Qt::LeftButton);
        });
        ClickButton(sheet->Effects(), PalleteId::CreateEffect);
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(ContainerNames(show->GetEffects()).size(), c.effects) << c.name;
        EXPECT_EQ(EffectNames(sheet->Effects().List()), ContainerNames(show->GetEffects())) << c.name;
        const std::vector<std::string> names = ContainerNames(show->GetEffects());
        // A set drops duplicates, so equal sizes mean that no two effects share a name, Chase and
        // Flicker included.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << c.name;
        EXPECT_EQ(history->CanUndo() == S_OK, c.button == IDOK) << c.name << ": one step or none";
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(PalletesOnScreenTest, TheWheelOverTheGroupsPageStepsTheSelectedLevels)
{
    KestranePallete *sheet = Open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(ClickTab(*sheet, 2));
    // The end of the range is not included: channels 0 and 1 are selected, and channel 2 serves
    // below as the one that must stay at 0.
    Mimic()->SelectRange(0, 2, 1, 2, true);
    Mimic()->SetToValue(50, false);
    RunPasses();
    ASSERT_EQ(PublishedPercent(0), 50);
    ASSERT_EQ(PublishedPercent(1), 50);
    // Setting the levels to 50 must not count among the steps added up below.
    history->Clear();
    struct Case
    {
        const char *name;
        int delta;
        bool leftShift;
        LONG percent;
    };
    // Levels carry over from case to case. A notch is 120 and moves one percent, or ten with the
    // left Shift: 50 goes to 51, then to 61. Half a notch is less than a whole one and changes
    // nothing, and two notches down give 59.
    const Case cases[] = {
        {"a notch up", 120, false, 51},
        {"a notch up with the left Shift", 120, true, 61},
        {"half a notch", 60, false, 61},
        {"two notches down", -240, false, 59},
    };
    QWidget *page = sheet->Groups().GetWidget();
    int steps = 0;
    for (const Case &c : cases)
    {
        // The left Shift key (key code 50) held on the X server.
        if (c.leftShift)
        {
            // The modifier in a Qt event does not tell left Shift from right, so the key is
            // pressed on the X server as well, and the wheel is sent only once GetKeyState() sees
            // it down.
            ASSERT_TRUE(XKey("keydown", "50")) << c.name;
            ASSERT_TRUE(RunUntil([] { return GetKeyState(VK_LSHIFT) < 0; })) << c.name;
        }
        const QPointF at(page->width() - 10, page->height() - 10);
        QWheelEvent wheel(at, page->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                          c.leftShift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers to the page at once, wherever the real pointer is, so the key's
        // state is still the awaited one when the page handles the turn.
        QApplication::sendEvent(page, &wheel);
        if (c.leftShift)
        {
            // Released and awaited before the next case, which would otherwise be stepped as if
            // Shift were held.
            ASSERT_TRUE(XKey("keyup", "50")) << c.name;
            ASSERT_TRUE(RunUntil([] { return GetKeyState(VK_LSHIFT) >= 0; })) << c.name;
        }
        RunPasses();
        for (DWORD channel : {0u, 1u})
            EXPECT_EQ(PublishedPercent(channel), c.percent) << c.name << ", channel " << channel + 1;
        EXPECT_EQ(PublishedPercent(2), 0) << c.name << ": not selected";
        // Counts turns, not notches: 120 and -240 each add one, while 60 / 120 is 0 in whole
        // numbers and adds none. The expected totals are 1, 2, 2 and 3.
        steps += c.delta / 120 != 0 ? 1 : 0;
        int undoable = 0;
        // The number of steps is found by undoing until nothing is left. The same number is then
        // redone, which brings the levels back for the next case.
        while (history->CanUndo() == S_OK && history->Undo() == S_OK)
            ++undoable;
        for (int i = 0; i < undoable; ++i)
            history->Redo();
        EXPECT_EQ(undoable, steps) << c.name << ": one step a turn";
    }
}

// First checks how the rows are laid out and numbered for the set-up's fixtures, then presses
// buttons and follows each press through the message sent to the selection that results.
TEST_F(PalletesOnScreenTest, TheMoversPageHasARowPerGroupWhosePressesSelectTheFixturesInTheMimic)
{
    KestranePallete *sheet = Open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(ClickTab(*sheet, 3));
    MoversPalletePage &movers = sheet->Movers();
    ASSERT_EQ(movers.Rows().size(), 10u) << "ten rows from the start";
    EXPECT_EQ(movers.Rows()[0]->Label().GetText().narrow(), "Palletes mover");
    EXPECT_EQ(ShownButtons(*movers.Rows()[0]), (std::vector<std::string>{"All", "1", "2", "3"}));
    EXPECT_EQ(movers.Rows()[1]->Label().GetText().narrow(), "Palletes scroller");
    EXPECT_EQ(ShownButtons(*movers.Rows()[1]), (std::vector<std::string>{"All", "1", "2"}));
    for (std::size_t r = 2; r < movers.Rows().size(); ++r)
    {
        EXPECT_TRUE(ShownButtons(*movers.Rows()[r]).empty()) << "row " << r << " has no group";
        EXPECT_TRUE(movers.Rows()[r]->Label().GetText().empty()) << "row " << r;
    }
    for (std::size_t r = 0; r < movers.Rows().size(); ++r)
    {
        const MoverEntry &row = *movers.Rows()[r];
        // A row is one button height plus a gap of 4 below the one before, so row 3 starts at the
        // margin plus three times that. Rows without a group keep their place as well.
        EXPECT_EQ(row.Y(), MoversPalletePage::kMargin + static_cast<int>(r) * (movers.ButtonHeight() + 4))
            << "row " << r;
        // Ids give each row a block of a hundred: the first row's All is 100 and its button "2" is
        // 102, while the second row starts at 200.
        for (std::size_t k = 0; k < row.Buttons().size(); ++k)
            EXPECT_EQ(row.Buttons()[k]->GetId(), static_cast<int>(100 * (r + 1) + k)) << "row " << r;
    }
    EXPECT_TRUE(::SavePicture(*sheet, "palletes-movers.png"));

    struct Case
    {
        const char *name;
        int row;
        int button;
        const char *group;
        DWORD place;
        std::vector<DWORD> selected;
    };
    // Button 0 is All and sends 0xFFFFFFFF; any other sends its number less one, as places count
    // from 0. So the mover button "2" sends place 1, the second of channels 4, 6 and 8, and
    // selects channel 6.
    const Case cases[] = {
        {"the second mover", 0, 2, "Palletes mover", 1, {6}},
        {"every mover", 0, 0, "Palletes mover", 0xFFFFFFFF, {4, 6, 8}},
        {"the first scroller", 1, 1, "Palletes scroller", 0, {7}},
        {"every scroller", 1, 0, "Palletes scroller", 0xFFFFFFFF, {7, 9}},
        {"the third mover", 0, 3, "Palletes mover", 2, {8}},
    };
    for (const Case &c : cases)
    {
        Mimic()->UnselectAll();
        // Cleared after the unselecting, so that the undo name checked at the end can come only
        // from the click.
        history->Clear();
        // A new catcher for each case starts with no messages, so exactly one message means one
        // for this press.
        MessageCatcher sent;
        TButton *button =
            movers.Rows()[static_cast<std::size_t>(c.row)]->Buttons()[static_cast<std::size_t>(c.button)];
        QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
        ASSERT_EQ(sent.Messages().size(), 1u) << c.name;
        const auto &message = sent.Messages()[0];
        EXPECT_EQ(message.id, 0x8011003bu) << c.name;
        EXPECT_EQ(message.record.TypeWord(), 0x17u) << c.name;
        ASSERT_NE(message.record.GetString(0), nullptr) << c.name;
        EXPECT_EQ(message.record.GetString(0)->narrow(), c.group) << c.name;
        EXPECT_EQ(message.record.GetUInt32(1), c.place) << c.name;
        // The message is checked first and the selection awaited afterwards, since it need not
        // have changed by the time the click returns.
        EXPECT_TRUE(RunUntil([&] { return Selected() == c.selected; })) << c.name;
        EXPECT_EQ(UndoName(), "Change Mimic Selection") << c.name;
    }
}

// The sheet stays open while fixtures are added and undone, so the rows have to be rebuilt from
// the show's changes and not just filled when the page is made.
TEST_F(PalletesOnScreenTest, TheMoversPageFollowsTheShowsFixtures)
{
    KestranePallete *sheet = Open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(ClickTab(*sheet, 3));
    MoversPalletePage &movers = sheet->Movers();
    struct Case
    {
        const char *name;
        std::vector<DWORD> added; // fixtures added as one step; none: the last step undone
        std::size_t rows;
        std::vector<std::string> labels;  // of the rows that show buttons
        std::vector<std::size_t> buttons; // shown in each of those rows
        const char *picture;
    };
    std::vector<DWORD> spots;
    for (int n = 1; n <= 10; ++n)
        spots.push_back(PalletesSpot(n));
    std::vector<std::string> twelve = {"Palletes mover", "Palletes scroller"};
    for (int n = 1; n <= 10; ++n)
        twelve.push_back("Palletes spot " + std::to_string(n));
    // Each count is the group's fixtures plus the All button: three movers give 4, two scrollers 3
    // and a single spot 2.
    const std::vector<std::size_t> twelveButtons = {4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // The larger group comes first: two more scrollers make four against three movers, so the
    // scrollers move to the top with 5 buttons. The spots, one fixture each, keep the order in
    // which they were added. The cases build on each other, and the two undos take back the
    // scrollers first and then the spots.
    const Case cases[] = {
        {"ten more kinds of mover: twelve rows", spots, 12, twelve, twelveButtons,
         "palletes-movers-twelve-groups.png"},
        {"two more scrollers: the scrollers first",
         {PalletesScroller(), PalletesScroller()},
         12,
         {"Palletes scroller", "Palletes mover", "Palletes spot 1", "Palletes spot 2", "Palletes spot 3",
          "Palletes spot 4", "Palletes spot 5", "Palletes spot 6", "Palletes spot 7", "Palletes spot 8",
          "Palletes spot 9", "Palletes spot 10"},
         {5, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
         nullptr},
        {"the scrollers undone", {}, 12, twelve, twelveButtons, nullptr},
        {"the spots undone: the rows stay, hidden and unnamed",
         {},
         12,
         {"Palletes mover", "Palletes scroller"},
         {4, 3},
         nullptr},
    };
    for (const Case &c : cases)
    {
        if (c.added.empty())
        {
            ASSERT_EQ(history->Undo(), S_OK) << c.name;
        }
        else
        {
            ASSERT_TRUE(AddFixtures(c.added)) << c.name;
        }
        // The number of rows grows with the groups but does not shrink: after the spots are undone
        // there are still twelve, ten of them empty.
        ASSERT_EQ(movers.Rows().size(), c.rows) << c.name;
        std::vector<std::string> labels;
        std::vector<std::size_t> buttons;
        for (std::size_t r = 0; r < movers.Rows().size(); ++r)
        {
            const MoverEntry &row = *movers.Rows()[r];
            if (r > 0)
            {
                EXPECT_EQ(row.Y(), movers.Rows()[r - 1]->Y() + movers.ButtonHeight() + 4) << c.name;
            }
            // A row without buttons must have no name either, and is left out of the collected
            // labels, so the tables list only rows that stand for a group.
            const std::size_t shown = ShownButtons(row).size();
            if (shown == 0)
            {
                EXPECT_TRUE(row.Label().GetText().empty()) << c.name << ": row " << r << " names no group";
                continue;
            }
            labels.push_back(row.Label().GetText().narrow());
            buttons.push_back(shown);
        }
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(buttons, c.buttons) << c.name;
        if (c.picture)
        {
            EXPECT_TRUE(::SavePicture(*sheet, c.picture)) << c.name;
        }
    }
}

// Guards the numbering of the buttons: ids come in blocks of a hundred to a row, so a large group
// must not run into the block of the next.
TEST_F(PalletesOnScreenTest, AGroupOfMoreThanNinetyNineFixturesKeepsItsButtonsInItsRow)
{
    // With the two from the set-up this makes 122 scrollers, more than the three movers, which is
    // why they are looked for in the first row.
    std::vector<DWORD> many(120, PalletesScroller());
    ASSERT_TRUE(AddFixtures(many));
    KestranePallete *sheet = Open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(ClickTab(*sheet, 3));
    MoversPalletePage &movers = sheet->Movers();
    const MoverEntry &scrollers = *movers.Rows()[0];
    EXPECT_EQ(scrollers.Label().GetText().narrow(), "Palletes scroller");
    const std::vector<std::string> shown = ShownButtons(scrollers);
    // All and the buttons 1 to 99 take ids 100 to 199. A button for the hundredth fixture would
    // get 200, the id of the next row's All.
    ASSERT_EQ(shown.size(), 100u) << "All and the first 99";
    EXPECT_EQ(shown.back(), "99");
    for (TButton *button : scrollers.Buttons())
        EXPECT_LT(button->GetId(), 200) << button->GetText().narrow();
    // The next row's All still selects its own group.
    Mimic()->UnselectAll();
    MessageCatcher sent;
    QTest::mouseClick(movers.Rows()[1]->Buttons()[0]->GetWidget(), Qt::LeftButton);
    ASSERT_EQ(sent.Messages().size(), 1u);
    ASSERT_NE(sent.Messages()[0].record.GetString(0), nullptr);
    EXPECT_EQ(sent.Messages()[0].record.GetString(0)->narrow(), "Palletes mover");
    EXPECT_EQ(sent.Messages()[0].record.GetUInt32(1), 0xFFFFFFFFu);
    // The added scrollers stand behind the old channels, so the movers are still on 4, 6 and 8.
    EXPECT_TRUE(RunUntil([&] { return Selected() == std::vector<DWORD>{4, 6, 8}; }));
}

TEST_F(PalletesOnScreenTest, ClosingTheSheetInEveryWayLetsGoOfTheShow)
{
    // Taken before any sheet exists, as the count to which the show must return after each
    // closing.
    const ULONG before = ShowReferences();
    struct Case
    {
        const char *name;
        std::function<void(KestranePallete &)> close;
    };
    const Case cases[] = {
        {"Cancel", [](KestranePallete &sheet) { ClickButton(sheet, IDCANCEL); }},
        {"OK", [](KestranePallete &sheet) { ClickButton(sheet, IDOK); }},
        {"Escape", [](KestranePallete &sheet) { QTest::keyClick(sheet.GetWidget(), Qt::Key_Escape); }},
        {"the close box", [](KestranePallete &sheet) { sheet.GetWidget()->close(); }},
    };
    for (const Case &c : cases)
    {
        KestranePallete *sheet = Open();
        ASSERT_NE(sheet, nullptr) << c.name;
        EXPECT_GT(ShowReferences(), before) << c.name << ": the open sheet holds the show";
        c.close(*sheet);
        // Closing may finish only after events have been handled, so the sheet's end is awaited
        // before the references are counted.
        EXPECT_TRUE(RunUntil([] { return KestranePallete::Instance() == nullptr; })) << c.name;
        // The same count is expected in each case, so the mover added at the end of the case
        // before must not leave a reference on the show.
        EXPECT_EQ(ShowReferences(), before) << c.name;
        // The engine's fixture changes reach no page any more.
        EXPECT_TRUE(AddFixtures({PalletesMover()})) << c.name;
    }
    // The next command makes a new sheet.
    KestranePallete *again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Movers().Rows()[0]->Label().GetText().narrow(), "Palletes mover");
    // Each of the four cases added a mover to the three of the set-up: 3 + 4 makes seven, and with
    // All eight buttons. The new sheet still stands on its Effects tab here.
    EXPECT_EQ(ShownButtons(*again->Movers().Rows()[0]).size(), 8u) << "All and the seven movers";
}

} // namespace palletestest
