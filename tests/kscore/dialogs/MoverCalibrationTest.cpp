// Mover calibration as the operator meets it, opened by the show's command: the list of the show's
// moving lights, a row's "Calibrate..." button clicked in the grid, the light steered by dragging the pad's
// marker with the mouse, its points taken with the "Set" buttons, and OK or Cancel in each dialog. Points
// are full-range 32-bit values, so the pad's corners give 0 and 0xFFFFFFFF; OK on the list writes every
// listed light as one undo step, and one Undo brings back all four points of every light.

#include "kscore/dialogs/CalibrateMover.h"
#include "kscore/dialogs/PositionControl.h"
#include "kscore/dialogs/SetupMovers.h"
#include "kscore/dialogs/SetupReference.h"

#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/views/LevelsTickObserver.h"
#include "latticor/CellData.h"
#include "latticor/GridPane.h"
#include "platform/owl/TPopupMenu.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/MimicTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kFull = 0xFFFFFFFF;

COMPtr<FixtureClass> TypeWith(const std::vector<DWORD> &types, const char *name)
{
    COMPtr<FixtureClass> type(new FixtureClass(1, 1));
    for (DWORD t : types)
        if (AttributeSlot *slot = type->Attributes().Slot(t))
            slot->impl = kImpl8;
    type->Attributes().AssignByteOffsets();
    type->Name().SetText(ORX::String(name), DWORD{0});
    return type;
}

// Where a point of the pad stands, as the operator aims at it.
enum class Aim
{
    BottomLeftOutside,
    TopRightOutside,
    Centre,
};

QPoint PointOf(QWidget *pad, Aim aim)
{
    switch (aim)
    {
    case Aim::BottomLeftOutside:
        return QPoint(-40, pad->height() + 40);
    case Aim::TopRightOutside:
        return QPoint(pad->width() + 40, -40);
    case Aim::Centre:
        return QPoint(pad->width() / 2, pad->height() / 2);
    }
    return {};
}

// The marker pressed with the left button, dragged to the point and let go there.
void DragMarker(PositionControl &pad, const QPoint &to)
{
    QWidget *widget = pad.GetWidget();
    const TPoint marker = pad.MarkerPoint();
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(marker.x, marker.y));
    QTest::mouseMove(widget, QPoint((marker.x + to.x()) / 2, (marker.y + to.y()) / 2));
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

class MoverCalibrationTest : public DialogTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = NewShow();
        ASSERT_NE(show, nullptr);
        // Channels 1 to 5: a mover, a dimmer, pan alone, tilt alone, a mover.
        const COMPtr<FixtureClass> types[] = {
            TypeWith({kAttributeIntensity, kAttributePan, kAttributeTilt}, "Spot"),
            TypeWith({kAttributeIntensity}, "Dimmer"),
            TypeWith({kAttributeIntensity, kAttributePan}, "Pan only"),
            TypeWith({kAttributeIntensity, kAttributeTilt}, "Tilt only"),
            TypeWith({kAttributeIntensity, kAttributePan, kAttributeTilt}, "Wash"),
        };
        for (const COMPtr<FixtureClass> &type : types)
            ASSERT_EQ(show->AddFixtures(kNoIndex, false, 1, type.get(), {}, ORX::String("L"), 0), S_OK);
        // Every light starts with points of its own, so that what a step leaves or restores shows.
        IContainer *lights = show->GetCompartments();
        DWORD count = 0;
        lights->GetCount(&count);
        ASSERT_EQ(count, 5u);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixtureComp> light;
            ASSERT_EQ(lights->GetItemAs(i, IFixtureComp::iid, light.putVoid()), S_OK);
            CalibrationData start{};
            for (DWORD w = 0; w < start.size(); ++w)
                start[w] = 1000 * (i + 1) + w;
            light->SetCalibration(start.data());
            before.push_back(start);
            all.push_back(light);
        }
        history = QueryAs<IUndoHistory>(static_cast<IKestraneDocument *>(show));
        history->Clear();
        InstallShowCommandWindows(showClass->windowOpeners);
    }
    void TearDown() override
    {
        all.clear();
        Shutdown();
    }

    void OpenFromCommand()
    {
        QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
            ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::SetupMovers));
    }
    static void ClickCalibrate(SetupMovers &dialog, int row)
    {
        NKGrid::GridPane &pane = *dialog.Grid().GetPane();
        const TRect cell = pane.CellRect(pane.GetColumnIndexFromId(SetupMoversGrid::kSetup), row);
        QTest::mouseClick(pane.GetWidget(), Qt::LeftButton, {},
                          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    }
    static std::string CellText(SetupMovers &dialog, int column, int row)
    {
        NKGrid::CellData *cell = dialog.Grid().GetCellData(column, row);
        if (!cell)
            return "(none)";
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    CalibrationData Points(DWORD light) { return ReadCalibration(all[light].get()); }
    std::string UndoName()
    {
        ORX::String name;
        history->GetUndoName(&name);
        return name.narrow();
    }

    KestraneDocument *show = nullptr;
    COMPtr<IUndoHistory> history;
    std::vector<COMPtr<IFixtureComp>> all;
    std::vector<CalibrationData> before;
};

TEST_F(MoverCalibrationTest, ListsTheLightsWithPanAndTiltInShowOrder)
{
    std::vector<std::string> types;
    script.WorkDialog([&types](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        auto &list = dynamic_cast<SetupMovers &>(dialog);
        for (int row = 0; row < list.Grid().GetNumberOfRows(); ++row)
        {
            types.push_back(CellText(list, SetupMoversGrid::kType, row) + " " +
                            CellText(list, SetupMoversGrid::kSetup, row));
        }
        EXPECT_TRUE(SavePicture(dialog, "MovingLightCalibration.png"));
        ClickButton(dialog, IDCANCEL);
    });
    OpenFromCommand();
    EXPECT_EQ(types, (std::vector<std::string>{"Spot Calibrate...", "Wash Calibrate..."}));
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "Cancel adds no step";
    for (DWORD light = 0; light < all.size(); ++light)
        EXPECT_EQ(Points(light), before[light]) << "light " << light;
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(MoverCalibrationTest, CornersGiveZeroAndFullAndOneUndoRestoresEveryLight)
{
    // In the first light's dialog: the marker dragged to a point, then a "Set" button.
    struct Step
    {
        Aim aim;
        int button;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        // Which dialogs end with OK: the single light's, the list's.
        bool lightOk;
        bool listOk;
        // The first light's eight words after the list closed; before[0] where -1.
        std::vector<long long> words;
    };
    namespace Id = CalibrateMoverId;
    const long long k = -1;
    const long long full = kFull;
    const long long centre = 0x80808080;
    const Case cases[] = {
        {"bottom left is 0, 0 and top right full, full",
         {{Aim::BottomLeftOutside, Id::SetP1}, {Aim::TopRightOutside, Id::SetP3}},
         true,
         true,
         {0, 0, k, k, full, full, k, k}},
        {"the centre is DMX 128 on both axes",
         {{Aim::Centre, Id::SetP2}},
         true,
         true,
         {k, k, centre, centre, k, k, k, k}},
        {"the last press of a button counts",
         {{Aim::TopRightOutside, Id::SetP4}, {Aim::BottomLeftOutside, Id::SetP4}},
         true,
         true,
         {k, k, k, k, k, k, 0, 0}},
        {"Cancel in the light's dialog keeps the row's points",
         {{Aim::BottomLeftOutside, Id::SetP1}},
         false,
         true,
         {k, k, k, k, k, k, k, k}},
        {"Cancel in the list drops the light's points",
         {{Aim::BottomLeftOutside, Id::SetP1}},
         true,
         false,
         {k, k, k, k, k, k, k, k}},
    };
    for (const Case &c : cases)
    {
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            ClickCalibrate(dynamic_cast<SetupMovers &>(dialog), 0);
            ClickButton(dialog, c.listOk ? IDOK : IDCANCEL);
        });
        script.WorkDialog([&c, &cases](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            auto &light = dynamic_cast<CalibrateMover &>(dialog);
            ASSERT_EQ(light.Pad().GetChannel(), 0) << c.name;
            for (const Step &step : c.steps)
            {
                DragMarker(light.Pad(), PointOf(light.Pad().GetWidget(), step.aim));
                ClickButton(dialog, step.button);
            }
            if (&c == &cases[0])
            {
                EXPECT_TRUE(SavePicture(dialog, "CalibrateMover.png"));
            }
            ClickButton(dialog, c.lightOk ? IDOK : IDCANCEL);
        });
        OpenFromCommand();
        CalibrationData expected = before[0];
        for (std::size_t w = 0; w < expected.size(); ++w)
            if (c.words[w] != k)
                expected[w] = static_cast<DWORD>(c.words[w]);
        EXPECT_EQ(Points(0), expected) << c.name;
        for (DWORD light = 1; light < all.size(); ++light)
            EXPECT_EQ(Points(light), before[light]) << c.name << ": light " << light;
        // OK in the list that leaves every light's points as they were makes no step.
        if (c.listOk && expected != before[0])
        {
            EXPECT_EQ(UndoName(), CalibrateMoversAction::kName) << c.name;
            ASSERT_EQ(history->Undo(), S_OK) << c.name;
            for (DWORD light = 0; light < all.size(); ++light)
                EXPECT_EQ(Points(light), before[light]) << c.name << ": light " << light << " after Undo";
        }
        else
            EXPECT_NE(UndoName(), CalibrateMoversAction::kName) << c.name;
        history->Clear();
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(MoverCalibrationTest, ThePadMovesTheLightLiveOneStepEachMove)
{
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ClickCalibrate(dynamic_cast<SetupMovers &>(dialog), 1);
        ClickButton(dialog, IDCANCEL);
    });
    std::pair<DWORD, DWORD> moved;
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        auto &light = dynamic_cast<CalibrateMover &>(dialog);
        ASSERT_EQ(light.Pad().GetChannel(), 4);
        DragMarker(light.Pad(), PointOf(light.Pad().GetWidget(), Aim::TopRightOutside));
        // The edit bound to the pad's tilt shows the value the drag gave.
        EXPECT_EQ(dialog.GetDlgItemText(CalibrateMoverId::TiltEdit).narrow(), "255");
        EXPECT_EQ(dialog.GetDlgItemText(CalibrateMoverId::PanEdit).narrow(), "255");
        ClickButton(dialog, IDCANCEL);
    });
    OpenFromCommand();
    LightingEngine *engine = show->GetLightingEngine();
    for (int pass = 0; pass < 150; ++pass)
    {
        clock.Advance(10'000);
        engine->Pass().RunPass();
    }
    SceneDataPtr output(SceneData::Create(show->GetChannelMap()));
    ASSERT_EQ(show->GetChannelMimic()->GetOutputData(*output), S_OK);
    moved = AttributeValues(nullptr, output.get()).GetPanTilt(4);
    EXPECT_EQ(moved, std::make_pair(kFull, kFull)) << "the light went to the top right at once";
    // Two moves of the drag, two steps; the list's Cancel added none.
    int steps = 0;
    while (history->CanUndo() == S_OK && history->Undo() == S_OK)
        ++steps;
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// The light moved by another road while its dialog is open (the mimic's Set to, as its keys give it, a change
// of values alone, which the mimic tells no observer of): a "Set" button clicked through the X server at once
// takes where the light is, not where the dialog last saw it, and after the show's levels tick the pad, the
// edits and the sliders show it.
TEST_F(MoverCalibrationTest, TheDialogFollowsTheLightMovedElsewhereAndSetTakesWhereItIs)
{
    namespace Id = CalibrateMoverId;
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ClickCalibrate(dynamic_cast<SetupMovers &>(dialog), 0);
        ClickButton(dialog, IDOK);
    });
    LightingEngine *engine = show->GetLightingEngine();
    const auto onStage = [&] {
        for (int pass = 0; pass < 150; ++pass)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
        }
        SceneDataPtr output(SceneData::Create(show->GetChannelMap()));
        EXPECT_EQ(show->GetChannelMimic()->GetOutputData(*output), S_OK);
        const AttributeValues values(nullptr, output.get());
        return std::make_pair(values.GetAttributeRef(0, kAttributePan).GetRaw(),
                              values.GetAttributeRef(0, kAttributeTilt).GetRaw());
    };
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        auto &light = dynamic_cast<CalibrateMover &>(dialog);
        ASSERT_EQ(light.Pad().GetChannel(), 0);
        ASSERT_EQ(dialog.GetDlgItemText(Id::PanEdit).narrow(), "0");
        // The light's pan and tilt chosen in the mimic and set to 50 %, then to 25 % (a change of values
        // alone, which the mimic tells no observer of), and P1 set before the dialog heard of it.
        IChannelMimic *mimic = show->GetChannelMimic();
        ASSERT_TRUE(SUCCEEDED(mimic->SelectRange(0, 1, kAttributePan, kAttributeTilt + 1, true)));
        ASSERT_TRUE(SUCCEEDED(mimic->SetToValue(50, false)));
        onStage();
        ASSERT_TRUE(SUCCEEDED(mimic->SetToValue(25, false)));
        const auto [pan, tilt] = onStage();
        ASSERT_NE(pan, 0u);
        ASSERT_TRUE(ClickThroughServer(dialog.GetDlgItemWidget(Id::SetP1)));
        const DWORD panPoint = CalibrationValue(pan / 255.0);
        ASSERT_TRUE(RunUntil([&] { return light.Points()[0] == panPoint; }))
            << "P1 took pan " << light.Points()[0] << ", not " << panPoint;
        EXPECT_EQ(light.Points()[1], CalibrationValue(tilt / 255.0));
        // After the show's levels tick every control shows where the light is.
        const COMPtr<ISubject> subject = QueryAs<ISubject>(show->GetDocumentClass());
        ASSERT_TRUE(subject);
        subject->Notify(LevelsTickObserver::TickId(), nullptr);
        EXPECT_EQ(dialog.GetDlgItemText(Id::PanEdit).narrow(), std::to_string(pan));
        EXPECT_EQ(dialog.GetDlgItemText(Id::TiltEdit).narrow(), std::to_string(tilt));
        EXPECT_EQ(light.Pad().Horizontal()->Raw(), pan);
        EXPECT_EQ(light.Pad().Vertical()->Raw(), tilt);
        ClickButton(dialog, IDCANCEL);
    });
    OpenFromCommand();
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// The marker dragged when a menu opens: the drag ends there, one step for its one move; the moves after,
// with the button still held, move the light no more.
TEST_F(MoverCalibrationTest, ThePadsDragEndsWhenAMenuTakesTheMouse)
{
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ClickCalibrate(dynamic_cast<SetupMovers &>(dialog), 1);
        ClickButton(dialog, IDCANCEL);
    });
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        auto &light = dynamic_cast<CalibrateMover &>(dialog);
        QWidget *pad = light.Pad().GetWidget();
        const TPoint marker = light.Pad().MarkerPoint();
        QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(marker.x, marker.y));
        QTest::mouseMove(pad, QPoint(marker.x + 5, marker.y));
        TPopupMenu menu;
        menu.AppendMenu(MF_STRING, 1, "Entry");
        menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(10, 10), light.Pad().GetHandle());
        const std::string pan = dialog.GetDlgItemText(CalibrateMoverId::PanEdit).narrow();
        const QPoint far = PointOf(pad, Aim::TopRightOutside);
        QTest::mouseMove(pad, far);
        QTest::mouseRelease(pad, Qt::LeftButton, {}, far);
        EXPECT_EQ(dialog.GetDlgItemText(CalibrateMoverId::PanEdit).narrow(), pan);
        ClickButton(dialog, IDCANCEL);
    });
    script.ChooseMenuItem(0);
    OpenFromCommand();
    int steps = 0;
    while (history->CanUndo() == S_OK && history->Undo() == S_OK)
        ++steps;
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(MoverCalibrationTest, SetupReferenceKeepsItsValuesWhileTheListIsOpen)
{
    struct Case
    {
        const char *name;
        const char *first;
        const char *second;
        const char *third;
        bool ok;
        std::array<double, 3> kept;
    };
    const Case cases[] = {
        {"typed values kept on OK", "12.5", "3", "0.25", true, {12.5, 3, 0.25}},
        {"values clamp to 0..100", "250", "-4", "7.0004", true, {100, 0, 7}},
        {"Cancel keeps what was there", "9", "9", "9", false, {0, 0, 0}},
    };
    for (const Case &c : cases)
    {
        std::array<double, 3> record{};
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            ASSERT_TRUE(TypeInto(dialog, SetupReferenceId::First, c.first)) << c.name;
            ASSERT_TRUE(TypeInto(dialog, SetupReferenceId::Second, c.second)) << c.name;
            ASSERT_TRUE(TypeInto(dialog, SetupReferenceId::Third, c.third)) << c.name;
            ASSERT_TRUE(LeaveField()) << c.name;
            ClickButton(dialog, c.ok ? IDOK : IDCANCEL);
        });
        SetupReference dialog(&owner, record);
        dialog.Execute();
        for (std::size_t i = 0; i < record.size(); ++i)
            EXPECT_NEAR(record[i], c.kept[i], 1e-9) << c.name << ": value " << i;
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

} // namespace
