// The lighting plan view on the X server over a show made as the program makes it, driven with real
// clicks, keys and pointer drags: a fixture type chosen in the library pane and placed with the insert
// tool takes the channels from the next channel on; a channel in use asks, and each answer of the question
// places the fixture (or not) where it says; renumbering through the fixture menu is one undoable step, and
// so is the Multiple Fixture Properties dialog it opens for several lights; a locked layer keeps its
// fixtures from Delete with a beep; a type dragged from the library onto the plan is inserted at the
// snapped point and Escape cancels the drag; the intensity tags show "FL", "50" and "0".
// Scaffold pipes drawn by two or three clicks go to layer 2 whatever layer is active; the mimic tool lights
// a channel from its channel tag (alone, or with Ctrl added to what is lit) and opens the channel's
// operator menu from its intensity tag; a light's X or Y typed into the properties pane moves it with its
// tags as one step, and the pane shows its rows under the headings of their groups; a real double click on
// a type in the library makes the insert tool the active one.
// The pictures land in build/artifacts/ (lighting-plan-*.png).

#include "kscore/dialogs/MultipleFixtureProperties.h"
#include "kscore/dialogs/RenumberFixturesDlg.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/adjust/ItemChangeRelay.h"
#include "kscore/lib/util/ProductFolders.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/PictureControl.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/SymbolCache.h"
#include "kscore/module/ShowPlanDialogs.h"
#include "kscore/plan/ChannelConflictDialog.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/FixtureLibraryPane.h"
#include "kscore/plan/LightItems.h"
#include "kscore/plan/LightingPlanControl.h"
#include "kscore/plan/LightingPlanView.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/PropertiesPane.h"
#include "kscore/plan/ScreenCanvess.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/DxfImport.h"
#include "kscore/plan/model/FixtureTags.h"
#include "kscore/plan/model/GroupItem.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LightDrawingItem.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/owl/MessageBeep.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TControl.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TGadgetWindow.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TTabControl.h"
#include "platform/owl/TWindowGuard.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/plan/PlanTestSupport.h"
#include "tests/kscore/views/PointerScript.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "zaf/client/FrameworkServices.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

COMPtr<FixtureClass> PlanType(const char *name, DWORD compartments)
{
    COMPtr<FixtureClass> type(new FixtureClass(0, compartments));
    type->Attributes().Slot(kAttributeIntensity)->impl = kImpl8;
    type->Attributes().AssignByteOffsets();
    type->Name().SetText(ORX::String(name), true);
    type->SetCategory(ORX::String("Conventional"));
    return type;
}

class LightingPlanOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        InstallLightItems();
        InstallPlanDialogs();
        show = NewShow();
        ASSERT_TRUE(show);
        CreateContainer(showClass->libraryTypes.put());
        showClass->libraryTypes->Append(static_cast<IFixtureClass *>(single.get()));
        showClass->libraryTypes->Append(static_cast<IFixtureClass *>(triple.get()));
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        // The window goes with its object when it is closed, as a view's frame does.
        host.reset(new ClosingWindow(host, "Lighting plan"));
        host->Attr.W = 1100;
        host->Attr.H = 640;
        view = new LightingPlanView(host.get(), documents.back().get(), nullptr);
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        view->MoveWindow(0, 0, 1100, 640, true);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow() && Pane().GetClientRect().Width() > 300; },
                             20000));
        canvas = Pane().GetScreenCanvas();
        ASSERT_TRUE(canvas);
        // 50 pixels to the metre about the origin.
        constexpr double pixel = 0.0254 / 96.0;
        canvas->SetPixelSize(pixel, pixel);
        canvas->SetScale(50.0 * pixel, {0.0, 0.0});
        history->Clear();
    }
    void TearDown() override
    {
        host.reset();
        Shutdown();
    }

    LightingPlanControl &Control() { return *view->Control(); }
    DrawingPane &Pane() { return *Control().GetPane(); }
    LayeredDrawing &Plan() { return *show->Drawing(); }
    QPoint PaneAt(Point p) { return {canvas->WorldToDeviceX(p.x), canvas->WorldToDeviceY(p.y)}; }
    std::size_t FixtureCount()
    {
        DWORD count = 0;
        show->GetFixtures()->GetCount(&count);
        return count;
    }
    COMPtr<IFixture> FixtureAt(DWORD index)
    {
        COMPtr<IFixture> fixture;
        show->GetFixtures()->GetItemAs(index, IFixture::iid, fixture.putVoid());
        return fixture;
    }
    static std::vector<DWORD> ChannelsOf(IFixture *fixture)
    {
        std::vector<DWORD> channels;
        for (DWORD i = 0; i < fixture->GetCompartmentCount(); ++i)
        {
            COMPtr<IFixtureComp> light;
            fixture->GetCompartment(i, light.put());
            DWORD channel = kNoIndex;
            light->GetChannelNumber(&channel);
            channels.push_back(channel + 1);
        }
        return channels;
    }
    std::string UndoName()
    {
        ORX::String name;
        history->GetUndoName(&name);
        return name.narrow();
    }
    void ClickTab(int index)
    {
        auto *bar = qobject_cast<QTabBar *>(view->SideTabs()->GetWidget());
        ASSERT_TRUE(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_TRUE(RunUntil([&] { return view->GetSidePage() == index; }));
    }
    static QListWidget *ListOf(TWindow *list) { return qobject_cast<QListWidget *>(list->GetWidget()); }
    static QPoint RowCentre(QListWidget *list, int row)
    {
        return list->visualItemRect(list->item(row)).center();
    }
    // The row that shows the text; -1 without one.
    static int RowOf(QListWidget *list, const char *text)
    {
        const QList<QListWidgetItem *> found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        return found.isEmpty() ? -1 : list->row(found.front());
    }
    // The palette's button of the tool with the name clicked.
    void ChooseTool(const char *name)
    {
        // The active one already: its button would only press it again, later.
        if (Control().GetStatusText(1).narrow() == name)
            return;
        const auto &palette = Control().GetPalette();
        int index = -1;
        for (std::size_t i = 0; i < palette.size() && index < 0; ++i)
            if (palette[i]->GetKind() == PalleteEntry::kTool &&
                static_cast<MouseTool *>(palette[i].get())->GetName().narrow() == name)
                index = static_cast<int>(i);
        ASSERT_GE(index, 0) << name;
        TGadget *button = Control().GetToolBar()->GadgetWithId(DrawingControl::kFirstPaletteCommand + index);
        ASSERT_TRUE(button) << name;
        const TRect bounds = button->GetBounds();
        QTest::mouseClick(Control().GetToolBar()->GetWidget(), Qt::LeftButton, {},
                          QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
        ASSERT_TRUE(RunUntil([&] { return Control().GetStatusText(1).narrow() == name; })) << name;
    }
    void ChooseInsertTool() { ChooseTool("Insert Fixture tool"); }
    // The library page, the "Conventional" group chosen, the row of the type of that name clicked.
    void ChooseType(const char *name)
    {
        ClickTab(LightingPlanView::kLibraryPage);
        QListWidget *groups = ListOf(view->Library()->GetGroupList());
        ASSERT_TRUE(groups);
        ASSERT_EQ(groups->count(), 1);
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, RowCentre(groups, 0));
        QListWidget *types = ListOf(view->Library()->GetFixtureList());
        ASSERT_TRUE(RunUntil([&] { return types->count() == 2; }));
        const int row = RowOf(types, name);
        ASSERT_GE(row, 0) << name;
        QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, RowCentre(types, row));
        ASSERT_TRUE(RunUntil([&] { return Control().GetTypeToInsert() != nullptr; }));
    }
    // The next channel typed into the library's field, then Enter.
    void TypeNextChannel(const char *number)
    {
        QWidget *edit = view->Library()->GetNextChannelEdit()->GetWidget();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, number);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void ClickPlan(Point at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, keys, PaneAt(at));
    }
    // The pointer moved over the plan, then a click there: a tool that places points sees where it went.
    void MoveAndClickPlan(Point at)
    {
        QWidget *pane = Pane().GetWidget();
        QMouseEvent move(QEvent::MouseMove, QPointF(PaneAt(at)), QPointF(pane->mapToGlobal(PaneAt(at))),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &move);
        ClickPlan(at);
    }
    // A right click on the plan as the window system gives it: the press, the release and the menu request.
    void RightClickPlan(Point at)
    {
        QWidget *pane = Pane().GetWidget();
        QTest::mouseClick(pane->window()->windowHandle(), Qt::RightButton, {},
                          pane->mapTo(pane->window(), PaneAt(at)));
    }
    // Engine passes until every fade is over.
    void Settle()
    {
        for (int pass = 0; pass < 200; ++pass)
        {
            clock.Advance(10'000);
            show->GetLightingEngine()->Pass().RunPass();
            QCoreApplication::sendPostedEvents();
        }
    }
    LightDrawingItem *LightOf(DWORD fixture)
    {
        return dynamic_cast<LightDrawingItem *>(AsDrawingItem(FixtureAt(fixture)->GetDrawingItem()));
    }
    template <class Tag> Tag *TagOf(DWORD fixture, std::size_t compartment)
    {
        LightDrawingItem *light = LightOf(fixture);
        for (std::size_t i = 0, seen = 0; light && i < light->AttachedCount(); ++i)
            if (auto *tag = dynamic_cast<Tag *>(light->Attached()[i].get()); tag && seen++ == compartment)
                return tag;
        return nullptr;
    }
    // Where a tag stands on the plan.
    static Point PlaceOf(const DrawingItem &tag)
    {
        const WorldRect bounds = tag.GetBounds();
        return {(bounds.left + bounds.right) * 0.5, (bounds.top + bounds.bottom) * 0.5};
    }
    static bool SavePicture(QWidget *widget, const char *name)
    {
        SyncWithWindowSystem();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return widget->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name + ".png");
    }

    KestraneDocument *show = nullptr;
    COMPtr<IUndoHistory> history;
    std::unique_ptr<TWindow> host;
    LightingPlanView *view = nullptr;
    ScreenCanvess *canvas = nullptr;
    COMPtr<FixtureClass> single = PlanType("Profile", 1);
    COMPtr<FixtureClass> triple = PlanType("Batten", 3);
};

// A type with no category or manufacturer was filed under an empty line of the group list; it is filed as
// the fixture library files it, the grouping chosen with the X server's pointer and keys.
TEST_F(LightingPlanOnScreenTest, ATypeWithoutCategoryOrManufacturerIsListedUnderNoCategory)
{
    COMPtr<FixtureClass> unfiled = PlanType("Floor can", 1);
    unfiled->SetCategory(ORX::String());
    showClass->libraryTypes->Append(static_cast<IFixtureClass *>(unfiled.get()));
    ClickTab(LightingPlanView::kLibraryPage);
    QListWidget *groups = ListOf(view->Library()->GetGroupList());
    ASSERT_TRUE(groups);
    const auto groupTexts = [groups] {
        std::vector<std::string> texts;
        for (int row = 0; row < groups->count(); ++row)
            texts.push_back(groups->item(row)->text().toStdString());
        return texts;
    };
    QWidget *grouping = view->Library()->GetGroupingCombo()->GetWidget();
    struct Case
    {
        const char *keys;
        std::vector<std::string> groups;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {"Down Return", {"<No Manufacturer>"}, {"Batten", "Floor can", "Profile"}},
        {"Up Return", {"<No Category>", "Conventional"}, {"Floor can"}},
    };
    for (const Case &c : cases)
    {
        ASSERT_TRUE(ClickThroughServer(grouping)) << c.keys;
        ASSERT_TRUE(RunUntil([] { return QApplication::activePopupWidget() != nullptr; })) << c.keys;
        ASSERT_TRUE(PressThroughServer(c.keys)) << c.keys;
        ASSERT_TRUE(RunUntil([&] { return groupTexts() == c.groups; })) << c.keys;
        ASSERT_TRUE(ClickThroughServer(groups->viewport(), RowCentre(groups, 0))) << c.keys;
        QListWidget *types = ListOf(view->Library()->GetFixtureList());
        ASSERT_TRUE(RunUntil([&] { return types->count() == static_cast<int>(c.types.size()); })) << c.keys;
        for (int row = 0; row < types->count(); ++row)
            EXPECT_EQ(types->item(row)->text().toStdString(), c.types[static_cast<std::size_t>(row)])
                << c.keys;
    }
    UpdateWindow(*host);
    SyncWithWindowSystem();
    const QImage picture = QGuiApplication::primaryScreen()->grabWindow(host->GetWidget()->winId()).toImage();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/lighting-plan-library-no-category.png"));
}

// A group lists its types by name, as the Fixture Library dialog and the Fixture Pallete file them, under
// either grouping: when the plan is shown, after a type is renamed in another window (it moves to its new
// place) and after a type is imported; types added in the order "Dimmer, Spot, Flood" list as "Dimmer, Flood,
// Spot". The grouping is chosen and the groups clicked through the X server.
TEST_F(LightingPlanOnScreenTest, EachGroupListsItsTypesByNameAsTheLibraryDialogsDo)
{
    // As the program's library: a change of a type reaches the library's watchers.
    ASSERT_TRUE(RelayItemChanges(showClass->libraryTypes.get()));
    const auto add = [&](const char *name) {
        COMPtr<FixtureClass> type = PlanType(name, 1);
        type->Manufacturer().SetText(ORX::String("Lumen"), true);
        showClass->libraryTypes->Append(static_cast<IFixtureClass *>(type.get()));
        return type;
    };
    add("Dimmer");
    const COMPtr<FixtureClass> spot = add("Spot");
    add("Flood");
    ClickTab(LightingPlanView::kLibraryPage);
    QListWidget *groups = ListOf(view->Library()->GetGroupList());
    QListWidget *types = ListOf(view->Library()->GetFixtureList());
    ASSERT_TRUE(groups && types);
    QWidget *grouping = view->Library()->GetGroupingCombo()->GetWidget();
    const auto texts = [](QListWidget *list) {
        std::vector<std::string> lines;
        for (int row = 0; row < list->count(); ++row)
            lines.push_back(list->item(row)->text().toStdString());
        return lines;
    };
    struct Case
    {
        const char *name;
        std::function<void()> change;
        // The keys that choose the grouping in the combo's list; none keeps it.
        const char *keys;
        std::vector<std::string> groups;
        // The group clicked; none keeps the group shown.
        const char *group;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {"shown",
         nullptr,
         nullptr,
         {"Conventional"},
         "Conventional",
         {"Batten", "Dimmer", "Flood", "Profile", "Spot"}},
        {"by manufacturer",
         nullptr,
         "Down Return",
         {"<No Manufacturer>", "Lumen"},
         "Lumen",
         {"Dimmer", "Flood", "Spot"}},
        {"renamed elsewhere",
         [&] { spot->Name().SetText(ORX::String("Beam"), true); },
         nullptr,
         {"<No Manufacturer>", "Lumen"},
         nullptr,
         {"Beam", "Dimmer", "Flood"}},
        {"imported",
         [&] { add("Cyc"); },
         nullptr,
         {"<No Manufacturer>", "Lumen"},
         nullptr,
         {"Beam", "Cyc", "Dimmer", "Flood"}},
        {"by category",
         nullptr,
         "Up Return",
         {"Conventional"},
         "Conventional",
         {"Batten", "Beam", "Cyc", "Dimmer", "Flood", "Profile"}},
    };
    for (const Case &c : cases)
    {
        if (c.change)
            c.change();
        if (c.keys)
        {
            ASSERT_TRUE(ClickThroughServer(grouping)) << c.name;
            ASSERT_TRUE(RunUntil([] { return QApplication::activePopupWidget() != nullptr; })) << c.name;
            ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
        }
        ASSERT_TRUE(RunUntil([&] { return texts(groups) == c.groups; }))
            << c.name << ": " << ::testing::PrintToString(texts(groups));
        if (c.group)
        {
            const int row = RowOf(groups, c.group);
            ASSERT_GE(row, 0) << c.name;
            ASSERT_TRUE(ClickThroughServer(groups->viewport(), RowCentre(groups, row))) << c.name;
        }
        EXPECT_TRUE(RunUntil([&] { return texts(types) == c.types; }))
            << c.name << ": " << ::testing::PrintToString(texts(types));
    }
}

TEST_F(LightingPlanOnScreenTest, AThreeCellTypePlacedFromChannelTenTakesTenToTwelveAndTheNextIsThirteen)
{
    ChooseType("Batten");
    EXPECT_EQ(Control().GetTypeToInsert(), static_cast<IFixtureClass *>(triple.get()));
    ChooseInsertTool();
    TypeNextChannel("10");
    ASSERT_TRUE(RunUntil([&] { return Control().NextChannel().Value() == 10; }));
    ClickPlan({2.0, 1.0});
    ASSERT_EQ(FixtureCount(), 1u);
    COMPtr<IFixture> placed = FixtureAt(0);
    EXPECT_EQ(ChannelsOf(placed.get()), (std::vector<DWORD>{10, 11, 12}));
    EXPECT_EQ(Control().NextChannel().Value(), 13);
    EXPECT_EQ(UndoName(), "Add fixtures");
    double x = 0;
    double y = 0;
    placed->GetDrawingItem()->GetPosition(&x, &y);
    EXPECT_NEAR(x, 2.0, 1e-6);
    EXPECT_NEAR(y, 1.0, 1e-6);
    EXPECT_TRUE(SavePicture(host->GetWidget(), "lighting-plan-inserted"));
}

TEST_F(LightingPlanOnScreenTest, AChannelInUseAsksWhereTheFixtureGoes)
{
    // Channels 10, 11 and 20 in use.
    ASSERT_EQ(show->AddFixtures(9, false, 2, single.get(), {{5, 5}, {6, 5}}, ORX::String("Used"), 0), S_OK);
    ASSERT_EQ(show->AddFixtures(19, false, 1, single.get(), {{7, 5}}, ORX::String("Used"), 0), S_OK);
    ChooseType("Profile");
    ChooseInsertTool();
    struct Case
    {
        const char *name;
        int answer;
        // 0-based channel of the placed fixture, none when nothing is placed.
        DWORD channel;
    };
    const Case cases[] = {
        {"cancelled", kConflictCancelled, kNoIndex},
        {"the next free channel", kConflictNextFree, 11},
        {"after the last channel", kConflictAfterLast, 20},
    };
    for (const Case &c : cases)
    {
        Control().NextChannel().SetClampedValue(10, true);
        const std::size_t before = FixtureCount();
        ScriptedModalResponder script;
        script.WorkDialog([&](TDialog &dialog) {
            if (c.answer == kConflictCancelled)
            {
                QTest::mouseClick(dialog.GetDlgItemWidget(IDCANCEL), Qt::LeftButton);
                return;
            }
            if (c.answer == kConflictAfterLast)
                QTest::mouseClick(dialog.GetDlgItemWidget(ChannelConflictId::AfterLast), Qt::LeftButton);
            QTest::mouseClick(dialog.GetDlgItemWidget(IDOK), Qt::LeftButton);
        });
        {
            ScopedModalResponder scoped(script);
            ClickPlan({1.0, -1.0});
        }
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        ASSERT_EQ(script.Dialogs().size(), 1u) << c.name;
        EXPECT_EQ(script.Dialogs()[0].narrow(), "Kestrane") << c.name;
        if (c.channel == kNoIndex)
        {
            EXPECT_EQ(FixtureCount(), before) << c.name;
            EXPECT_EQ(Control().NextChannel().Value(), 10) << c.name;
            continue;
        }
        ASSERT_EQ(FixtureCount(), before + 1) << c.name;
        EXPECT_EQ(ChannelsOf(FixtureAt(static_cast<DWORD>(before)).get()), std::vector<DWORD>{c.channel + 1})
            << c.name;
        EXPECT_EQ(Control().NextChannel().Value(), static_cast<LONG>(c.channel + 2)) << c.name;
    }
}

TEST_F(LightingPlanOnScreenTest, RenumberingFromTheFixtureMenuIsOneUndoableStep)
{
    ASSERT_EQ(show->AddFixtures(0, false, 2, single.get(), {{3, 0}, {1, 0}}, ORX::String("Unit"), 0), S_OK);
    COMPtr<IFixture> right = FixtureAt(0);
    COMPtr<IFixture> left = FixtureAt(1);
    right->SetUnitNumber(40);
    left->SetUnitNumber(41);
    history->Clear();
    Plan().SelectAll();
    ScriptedModalResponder script;
    script.ChooseMenuItem(LightingPlanControl::kRenumberEntry);
    script.WorkDialog([&](TDialog &dialog) {
        QTest::mouseClick(dialog.GetDlgItemWidget(RenumberDialogId::LeftToRight), Qt::LeftButton);
        dialog.SetDlgItemText(RenumberDialogId::Start, ORX::String("5"));
        dialog.SetDlgItemText(RenumberDialogId::Step, ORX::String("2"));
        QTest::mouseClick(dialog.GetDlgItemWidget(IDOK), Qt::LeftButton);
    });
    {
        ScopedModalResponder scoped(script);
        QWidget *pane = Pane().GetWidget();
        const QPoint at = pane->mapTo(pane->window(), PaneAt({1.0, 0.0}));
        QTest::mouseClick(pane->window()->windowHandle(), Qt::RightButton, {}, at);
        ASSERT_TRUE(RunUntil([&] { return script.Finished(); }));
    }
    EXPECT_TRUE(script.Surprises().empty());
    ASSERT_EQ(script.PopupMenus().size(), 1u);
    const auto &entries = script.PopupMenus()[0].GetItems();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].text.narrow(), "Multiple Fixture Properties");
    // Left to right: the fixture at x = 1 first; units are shown from 1.
    EXPECT_EQ(left->GetUnitNumber() + 1, 5u);
    EXPECT_EQ(right->GetUnitNumber() + 1, 7u);
    EXPECT_EQ(history->CanUndo(), S_OK);
    const std::string step = UndoName();
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(left->GetUnitNumber(), 41u) << step;
    EXPECT_EQ(right->GetUnitNumber(), 40u) << step;
}

TEST_F(LightingPlanOnScreenTest,
       MultipleFixturePropertiesFromTheFixtureMenuEditEveryLightOfTheSelectionInOneStep)
{
    ASSERT_EQ(show->AddFixtures(0, false, 1, triple.get(), {{3, 0}}, ORX::String("Cell"), 0), S_OK);
    ASSERT_EQ(show->AddFixtures(3, false, 1, single.get(), {{1, 0}}, ORX::String("Spot"), 0), S_OK);
    history->Clear();
    Plan().SelectAll();
    const auto groups = [&] {
        std::vector<std::string> names;
        for (DWORD f = 0; f < 2; ++f)
            for (DWORD c = 0; c < FixtureAt(f)->GetCompartmentCount(); ++c)
            {
                COMPtr<IFixtureComp> light;
                FixtureAt(f)->GetCompartment(c, light.put());
                ORX::String group;
                light->GetGroupName(&group);
                names.push_back(group.narrow());
            }
        return names;
    };
    const std::vector<std::string> before = groups();
    ScriptedModalResponder script;
    script.ChooseMenuItem(LightingPlanControl::kMultipleFixturePropertiesEntry);
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(TypeInto(dialog, MultipleFixtureId::Group, "Stage left"));
        EXPECT_TRUE(::SavePicture(dialog, "lighting-plan-multiple-fixture-properties.png"));
        ClickButton(dialog, IDOK);
    });
    {
        ScopedModalResponder scoped(script);
        RightClickPlan({1.0, 0.0});
        ASSERT_TRUE(RunUntil([&] { return script.Finished(); }));
    }
    EXPECT_TRUE(script.Surprises().empty());
    ASSERT_EQ(script.PopupMenus().size(), 1u);
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(groups(), std::vector<std::string>(4, "Stage left"));
    EXPECT_EQ(UndoName(), "Modify fixtures");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(groups(), before);
    EXPECT_NE(history->CanUndo(), S_OK) << "one step";
}

TEST_F(LightingPlanOnScreenTest, ALockedLayerKeepsItsFixturesFromDeleteWithABeep)
{
    ASSERT_EQ(show->AddFixtures(0, false, 1, single.get(), {{2, 2}}, ORX::String("Unit"), 0), S_OK);
    history->Clear();
    struct Case
    {
        const char *name;
        bool locked;
        std::size_t fixturesAfter;
        unsigned beeps;
    };
    const Case cases[] = {{"locked", true, 1, 1}, {"unlocked", false, 0, 0}};
    for (const Case &c : cases)
    {
        Plan().LayerAt(LightDrawingItem::kLayer)->unlocked = true;
        Plan().DeselectAll();
        ClickPlan({2.0, 2.0});
        ASSERT_TRUE(RunUntil([&] { return Plan().AnySelected(); })) << c.name;
        Plan().LayerAt(LightDrawingItem::kLayer)->unlocked = !c.locked;
        const unsigned beeps = MessageBeepCount();
        QTest::keyClick(Pane().GetWidget(), Qt::Key_Delete);
        EXPECT_EQ(FixtureCount(), c.fixturesAfter) << c.name;
        EXPECT_EQ(MessageBeepCount() - beeps, c.beeps) << c.name;
    }
    EXPECT_EQ(UndoName(), "Delete drawing items");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(FixtureCount(), 1u) << "Undo brings the fixture back";
}

TEST_F(LightingPlanOnScreenTest, ATypeDraggedFromTheLibraryIsInsertedAtTheSnappedPointAndEscapeCancels)
{
    ChooseType("Profile");
    QListWidget *types = ListOf(view->Library()->GetFixtureList());
    const QPoint press = types->viewport()->mapToGlobal(RowCentre(types, RowOf(types, "Profile")));
    const auto moveTo = [](QPoint p) {
        return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())};
    };
    const auto reached = [](QPoint p) { return [p] { return QCursor::pos() == p; }; };
    const auto dragging = [&] { return !host->GetWidget()->findChildren<QDrag *>().isEmpty(); };
    struct Case
    {
        const char *name;
        bool escape;
        std::size_t added;
    };
    const Case cases[] = {{"Escape during the drag", true, 0}, {"let go over the plan", false, 1}};
    for (const Case &c : cases)
    {
        const std::size_t before = FixtureCount();
        // 3.04 m right and 1.97 m up snaps to (3.0, 2.0).
        const QPoint target = Pane().GetWidget()->mapToGlobal(PaneAt({3.04, 1.97}));
        const QPoint started = press + QPoint(0, 14);
        std::vector<PointerScript::Step> steps = {
            {moveTo(press), reached(press), "on the type's row"},
            {{"mousedown", "1"}, [] { return true; }, "the press"},
            {moveTo(started), dragging, "the drag under way"},
            {moveTo((started + target) / 2), reached((started + target) / 2), "half way"},
            {moveTo(target), reached(target), "over the plan"},
        };
        if (c.escape)
            steps.push_back({{"key", "Escape"}, [&] { return !dragging(); }, "Escape"});
        steps.push_back({{"mouseup", "1"}, [&] { return !dragging(); }, "the drop"});
        PointerScript script(std::move(steps));
        EXPECT_TRUE(RunUntil([&] { return script.Finished(); }, 30000)) << c.name << ": " << script.Waiting();
        ASSERT_EQ(FixtureCount(), before + c.added) << c.name;
        if (!c.added)
            continue;
        double x = 0;
        double y = 0;
        FixtureAt(static_cast<DWORD>(before))->GetDrawingItem()->GetPosition(&x, &y);
        EXPECT_NEAR(x, 3.0, 1e-6) << c.name;
        EXPECT_NEAR(y, 2.0, 1e-6) << c.name;
        EXPECT_EQ(UndoName(), "Add fixtures") << c.name;
    }
    EXPECT_TRUE(SavePicture(host->GetWidget(), "lighting-plan-dropped"));
}

TEST_F(LightingPlanOnScreenTest, IntensityTagsShowFullHalfAndNothingAsTheOutputChanges)
{
    ASSERT_EQ(show->AddFixtures(0, false, 1, triple.get(), {{2, 2}}, ORX::String("Cell"), 0), S_OK);
    Plan().SetItemClassShown(0, true);
    IChannelMimic *mimic = show->GetChannelMimic();
    const BYTE levels[] = {255, 128, 0};
    for (DWORD channel = 0; channel < 3; ++channel)
        mimic->RemDim(channel, levels[channel], true);
    for (int pass = 0; pass < 150; ++pass)
    {
        clock.Advance(10'000);
        show->GetLightingEngine()->Pass().RunPass();
    }
    auto *light = dynamic_cast<LightDrawingItem *>(AsDrawingItem(FixtureAt(0)->GetDrawingItem()));
    ASSERT_TRUE(light);
    const char *texts[] = {"FL", "50", "0"};
    for (std::size_t i = 0; i < 3; ++i)
    {
        auto *tag = dynamic_cast<IntensityTag *>(light->Attached()[i * 4 + 1].get());
        ASSERT_TRUE(tag);
        EXPECT_EQ(IntensityTagText(*tag).narrow(), texts[i]) << i;
    }
    canvas->SetScale(200.0 * 0.0254 / 96.0, {2.0, 2.0});
    Control().GoTo({2.0, 2.0});
    Pane().Invalidate();
    EXPECT_TRUE(SavePicture(Pane().GetWidget(), "lighting-plan-intensity-tags"));
}

TEST_F(LightingPlanOnScreenTest, ScaffoldPipesLandOnLayerTwoWhateverLayerIsActiveAsOneStep)
{
    // Layers 4 and 5 beside the show's own; 5 is the active one.
    Plan().AddLayer(ORX::String("Rigging"), 0xFF00A000);
    Plan().AddLayer(ORX::String("Notes"), 0xFF0000A0);
    Plan().SetActiveLayer(5);
    struct Case
    {
        const char *tool;
        std::vector<Point> clicks;
        // The pipe's points once placed: a straight pipe's two ends; a curved one's centre, start and end.
        std::vector<Point> points;
        bool curved;
    };
    const Case cases[] = {
        {"Scaff pipe tool", {{1.0, 1.0}, {4.0, 1.0}}, {{1.0, 1.0}, {4.0, 1.0}}, false},
        // The third click gives the end's direction; the end lies on the circle through the start.
        {"Arc Scaff pipe tool",
         {{2.0, -1.0}, {4.0, -1.0}, {2.0, 3.0}},
         {{2.0, -1.0}, {4.0, -1.0}, {2.0, 1.0}},
         true},
    };
    for (const Case &c : cases)
    {
        ChooseTool(c.tool);
        const std::size_t before = Plan().Items().size();
        for (std::size_t i = 0; i < c.clicks.size(); ++i)
        {
            MoveAndClickPlan(c.clicks[i]);
            EXPECT_EQ(Plan().Items().size(), before + (i + 1 == c.clicks.size() ? 1 : 0))
                << c.tool << ": after click " << i + 1;
        }
        ASSERT_EQ(Plan().Items().size(), before + 1) << c.tool;
        COMPtr<DrawingItem> pipe = Plan().Items().back();
        EXPECT_EQ(pipe->Layer(), 2u) << c.tool;
        EXPECT_EQ(Plan().GetActiveLayer(), 5u) << c.tool;
        const double width = c.curved ? dynamic_cast<ParallelArc &>(*pipe.get()).Width()
                                      : dynamic_cast<ParallelLine &>(*pipe.get()).Width();
        EXPECT_DOUBLE_EQ(width, 0.05) << c.tool;
        ASSERT_EQ(pipe->Points().size(), c.points.size()) << c.tool;
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            EXPECT_NEAR(pipe->Points()[i].x, c.points[i].x, 1e-6) << c.tool << " point " << i;
            EXPECT_NEAR(pipe->Points()[i].y, c.points[i].y, 1e-6) << c.tool << " point " << i;
        }
        EXPECT_EQ(UndoName(), "Add drawing item") << c.tool;
        ASSERT_EQ(history->Undo(), S_OK) << c.tool;
        EXPECT_EQ(Plan().Items().size(), before) << c.tool << ": one undo takes the pipe away";
        ASSERT_EQ(history->Redo(), S_OK) << c.tool;
        ASSERT_EQ(Plan().Items().size(), before + 1) << c.tool;
        EXPECT_EQ(Plan().Items().back()->Layer(), 2u) << c.tool << ": redone on its layer";
    }
    // Layer 2 locked: the tool beeps and places nothing, whichever layer is active.
    Plan().LayerAt(2)->unlocked = false;
    ChooseTool("Scaff pipe tool");
    const std::size_t before = Plan().Items().size();
    const unsigned beeps = MessageBeepCount();
    MoveAndClickPlan({0.0, -2.0});
    MoveAndClickPlan({3.0, -2.0});
    EXPECT_EQ(Plan().Items().size(), before);
    EXPECT_EQ(MessageBeepCount() - beeps, 2u);
    Plan().LayerAt(2)->unlocked = true;
    Pane().Invalidate();
    EXPECT_TRUE(SavePicture(host->GetWidget(), "lighting-plan-scaffold-pipes"));
}

TEST_F(LightingPlanOnScreenTest, TheMimicToolOnAChannelTagLightsItAloneOrWithCtrlAddsItAtFull)
{
    // Channels 1, 2 and 3 on dimmers 1, 2 and 3.
    ASSERT_EQ(show->AddFixtures(0, false, 3, single.get(), {{0, 0}, {2, 0}, {4, 0}}, ORX::String("Spot"), 0),
              S_OK);
    const DWORD dimmers[] = {0, 1, 2};
    ASSERT_EQ(show->SoftPatchFixtures(3, dimmers), S_OK);
    ChooseTool("Mimic tool");
    IChannelMimic *mimic = show->GetChannelMimic();
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers keys;
        std::vector<BYTE> output;
    };
    const Case cases[] = {
        {"without Ctrl", Qt::NoModifier, {0, 0, 255}},
        {"with Ctrl", Qt::ControlModifier, {255, 0, 255}},
    };
    for (const Case &c : cases)
    {
        // Channel 1 at full beforehand, nothing else.
        mimic->UnselectAll();
        mimic->ReleaseAll();
        mimic->RemDim(0, 255, false);
        Settle();
        ASSERT_EQ((std::vector<BYTE>{driver.Level(0), driver.Level(1), driver.Level(2)}),
                  (std::vector<BYTE>{255, 0, 0}))
            << c.name;
        history->Clear();
        ChannelTag *tag = TagOf<ChannelTag>(2, 0);
        ASSERT_TRUE(tag) << c.name;
        ClickPlan(PlaceOf(*tag), c.keys);
        Settle();
        EXPECT_EQ((std::vector<BYTE>{driver.Level(0), driver.Level(1), driver.Level(2)}), c.output) << c.name;
        EXPECT_EQ(UndoName(), "Rem Dim") << c.name;
    }
    // A click beside the tags changes nothing.
    const std::vector<BYTE> before{driver.Level(0), driver.Level(1), driver.Level(2)};
    ClickPlan({1.0, 3.0});
    Settle();
    EXPECT_EQ((std::vector<BYTE>{driver.Level(0), driver.Level(1), driver.Level(2)}), before);
}

// The plan closed by another client (a script, a session manager) while an intensity tag's channel menu is
// open: the menu goes with it, nothing is chosen, and the plan touches nothing of the window that went.
TEST_F(LightingPlanOnScreenTest, APlanClosedFromElsewhereWhileATagsChannelMenuIsOpenLeavesTheShowAlone)
{
    ASSERT_EQ(show->AddFixtures(0, false, 2, single.get(), {{1, 0}, {3, 0}}, ORX::String("Spot"), 0), S_OK);
    Plan().SetItemClassShown(0, true);
    InstallShowCommandWindows(showClass->windowOpeners);
    ChooseTool("Selection tool");
    IntensityTag *tag = TagOf<IntensityTag>(1, 0);
    ASSERT_TRUE(tag);
    history->Clear();
    const TWindowGuard plan(*view);
    CloseWhenPopupShows closer(host->GetWidget());
    HangGuard guard(20000, HangGuard::kPopup);
    ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(), PaneAt(PlaceOf(*tag)), 3));
    ASSERT_TRUE(RunUntil([&] { return closer.Sent() && !host; }, 20000));
    EXPECT_TRUE(RunUntil([] { return QApplication::activePopupWidget() == nullptr; }, 20000));
    EXPECT_FALSE(plan.Alive());
    view = nullptr;
    EXPECT_EQ(history->CanUndo(), S_FALSE);
}

TEST_F(LightingPlanOnScreenTest, ARightClickOnAnIntensityTagOpensItsChannelsOperatorMenu)
{
    ASSERT_EQ(show->AddFixtures(0, false, 2, single.get(), {{1, 0}, {3, 0}}, ORX::String("Spot"), 0), S_OK);
    Plan().SetItemClassShown(0, true);
    InstallShowCommandWindows(showClass->windowOpeners);
    IChannelMimic *mimic = show->GetChannelMimic();
    const char *tools[] = {"Mimic tool", "Selection tool"};
    for (const char *tool : tools)
    {
        ChooseTool(tool);
        mimic->UnselectAll();
        IntensityTag *tag = TagOf<IntensityTag>(1, 0);
        ASSERT_TRUE(tag) << tool;
        QImage picture;
        QStringList entries;
        QTimer work;
        QObject::connect(&work, &QTimer::timeout, [&] {
            auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!open || !open->isVisible())
                return;
            work.stop();
            for (QAction *action : open->actions())
                if (!action->isSeparator())
                    entries << action->text();
            // The plan and the menu over it where the screen shows it.
            QWidget *window = host->GetWidget();
            const QRect plan(window->mapToGlobal(QPoint(0, 0)), window->size());
            const QRect area = plan.united(open->geometry());
            picture = QImage(area.size(), QImage::Format_ARGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.drawPixmap(plan.topLeft() - area.topLeft(), window->grab());
            painter.drawPixmap(open->geometry().topLeft() - area.topLeft(), open->grab());
            QTest::keyClick(open, Qt::Key_Escape);
        });
        work.start(20);
        HangGuard guard(20000, HangGuard::kPopup);
        RightClickPlan(PlaceOf(*tag));
        ASSERT_TRUE(RunUntil([&] { return !picture.isNull(); }, 20000)) << tool << ": no menu shown";
        EXPECT_TRUE(entries.contains("Properties")) << tool << ": " << entries.join(", ").toStdString();
        EXPECT_TRUE(entries.contains("Rem Dim")) << tool << ": " << entries.join(", ").toStdString();
        EXPECT_TRUE(entries.contains("Set to 50%")) << tool << ": " << entries.join(", ").toStdString();
        // Dismissed, the menu still selects the clicked tag's channel (the second light's, channel 2).
        std::vector<DWORD> selected;
        mimic->GetSelectedChannels(&selected);
        EXPECT_EQ(selected, std::vector<DWORD>{1}) << tool;
        EXPECT_TRUE(IsIntensityTagSelected(*tag)) << tool;
        if (std::string(tool) == "Mimic tool")
        {
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/lighting-plan-channel-menu.png"));
        }
    }
}

TEST_F(LightingPlanOnScreenTest, ALightsPlaceTypedIntoThePropertiesPaneMovesItAndItsTagsAsOneStep)
{
    ASSERT_EQ(show->AddFixtures(0, false, 1, triple.get(), {{2, 1}}, ORX::String("Cell"), 0), S_OK);
    history->Clear();
    ChooseTool("Selection tool");
    ClickTab(LightingPlanView::kPropertiesPage);
    LightDrawingItem *light = LightOf(0);
    ASSERT_TRUE(light);
    struct Case
    {
        const char *row;
        const char *typed;
        Point place;
        // What the row shows once the edit is undone.
        const char *undone;
    };
    const Case cases[] = {{"X", "3.5", {3.5, 1.0}, "2.000"}, {"Y", "-1.25", {2.0, -1.25}, "1.000"}};
    const auto place = [&] {
        double x = 0;
        double y = 0;
        FixtureAt(0)->GetDrawingItem()->GetPosition(&x, &y);
        return Point{x, y};
    };
    for (const Case &c : cases)
    {
        Plan().DeselectAll();
        ClickPlan({2.0, 1.0});
        ASSERT_TRUE(RunUntil([&] { return light->IsSelected(); })) << c.row;
        PropertiesPane &pane = *view->Properties();
        std::size_t row = pane.Rows().size();
        for (std::size_t i = 0; i < pane.Rows().size(); ++i)
            if (std::string(pane.Rows()[i].name) == c.row)
                row = i;
        ASSERT_LT(row, pane.Rows().size()) << c.row;
        const Point tagBefore = PlaceOf(*TagOf<ChannelTag>(0, 2));
        auto *field = static_cast<TControl *>(pane.RowControl(row));
        const auto type = [&] {
            QWidget *edit = field->GetWidget();
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Tab);
            return RunUntil([&] { return history->CanUndo() == S_OK; });
        };
        ASSERT_TRUE(type()) << c.row;
        EXPECT_EQ(UndoName(), "Change properties") << c.row;
        EXPECT_NEAR(place().x, c.place.x, 1e-9) << c.row;
        EXPECT_NEAR(place().y, c.place.y, 1e-9) << c.row;
        const Point tagAfter = PlaceOf(*TagOf<ChannelTag>(0, 2));
        EXPECT_NEAR(tagAfter.x - tagBefore.x, c.place.x - 2.0, 1e-9) << c.row << ": the tags follow";
        EXPECT_NEAR(tagAfter.y - tagBefore.y, c.place.y - 1.0, 1e-9) << c.row << ": the tags follow";
        if (std::string(c.row) == "X")
        {
            EXPECT_TRUE(SavePicture(host->GetWidget(), "lighting-plan-light-moved"));
        }
        ASSERT_EQ(history->Undo(), S_OK) << c.row;
        EXPECT_NEAR(place().x, 2.0, 1e-9) << c.row << ": one undo puts it back";
        EXPECT_NEAR(place().y, 1.0, 1e-9) << c.row << ": one undo puts it back";
        EXPECT_NE(history->CanUndo(), S_OK) << c.row << ": one step";
        // The row shows the place the undo gave back, and the same number typed again moves the light again.
        EXPECT_EQ(field->GetText().narrow(), c.undone) << c.row;
        ASSERT_TRUE(type()) << c.row << ": typed again";
        EXPECT_NEAR(place().x, c.place.x, 1e-9) << c.row << ": typed again";
        EXPECT_NEAR(place().y, c.place.y, 1e-9) << c.row << ": typed again";
        ASSERT_EQ(history->Undo(), S_OK) << c.row;
    }
}

// The properties pane shows the rows of the selected item first in the plan under the headings of their
// groups: the flags every item has under "Drawing Object", then the item's own under "Line", "Circle",
// "Par-Line" or "Fixture", each heading in bold above its rows. Items are clicked, and Ctrl+clicked into the
// selection, with the X server's pointer.
TEST_F(LightingPlanOnScreenTest, ThePropertiesPaneShowsTheRowsOfTheFirstSelectedItemUnderTheirGroups)
{
    ASSERT_EQ(show->AddFixtures(0, false, 1, single.get(), {{2, 1}}, ORX::String("Cell"), 0), S_OK);
    COMPtr<DrawingItem> line = Item<Line>(Point{-4.0, -2.0}, Point{-2.0, -2.0});
    COMPtr<DrawingItem> circle = Item<Circle>(Point{-3.0, 2.0}, 1.0);
    COMPtr<DrawingItem> pipe = Item<ParallelLine>(0.2);
    pipe->PointsMutable() = {Point{0.0, -3.5}, Point{2.0, -2.5}};
    for (const COMPtr<DrawingItem> &item : {line, circle, pipe})
        Plan().AddItem(item.get(), true);
    history->Clear();
    ChooseTool("Selection tool");
    ClickTab(LightingPlanView::kPropertiesPage);
    PropertiesPane &pane = *view->Properties();
    // Where a click picks each item: the middle of a line or of the pipe's first line, the top of the
    // circle's rim, the light itself.
    const Point onLine{-3.0, -2.0};
    const Point onCircle{-3.0, 3.0};
    const Point onPipe{1.0, -3.0};
    const Point onLight{2.0, 1.0};
    using Rows = std::vector<std::pair<std::string, std::vector<std::string>>>;
    const std::vector<std::string> flags{"Locked", "Hide"};
    const std::vector<std::string> ends{"X (1)", "Y (1)", "X (2)", "Y (2)"};
    struct Case
    {
        const char *name;
        // Clicked first, then Ctrl+clicked in order.
        std::vector<Point> clicks;
        Rows groups;
    };
    const Case cases[] = {
        {"a line", {onLine}, {{"Drawing Object", flags}, {"Line", ends}}},
        {"a circle", {onCircle}, {{"Drawing Object", flags}, {"Circle", {"X Center", "Y Center", "Radius"}}}},
        {"a par-line", {onPipe}, {{"Drawing Object", flags}, {"Par-Line", ends}}},
        {"a fixture", {onLight}, {{"Drawing Object", flags}, {"Fixture", {"X", "Y"}}}},
        // The plan's first item among the selected gives the rows, whatever order they were clicked in: the
        // light, placed before the others.
        {"all four, the line clicked first",
         {onLine, onCircle, onPipe, onLight},
         {{"Drawing Object", flags}, {"Fixture", {"X", "Y"}}}},
        {"all four, the light clicked first",
         {onLight, onPipe, onCircle, onLine},
         {{"Drawing Object", flags}, {"Fixture", {"X", "Y"}}}},
    };
    const auto Describe = [](const Rows &groups) {
        std::string text;
        for (const auto &[heading, rows] : groups)
        {
            text += "[" + heading + "]";
            for (const std::string &row : rows)
                text += " " + row;
            text += " ";
        }
        return text;
    };
    // What the pane shows: each heading's text with the names of the rows below it, down to the next.
    const auto shown = [&pane] {
        Rows groups;
        std::size_t heading = 0;
        for (std::size_t row = 0; row < pane.Rows().size(); ++row)
        {
            const int top = pane.RowControl(row)->GetWidget()->geometry().top();
            while (heading < pane.Headings().size() &&
                   pane.Headings()[heading]->GetWidget()->geometry().bottom() < top)
                groups.push_back({pane.Headings()[heading++]->GetText().narrow(), {}});
            if (groups.empty())
                return Rows{{"no heading above", {pane.Rows()[row].name}}};
            groups.back().second.push_back(pane.Rows()[row].name);
        }
        return groups;
    };
    for (const Case &c : cases)
    {
        Plan().DeselectAll();
        ASSERT_TRUE(RunUntil([&] { return pane.Rows().empty(); })) << c.name;
        ASSERT_TRUE(ClickThroughServer(Pane().GetWidget(), PaneAt(c.clicks[0]))) << c.name;
        ASSERT_TRUE(RunUntil([&] { return Plan().CountSelected() == 1; })) << c.name;
        for (std::size_t i = 1; i < c.clicks.size(); ++i)
        {
            const QPoint at = Pane().GetWidget()->mapToGlobal(PaneAt(c.clicks[i]));
            PointerScript script({{{"keydown", "ctrl", "mousemove", QString::number(at.x()),
                                    QString::number(at.y()), "click", "1", "keyup", "ctrl"},
                                   [&] { return Plan().CountSelected() == i + 1; },
                                   "a Ctrl+click"}});
            ASSERT_TRUE(RunUntil([&] { return script.Finished(); }, 20000))
                << c.name << ": " << script.Waiting();
        }
        ASSERT_TRUE(RunUntil([&] { return shown() == c.groups; })) << c.name << ": " << Describe(shown());
        for (TStatic *heading : pane.Headings())
        {
            EXPECT_TRUE(heading->GetWidget()->isVisible()) << c.name;
            EXPECT_TRUE(heading->GetWidget()->font().bold()) << c.name;
        }
        if (c.clicks.size() == 4 && c.clicks[0] == onLine)
        {
            EXPECT_TRUE(SavePicture(host->GetWidget(), "lighting-plan-properties-groups"));
        }
    }
    // A row under its heading still edits: Locked, clicked, locks every selected item as one step.
    QWidget *locked = pane.RowControl(0)->GetWidget();
    ASSERT_TRUE(ClickThroughServer(locked, QPoint(6, locked->height() / 2)));
    ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; }));
    EXPECT_EQ(UndoName(), "Change properties");
    for (const COMPtr<DrawingItem> &item : {line, circle, pipe})
        EXPECT_TRUE(item->IsLocked());
    EXPECT_TRUE(LightOf(0)->IsLocked());
}

// The pane listed the library as it was when the plan was shown, until it was grouped again: a type imported,
// renamed, given another category or removed in another window, and a symbol chosen for the chosen type, show
// at once, each type in its place by name. The group shown stays, with its type chosen while the library has
// it (the type the insert tool places, whose symbol the preview shows); a type removed is placed no more.
TEST_F(LightingPlanOnScreenTest, TheLibraryPaneFollowsEveryChangeOfTheLibraryMadeElsewhere)
{
    // As the program's library: a change of a type reaches the library's watchers.
    ASSERT_TRUE(RelayItemChanges(showClass->libraryTypes.get()));
    COMPtr<CDrawing> wide(new CDrawing);
    wide->AddItem(Item<Line>(Point{-0.3, 0.0}, Point{0.3, 0.0}).get(), false);
    ASSERT_TRUE(SymbolCache::Store(ORX::String("Wide batten.kssym"), static_cast<IDrawing *>(wide.get())));
    ChooseType("Batten");
    QListWidget *groups = ListOf(view->Library()->GetGroupList());
    QListWidget *types = ListOf(view->Library()->GetFixtureList());
    const auto texts = [](QListWidget *list) {
        std::vector<std::string> lines;
        for (int row = 0; row < list->count(); ++row)
            lines.push_back(list->item(row)->text().toStdString());
        return lines;
    };
    const COMPtr<FixtureClass> cyc = PlanType("Cyc", 4);
    struct Case
    {
        const char *name;
        std::function<void()> change;
        std::vector<std::string> groups;
        std::vector<std::string> types;
        IFixtureClass *chosen;
    };
    const Case cases[] = {
        {"a type imported",
         [&] { showClass->libraryTypes->Append(static_cast<IFixtureClass *>(cyc.get())); },
         {"Conventional"},
         {"Batten", "Cyc", "Profile"},
         triple.get()},
        {"a type renamed",
         [&] { single->Name().SetText(ORX::String("Acl"), true); },
         {"Conventional"},
         {"Acl", "Batten", "Cyc"},
         triple.get()},
        {"a symbol chosen for the chosen type",
         [&] { triple->SetSymbolName(ORX::String("Wide batten.kssym")); },
         {"Conventional"},
         {"Acl", "Batten", "Cyc"},
         triple.get()},
        {"a type given another category",
         [&] { cyc->SetCategory(ORX::String("Floods")); },
         {"Conventional", "Floods"},
         {"Acl", "Batten"},
         triple.get()},
        {"the chosen type removed",
         [&] { showClass->libraryTypes->Remove(static_cast<IFixtureClass *>(triple.get())); },
         {"Conventional", "Floods"},
         {"Acl"},
         nullptr},
    };
    // The preview shows the chosen type's symbol (the outline of a type without one), nothing without a type.
    const auto previewFollows = [&](IFixtureClass *chosen) {
        Drawing *shown = view->Library()->GetPreview()->GetDrawing();
        if (!chosen || !shown)
            return !chosen && !shown;
        COMPtr<IDrawing> symbol;
        chosen->GetSymbol(symbol.put());
        auto *own = dynamic_cast<Drawing *>(symbol.get());
        return !own || own->Items().empty() || shown == own;
    };
    for (const Case &c : cases)
    {
        c.change();
        EXPECT_TRUE(RunUntil([&] {
            return texts(groups) == c.groups && texts(types) == c.types &&
                   Control().GetTypeToInsert() == c.chosen && previewFollows(c.chosen);
        })) << c.name
            << ": " << ::testing::PrintToString(texts(groups)) << " "
            << ::testing::PrintToString(texts(types));
        if (std::string(c.name) == "a symbol chosen for the chosen type")
        {
            EXPECT_EQ(dynamic_cast<IDrawing *>(view->Library()->GetPreview()->GetDrawing()),
                      static_cast<IDrawing *>(wide.get()))
                << c.name;
            EXPECT_TRUE(SavePicture(view->Library()->GetWidget(), "lighting-plan-library-followed"))
                << c.name;
        }
    }
    SymbolCache::Clear();
}

// The plan closed while its Library pane's preview shows a symbol that the pane alone still holds: the chosen
// type was given another symbol and the symbols read were let go, and the plan closes before the pane
// follows. The preview must let go of the drawing before the pane's hold on it goes; the other order reads
// and writes freed memory as the preview goes, which the program built with AddressSanitizer reports.
TEST_F(LightingPlanOnScreenTest, ThePlanClosesWhileItsLibraryPaneHoldsTheLastOfTheShownSymbol)
{
    Drawing *shown = nullptr;
    {
        COMPtr<CDrawing> own(new CDrawing);
        own->AddItem(Item<Line>(Point{-0.2, 0.2}, Point{0.2, -0.2}).get(), false);
        ASSERT_TRUE(SymbolCache::Store(ORX::String("Own spot.kssym"), static_cast<IDrawing *>(own.get())));
        triple->SetSymbolName(ORX::String("Own spot.kssym"));
        ChooseType("Batten");
        shown = view->Library()->GetPreview()->GetDrawing();
        ASSERT_EQ(shown, static_cast<Drawing *>(own.get()));
    }
    EXPECT_TRUE(SavePicture(view->Library()->GetWidget(), "lighting-plan-library-own-symbol"));
    triple->SetSymbolName(ORX::String());
    SymbolCache::Clear();
    COMPtr<IDrawing> symbol;
    triple->GetSymbol(symbol.put());
    EXPECT_NE(dynamic_cast<Drawing *>(symbol.get()), shown) << "the type still holds the symbol shown";
    symbol.reset();
    const QPointer<QWidget> pane(view->Library()->GetWidget());
    host.reset();
    view = nullptr;
    EXPECT_TRUE(pane.isNull()) << "the Library pane stays after its plan closed";
}

TEST_F(LightingPlanOnScreenTest, ARealDoubleClickOnATypeChoosesItAndActivatesTheInsertTool)
{
    ChooseType("Profile");
    ASSERT_EQ(Control().GetStatusText(1).narrow(), "Selection tool");
    QListWidget *types = ListOf(view->Library()->GetFixtureList());
    const QPoint row = types->viewport()->mapToGlobal(RowCentre(types, RowOf(types, "Batten")));
    const auto inserting = [&] { return Control().GetStatusText(1).narrow() == "Insert Fixture tool"; };
    PointerScript script({
        {{"mousemove", QString::number(row.x()), QString::number(row.y())},
         [row] { return QCursor::pos() == row; },
         "on the second type's row"},
        {{"click", "--repeat", "2", "--delay", "80", "1"}, inserting, "the double click"},
    });
    EXPECT_TRUE(RunUntil([&] { return script.Finished(); }, 30000)) << script.Waiting();
    EXPECT_TRUE(inserting());
    EXPECT_EQ(Control().GetTypeToInsert(), static_cast<IFixtureClass *>(triple.get()));
    // The list lets go of the pointer: the next click on the plan places the chosen type.
    ClickPlan({1.0, 1.0});
    ASSERT_EQ(FixtureCount(), 1u);
    EXPECT_EQ(FixtureAt(0)->GetCompartmentCount(), 3u);
}

} // namespace

// The library's preview showed only the ivory ground and the red axes whatever type was chosen. It shows
// the type's symbol a metre across, its placement point (the middle of a symbol made by File, Import,
// Symbols... from a drawing 11 m from its origin) in the middle as a light of the type stands on it: a
// symbol made so, a grouped symbol, and the 0.4 m square of a type without one; and the type's picture.
TEST_F(LightingPlanOnScreenTest, TheLibraryPreviewShowsTheChosenTypesSymbolAMetreAcrossAndItsPicture)
{
    // A circle of 0.25 m about (10, 5) and a line across it, as a CAD program writes them.
    TempDir folder("library-preview");
    const std::string dxf = folder.file("spot.dxf");
    WriteFile(dxf, "0\nSECTION\n2\nENTITIES\n"
                   "0\nCIRCLE\n8\n0\n10\n10\n20\n5\n30\n0\n40\n0.25\n"
                   "0\nLINE\n8\n0\n10\n9.75\n20\n5\n30\n0\n11\n10.25\n21\n5\n31\n0\n"
                   "0\nENDSEC\n0\nEOF\n");
    // Read as Import Symbols reads it into the symbol it writes.
    COMPtr<CDrawing> imported(new CDrawing);
    ASSERT_EQ(ImportDxf(*imported.get(), dxf, static_cast<DWORD>(DrawingUnits::Meters)), S_OK);
    ASSERT_TRUE(
        SymbolCache::Store(ORX::String("Imported spot.kssym"), static_cast<IDrawing *>(imported.get())));
    // A circle of 0.25 m about the origin, grouped.
    COMPtr<CDrawing> grouped(new CDrawing);
    DrawingItemContainer members{Item<Circle>(Point{0.0, 0.0}, 0.25)};
    grouped->AddItem(COMPtr<DrawingItem>(new GroupItem(members)).get(), false);
    ASSERT_TRUE(
        SymbolCache::Store(ORX::String("Grouped spot.kssym"), static_cast<IDrawing *>(grouped.get())));
    const std::string images = GetImagesFolder().narrow();
    ASSERT_FALSE(images.empty());
    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(Qt::darkGreen);
    ASSERT_TRUE(green.save(QString::fromStdString(images + "library-preview.png")));

    COMPtr<FixtureClass> fromDxf = PlanType("Imported spot", 1);
    fromDxf->SetSymbolName(ORX::String("Imported spot.kssym"));
    fromDxf->SetImage(ORX::String("library-preview.png"));
    COMPtr<FixtureClass> group = PlanType("Grouped spot", 1);
    group->SetSymbolName(ORX::String("Grouped spot.kssym"));
    showClass->libraryTypes->Append(static_cast<IFixtureClass *>(fromDxf.get()));
    showClass->libraryTypes->Append(static_cast<IFixtureClass *>(group.get()));

    ClickTab(LightingPlanView::kLibraryPage);
    QListWidget *groups = ListOf(view->Library()->GetGroupList());
    ASSERT_TRUE(ClickThroughServer(groups->viewport(), RowCentre(groups, 0)));
    QListWidget *types = ListOf(view->Library()->GetFixtureList());
    ASSERT_TRUE(RunUntil([&] { return types->count() == 4; }));
    DrawingControl *preview = view->Library()->GetPreview();
    DrawingPane &pane = *preview->GetPane();
    struct Case
    {
        const char *name;
        const char *type;
        // Points of the preview (in metres from its middle) that the symbol inks, and that it leaves.
        std::vector<Point> inked;
        std::vector<Point> clear;
        bool picture;
    };
    const Case cases[] = {
        {"a symbol made by Import Symbols",
         "Imported spot",
         {{0.25, 0.0}, {-0.25, 0.0}, {0.0, 0.25}, {0.0, -0.25}, {0.1, 0.0}},
         {{0.1, 0.1}, {0.4, 0.0}},
         true},
        {"a grouped symbol",
         "Grouped spot",
         {{0.25, 0.0}, {-0.25, 0.0}, {0.0, 0.25}, {0.0, -0.25}},
         {{0.1, 0.1}},
         false},
        {"a type without a symbol",
         "Profile",
         {{0.2, 0.0}, {-0.2, 0.1}, {0.0, 0.2}, {0.1, -0.2}},
         {{0.1, 0.1}},
         false},
    };
    const QColor black(Qt::black);
    for (const Case &c : cases)
    {
        const int row = RowOf(types, c.type);
        ASSERT_GE(row, 0) << c.name;
        ASSERT_TRUE(ClickThroughServer(types->viewport(), RowCentre(types, row))) << c.name;
        ASSERT_TRUE(RunUntil([&] { return types->currentRow() == row; })) << c.name;
        // A metre fills the preview's width.
        EXPECT_NEAR(pane.GetCanvas()->WorldToDeviceLengthX(1.0), pane.GetClientRect().Width(), 1.0) << c.name;
        const unsigned frames = pane.FrameCount();
        ASSERT_TRUE(RunUntil([&] { return pane.FrameCount() >= frames + 2; })) << c.name;
        SyncWithWindowSystem();
        const QImage shown =
            QGuiApplication::primaryScreen()->grabWindow(pane.GetWidget()->winId()).toImage();
        const QPoint middle(shown.width() / 2, shown.height() / 2);
        const double perMetre = shown.width();
        const auto inked = [&](Point p) {
            const QPoint at = middle + QPoint(static_cast<int>(std::lround(p.x * perMetre)),
                                              static_cast<int>(std::lround(-p.y * perMetre)));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (QColor(shown.pixel(at + QPoint(dx, dy))) == black)
                        return true;
            return false;
        };
        for (const Point &p : c.inked)
            EXPECT_TRUE(inked(p)) << c.name << ": nothing drawn at " << p.x << ", " << p.y;
        for (const Point &p : c.clear)
            EXPECT_FALSE(inked(p)) << c.name << ": drawn at " << p.x << ", " << p.y;
        PictureControl *picture = view->Library()->GetPicture();
        EXPECT_EQ(picture->GetPicture() != nullptr, c.picture) << c.name;
        if (c.picture)
        {
            const QImage framed =
                QGuiApplication::primaryScreen()->grabWindow(picture->GetWidget()->winId()).toImage();
            const QPoint centre(framed.width() / 2, framed.height() / 2);
            EXPECT_EQ(QColor(framed.pixel(centre)), QColor(Qt::darkGreen)) << c.name;
        }
    }
    UpdateWindow(*host);
    SyncWithWindowSystem();
    const QImage picture = QGuiApplication::primaryScreen()->grabWindow(host->GetWidget()->winId()).toImage();
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/lighting-plan-library-preview.png"));
}
