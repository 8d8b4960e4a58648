// The lighting plan view on the X server over a show made as the program makes it, driven with real
// clicks, keys and pointer drags: a fixture type chosen in the library pane and placed with the insert
// tool takes the channels from the next channel on; a channel in use asks, and each answer of the question
// places the fixture (or not) where it says; renumbering through the fixture menu is one undoable step; a
// locked layer keeps its fixtures from Delete with a beep; a type dragged from the library onto the plan
// is inserted at the snapped point and Escape cancels the drag; the intensity tags show "FL", "50" and "0".
// The pictures land in build/artifacts/ (lighting-plan-*.png).

#include "kscore/dialogs/RenumberFixturesDlg.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/module/ShowPlanDialogs.h"
#include "kscore/plan/ChannelConflictDialog.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/FixtureLibraryPane.h"
#include "kscore/plan/LightItems.h"
#include "kscore/plan/LightingPlanControl.h"
#include "kscore/plan/LightingPlanView.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/ScreenCanvess.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/FixtureTags.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LightDrawingItem.h"
#include "platform/owl/MessageBeep.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TGadgetWindow.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TTabControl.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/views/PointerScript.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QGuiApplication>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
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
        host = std::make_unique<TWindow>(nullptr, "Lighting plan");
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
    // The palette's insert-fixture button clicked.
    void ChooseInsertTool()
    {
        const auto &palette = Control().GetPalette();
        int index = -1;
        for (std::size_t i = 0; i < palette.size() && index < 0; ++i)
            if (palette[i]->GetToolId() == LightingPlanControl::kFixtureToolId)
                index = static_cast<int>(i);
        ASSERT_GE(index, 0);
        TGadget *button = Control().GetToolBar()->GadgetWithId(DrawingControl::kFirstPaletteCommand + index);
        ASSERT_TRUE(button);
        const TRect bounds = button->GetBounds();
        QTest::mouseClick(Control().GetToolBar()->GetWidget(), Qt::LeftButton, {},
                          QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
        ASSERT_TRUE(RunUntil([&] { return Control().GetStatusText(1).narrow() == "Insert Fixture tool"; }));
    }
    // The library page, the "Conventional" group chosen, the type's row of the fixture list clicked.
    void ChooseType(int row, bool doubleClick)
    {
        ClickTab(LightingPlanView::kLibraryPage);
        QListWidget *groups = ListOf(view->Library()->GetGroupList());
        ASSERT_TRUE(groups);
        ASSERT_EQ(groups->count(), 1);
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, RowCentre(groups, 0));
        QListWidget *types = ListOf(view->Library()->GetFixtureList());
        ASSERT_TRUE(RunUntil([&] { return types->count() == 2; }));
        if (doubleClick)
            QTest::mouseDClick(types->viewport(), Qt::LeftButton, {}, RowCentre(types, row));
        else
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
    void ClickPlan(Point at) { QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {}, PaneAt(at)); }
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

TEST_F(LightingPlanOnScreenTest, AThreeCellTypePlacedFromChannelTenTakesTenToTwelveAndTheNextIsThirteen)
{
    ChooseType(1, false);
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
    ChooseType(0, false);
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
    ChooseType(0, false);
    QListWidget *types = ListOf(view->Library()->GetFixtureList());
    const QPoint press = types->viewport()->mapToGlobal(RowCentre(types, 0));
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

} // namespace
