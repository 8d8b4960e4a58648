// The channel properties as the operator meets them: a sheet that follows the mimic's selection, its
// attribute rows and lists of named values moved with the keyboard, the position pad dragged with the
// mouse, the step buttons and the locations' context menu clicked, the colour sliders, favourites and the
// colour chooser worked, each change one undo step of the show that moves the light live.

#include "kscore/dialogs/ChannelPropertiesDlg.h"
#include "kscore/dialogs/ColourLibraryDialog.h"
#include "kscore/dialogs/ColourPage.h"
#include "kscore/dialogs/DiscreteAttrAdj.h"
#include "kscore/dialogs/LiveMimicValues.h"
#include "kscore/dialogs/PositionControl.h"
#include "kscore/dialogs/PositionPage.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/dialogs/TextStringDialog.h"

#include "kscore/document/ICueManager.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/objects/KSColour.h"
#include "kscore/lib/windows/AdjusterControl.h"
#include "kscore/lib/windows/AdjusterPropertyPage.h"
#include "kscore/lib/windows/AdjusterSlider.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Light.h"
#include "kscore/model/Location.h"
#include "kscore/views/LevelsTickObserver.h"
#include "kscore/windows/ChannelValuesAdjusterSite.h"
#include "latticor/CellData.h"
#include "latticor/GridPane.h"
#include "platform/owl/TCommonDialog.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/windows/MimicTestSupport.h"
#include "tests/platform/owl/ColourDialogHand.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/ZAFMessageSender.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

COMPtr<FixtureClass> PropertiesType(const std::vector<DWORD> &types, const char *name)
{
    COMPtr<FixtureClass> type(new FixtureClass(1, 1));
    for (DWORD t : types)
        if (AttributeSlot *slot = type->Attributes().Slot(t))
            slot->impl = kImpl8;
    type->Attributes().AssignByteOffsets();
    type->Name().SetText(ORX::String(name), DWORD{0});
    return type;
}

class ChannelPropertiesTest : public DialogTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        show = NewShow();
        ASSERT_NE(show, nullptr);
        // Channels 1 to 6: two spots, an RGB wash, a CMY wash, a dimmer and a spot hung the other way
        // round (its pan inverted).
        const COMPtr<FixtureClass> spot =
            PropertiesType({kAttributeIntensity, kAttributePan, kAttributeTilt}, "Spot");
        const COMPtr<FixtureClass> rgb =
            PropertiesType({kAttributeIntensity, kAttributeRed, kAttributeGreen, kAttributeBlue}, "RGB wash");
        const COMPtr<FixtureClass> cmy = PropertiesType(
            {kAttributeIntensity, kAttributeCyan, kAttributeMagenta, kAttributeYellow}, "CMY wash");
        const COMPtr<FixtureClass> dimmer = PropertiesType({kAttributeIntensity}, "Dimmer");
        for (FixtureClass *type : {spot.get(), spot.get(), rgb.get(), cmy.get(), dimmer.get(), spot.get()})
            ASSERT_EQ(show->AddFixtures(kNoIndex, false, 1, type, {}, ORX::String("L"), 0), S_OK);
        COMPtr<IFixtureComp> last;
        ASSERT_EQ(show->GetCompartments()->GetItemAs(5, IFixtureComp::iid, last.putVoid()), S_OK);
        ASSERT_NE(dynamic_cast<Light *>(last.get()), nullptr);
        dynamic_cast<Light *>(last.get())->SetOrientationFlags(true, false, false);
        history = QueryAs<IUndoHistory>(static_cast<IKestraneDocument *>(show));
        history->Clear();
    }
    void TearDown() override
    {
        if (sheet)
        {
            sheet->Destroy();
            delete sheet;
        }
        Shutdown();
    }

    IChannelMimic *Mimic() { return show->GetChannelMimic(); }
    void Select(const std::vector<DWORD> &channels)
    {
        Mimic()->UnselectAll();
        for (DWORD channel : channels)
            Mimic()->SelectRange(channel, channel + 1, kAttributeIntensity, kAttributeIntensity + 1, true);
    }
    // The sheet open without waiting, as the mimic's channel menu opens it.
    ChannelPropertiesDlg &Open()
    {
        sheet = new ChannelPropertiesDlg(&owner, show);
        EXPECT_TRUE(sheet->Create());
        EXPECT_TRUE(ShowAndActivate(*sheet));
        // The selection made before is no step of the sheet's.
        history->Clear();
        return *sheet;
    }
    // The engine's passes over 1.5 s of the fake clock, then the output's raw value of the attribute.
    DWORD Output(DWORD channel, DWORD type)
    {
        LightingEngine *engine = show->GetLightingEngine();
        for (int pass = 0; pass < 150; ++pass)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
        }
        SceneDataPtr output(SceneData::Create(show->GetChannelMap()));
        if (FAILED(Mimic()->GetOutputData(*output)))
            return kNoIndex;
        return AttributeValues(nullptr, output.get()).GetAttributeRef(channel, type).GetRaw();
    }
    // The names of the steps on the undo history, newest first, each undone and then all redone; the
    // history is emptied after.
    std::vector<std::string> Steps()
    {
        std::vector<std::string> names;
        ORX::String name;
        while (history->CanUndo() == S_OK && history->GetUndoName(&name) == S_OK && history->Undo() == S_OK)
            names.push_back(name.narrow());
        for (std::size_t i = 0; i < names.size(); ++i)
            history->Redo();
        history->Clear();
        return names;
    }
    static std::vector<std::string> Lines(TListBox &list)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < list.GetCount(); ++i)
            lines.push_back(list.GetString(i).narrow());
        return lines;
    }
    // The pad where the page put it, square of the side.
    static void SizePad(PositionPage &page, int side)
    {
        const TRect at = page.Pad().GetWindowRect();
        const QPoint corner = page.GetWidget()->mapFromGlobal(QPoint(at.left, at.top));
        page.Pad().MoveWindow(corner.x(), corner.y(), side, side, true);
    }
    // A right click on the line, as the window system delivers it.
    static void RightClickLine(TListBox &list, int line)
    {
        auto *widget = qobject_cast<QListWidget *>(list.GetWidget());
        ASSERT_NE(widget, nullptr);
        const QPoint at =
            widget->viewport()->mapTo(widget->window(), widget->visualItemRect(widget->item(line)).center());
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {}, at);
    }
    static void ClickLine(TListBox &list, int line, bool twice = false)
    {
        auto *widget = qobject_cast<QListWidget *>(list.GetWidget());
        ASSERT_NE(widget, nullptr);
        const QRect item = widget->visualItemRect(widget->item(line));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, item.center());
        if (twice)
            QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, item.center());
    }
    // The widget of the attributes page's control for the row of the type; null when it has none.
    static QWidget *RowWidget(ChannelPropertiesDlg &dialog, DWORD type)
    {
        AdjusterDialogImpl &form = dialog.Attributes().GetForm();
        CompositeAdjuster *row = dialog.Row(type);
        for (std::size_t i = 0; row && i < form.RowCount(); ++i)
            if (AdjusterControl *control = form.GetControl(i); control && control->GetAdjuster() == row)
                return control->GetControlWindow().GetWidget();
        return nullptr;
    }
    // The slider of the attributes page's row of the type; null when the row has another control or none.
    static AdjusterSlider *RowSlider(ChannelPropertiesDlg &dialog, DWORD type)
    {
        AdjusterDialogImpl &form = dialog.Attributes().GetForm();
        CompositeAdjuster *row = dialog.Row(type);
        for (std::size_t i = 0; row && i < form.RowCount(); ++i)
            if (AdjusterControl *control = form.GetControl(i); control && control->GetAdjuster() == row)
                return dynamic_cast<AdjusterSlider *>(control);
        return nullptr;
    }
    // The show document class's levels tick, as its 200 ms timer gives it in the program.
    void Tick()
    {
        const COMPtr<ISubject> subject = QueryAs<ISubject>(show->GetDocumentClass());
        ASSERT_TRUE(subject);
        subject->Notify(LevelsTickObserver::TickId(), nullptr);
    }
    // The key pressed in the control of the attributes page's row of the type.
    void PressInRow(ChannelPropertiesDlg &dialog, DWORD type, Qt::Key key)
    {
        QWidget *widget = RowWidget(dialog, type);
        ASSERT_NE(widget, nullptr) << "no control for type " << type;
        widget->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(RunUntil([widget] { return widget->hasFocus(); }));
        QTest::keyClick(widget, key);
    }
    // The window as the screen shows it, saved under the name in the artifacts folder.
    static bool SaveWidgetPicture(QWidget &widget, const char *name)
    {
        SyncWithWindowSystem();
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(widget.winId());
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return !picture.isNull() && picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name);
    }

    KestraneDocument *show = nullptr;
    COMPtr<IUndoHistory> history;
    ChannelPropertiesDlg *sheet = nullptr;
};

TEST_F(ChannelPropertiesTest, TheSheetFollowsTheMimicsSelection)
{
    struct Case
    {
        const char *name;
        std::vector<DWORD> selected;
        const char *caption;
        std::vector<DWORD> edited;
        std::vector<DWORD> rows;
        std::vector<std::string> positions;
        bool colour;
    };
    const Case cases[] = {
        {"nothing selected", {}, "Channel ", {}, {}, {}, false},
        {"two spots and a dimmer: the dimmer is of another type",
         {0, 1, 4},
         "Channel 1, 2, 5",
         {0, 1},
         {kAttributeIntensity, kAttributePan, kAttributeTilt},
         {"Channel 1", "Channel 2"},
         false},
        {"the washes: only the first type is edited, both mix colour",
         {2, 3},
         "Channel 3, 4",
         {2},
         {kAttributeIntensity, kAttributeRed, kAttributeGreen, kAttributeBlue},
         {},
         true},
        {"a dimmer first: no movers, no colour",
         {4, 5},
         "Channel 5, 6",
         {4},
         {kAttributeIntensity},
         {"Channel 6"},
         false},
    };
    ChannelPropertiesDlg &dialog = Open();
    for (const Case &c : cases)
    {
        Select(c.selected);
        EXPECT_EQ(dialog.Selected(), c.selected) << c.name;
        EXPECT_EQ(dialog.GetCaption().narrow(), c.caption) << c.name;
        EXPECT_EQ(dialog.Edited(), c.edited) << c.name;
        std::vector<DWORD> rows;
        for (DWORD type = 1; type < 256; ++type)
            if (CompositeAdjuster *row = dialog.Row(type))
            {
                rows.push_back(type);
                EXPECT_EQ(row->MemberCount(), c.edited.size()) << c.name << ": type " << type;
            }
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(dialog.Attributes().GetForm().RowCount(), c.rows.size()) << c.name;
        EXPECT_EQ(Lines(dialog.Position().ChannelList()), c.positions) << c.name;
        EXPECT_EQ(dialog.Colour().HasColour(), c.colour) << c.name;
    }
    Select({0, 1, 4});
    EXPECT_TRUE(SavePicture(dialog, "ChannelProperties.png"));
}

TEST_F(ChannelPropertiesTest, ARowMovesItsAttributeOfEveryChannelOfTheFirstType)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        std::vector<DWORD> intensities;
    };
    const Case cases[] = {
        {"End: full on both spots, the dimmer of another type left", Qt::Key_End, {255, 255, 0}},
        {"Home: both spots out", Qt::Key_Home, {0, 0, 0}},
    };
    Select({0, 1, 4});
    ChannelPropertiesDlg &dialog = Open();
    for (const Case &c : cases)
    {
        PressInRow(dialog, kAttributeIntensity, c.key);
        std::vector<DWORD> intensities;
        for (DWORD channel : {0u, 1u, 4u})
            intensities.push_back(Output(channel, kAttributeIntensity));
        EXPECT_EQ(intensities, c.intensities) << c.name;
    }
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Intensity", "Intensity"}));
}

TEST_F(ChannelPropertiesTest, ThePadsCentreIsLevel128AndItsEdgesClamp)
{
    Select({0, 5});
    ChannelPropertiesDlg &dialog = Open();
    PositionPage &page = dialog.Position();
    ASSERT_EQ(Lines(page.ChannelList()), (std::vector<std::string>{"Channel 1", "Channel 6"}));
    ASSERT_TRUE(dialog.SelectPage(1));
    PositionControl &pad = page.Pad();
    SizePad(page, 217);
    ASSERT_EQ(pad.GetClientRect().Width(), 217);
    struct Case
    {
        const char *name;
        int line;
        // Where the drag starts: on the marker, or beside it.
        bool onMarker;
        QPoint to;
        DWORD pan;
        DWORD tilt;
        int steps;
    };
    const Case cases[] = {
        {"to the crossing of the lines: 128 on both", 0, true, QPoint(108, 108), 128, 128, 2},
        {"beyond the right and top edges: full", 0, true, QPoint(500, -300), 255, 255, 2},
        {"beyond the left and bottom edges: nothing", 0, true, QPoint(-300, 500), 0, 0, 2},
        {"pressed beside the marker nothing moves", 0, false, QPoint(100, 100), 0, 0, 0},
        {"inverted pan: right is no pan", 1, true, QPoint(500, 108), 0, 128, 2},
        {"inverted pan: left is full pan", 1, true, QPoint(-300, 108), 255, 128, 2},
    };
    for (const Case &c : cases)
    {
        ClickLine(page.ChannelList(), c.line);
        const DWORD channel = c.line == 0 ? 0 : 5;
        ASSERT_EQ(page.CurrentChannel(), static_cast<LONG>(channel)) << c.name;
        QWidget *widget = pad.GetWidget();
        const TPoint marker = pad.MarkerPoint();
        const QPoint start = c.onMarker ? QPoint(marker.x, marker.y) : QPoint(marker.x + 20, marker.y + 20);
        // A small first step toward the point, then the point.
        auto toward = [](int from, int to) { return to > from ? 5 : to < from ? -5 : 0; };
        QTest::mousePress(widget, Qt::LeftButton, {}, start);
        QTest::mouseMove(widget, start + QPoint(toward(start.x(), c.to.x()), toward(start.y(), c.to.y())));
        QTest::mouseMove(widget, c.to);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, c.to);
        EXPECT_EQ(pad.Horizontal()->Raw(), c.pan) << c.name;
        EXPECT_EQ(pad.Vertical()->Raw(), c.tilt) << c.name;
        EXPECT_EQ(Output(channel, kAttributePan), c.pan) << c.name << ": on stage";
        EXPECT_EQ(Output(channel, kAttributeTilt), c.tilt) << c.name << ": on stage";
        if (c.pan == 128 && c.line == 0)
        {
            EXPECT_EQ(pad.MarkerPoint(), TPoint(108, 108)) << c.name << ": the marker on the crossing";
            EXPECT_TRUE(SavePicture(dialog, "ChannelPositionPage.png"));
        }
        EXPECT_EQ(Steps(), std::vector<std::string>(static_cast<std::size_t>(c.steps), "Move Pan and Tilt"))
            << c.name;
        EXPECT_EQ(pad.Horizontal()->Raw(), c.pan) << c.name << ": redone";
    }
}

TEST_F(ChannelPropertiesTest, StepButtonsMoveOneStepOrSixteenWithShift)
{
    struct Case
    {
        const char *name;
        int button;
        bool shift;
        LONG pan;
        LONG tilt;
        const char *step;
    };
    namespace Id = PositionPageId;
    const Case cases[] = {
        {"tilt up one", Id::TiltUp, false, 128, 129, "Tilt"},
        {"pan up sixteen with Shift", Id::PanUp, true, 144, 129, "Pan"},
        {"tilt down sixteen with Shift", Id::TiltDown, true, 144, 113, "Tilt"},
        {"pan down one", Id::PanDown, false, 143, 113, "Pan"},
    };
    Select({0});
    ChannelPropertiesDlg &dialog = Open();
    ASSERT_TRUE(dialog.SelectPage(1));
    PositionPage &page = dialog.Position();
    // From the middle: 128 on both.
    SizePad(page, 217);
    const TPoint marker = page.Pad().MarkerPoint();
    QTest::mousePress(page.Pad().GetWidget(), Qt::LeftButton, {}, QPoint(marker.x, marker.y));
    QTest::mouseMove(page.Pad().GetWidget(), QPoint(108, 108));
    QTest::mouseRelease(page.Pad().GetWidget(), Qt::LeftButton, {}, QPoint(108, 108));
    history->Clear();
    for (const Case &c : cases)
    {
        if (c.shift)
        {
            ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "shift"}), 0) << c.name;
        }
        ClickButton(page, c.button);
        if (c.shift)
        {
            ASSERT_EQ(QProcess::execute("xdotool", {"keyup", "shift"}), 0) << c.name;
        }
        EXPECT_EQ(static_cast<LONG>(page.Pad().Horizontal()->Raw()), c.pan) << c.name;
        EXPECT_EQ(static_cast<LONG>(page.Pad().Vertical()->Raw()), c.tilt) << c.name;
        EXPECT_EQ(page.GetDlgItemText(PositionPageId::PanEdit).narrow(), std::to_string(c.pan)) << c.name;
        EXPECT_EQ(page.GetDlgItemText(PositionPageId::TiltEdit).narrow(), std::to_string(c.tilt)) << c.name;
        EXPECT_EQ(Steps(), std::vector<std::string>{c.step}) << c.name;
    }
    EXPECT_EQ(Output(0, kAttributePan), 143u);
    EXPECT_EQ(Output(0, kAttributeTilt), 113u);
}

TEST_F(ChannelPropertiesTest, LocationsAreAddedRecordedRenamedAndDeleted)
{
    namespace Id = PositionPageId;
    Select({0});
    ChannelPropertiesDlg &dialog = Open();
    ASSERT_TRUE(dialog.SelectPage(1));
    PositionPage &page = dialog.Position();
    IContainer *locations = show->GetLocations();
    ClickButton(page, Id::AddNew);
    ASSERT_EQ(Lines(page.Locations()), std::vector<std::string>{"Un-named"});
    EXPECT_EQ(Steps(), std::vector<std::string>{"Add Location"});

    // Record: the current channel's pan and tilt go into the location, as no step.
    const TPoint marker = page.Pad().MarkerPoint();
    QTest::mousePress(page.Pad().GetWidget(), Qt::LeftButton, {}, QPoint(marker.x, marker.y));
    QTest::mouseMove(page.Pad().GetWidget(), QPoint(500, -300));
    QTest::mouseRelease(page.Pad().GetWidget(), Qt::LeftButton, {}, QPoint(500, -300));
    ASSERT_EQ(Output(0, kAttributePan), 255u);
    history->Clear();
    script.ChooseMenuItem(LocationMenuId::Record);
    RightClickLine(page.Locations(), 0);
    ASSERT_TRUE(script.Finished()) << "the menu was not shown; " << Said(script);
    COMPtr<IUnknown> first;
    ASSERT_EQ(locations->GetItem(0, first.put()), S_OK);
    const auto *location = dynamic_cast<const Location *>(first.get());
    ASSERT_NE(location, nullptr);
    const DWORD id = show->GetChannelMap()->GetChannel(0)->GetId();
    ASSERT_NE(location->FindPosition(id), nullptr);
    EXPECT_EQ(location->FindPosition(id)->pan, 0xFFFFFFFFu);
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "recording is no step";

    // Rename through the prompt.
    script.ChooseMenuItem(LocationMenuId::Rename);
    script.WorkDialog([](TDialog &prompt) {
        ASSERT_TRUE(ShowAndActivate(prompt));
        EXPECT_EQ(prompt.GetCaption().narrow(), "New Name");
        ASSERT_TRUE(TypeInto(prompt, TextStringDialogId::Answer, "Front"));
        ClickButton(prompt, IDOK);
    });
    RightClickLine(page.Locations(), 0);
    EXPECT_EQ(Lines(page.Locations()), std::vector<std::string>{"Front"});
    EXPECT_EQ(Steps(), std::vector<std::string>{"Re-name object"});

    // The light moved away, a double click recalls the location onto the stage.
    QTest::mousePress(page.Pad().GetWidget(), Qt::LeftButton, {},
                      QPoint(page.Pad().MarkerPoint().x, page.Pad().MarkerPoint().y));
    QTest::mouseMove(page.Pad().GetWidget(), QPoint(-300, 500));
    QTest::mouseRelease(page.Pad().GetWidget(), Qt::LeftButton, {}, QPoint(-300, 500));
    ASSERT_EQ(Output(0, kAttributePan), 0u);
    ClickLine(page.Locations(), 0, true);
    EXPECT_EQ(Output(0, kAttributePan), 255u) << "recalled";
    EXPECT_TRUE(SavePicture(dialog, "ChannelPositionLocations.png"));
    history->Clear();

    // Delete, undone by the show's Undo.
    script.ChooseMenuItem(LocationMenuId::Delete);
    RightClickLine(page.Locations(), 0);
    EXPECT_TRUE(Lines(page.Locations()).empty());
    ORX::String undo;
    history->GetUndoName(&undo);
    EXPECT_EQ(undo.narrow(), "Remove Location Entry");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Lines(page.Locations()), std::vector<std::string>{"Front"});
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// A location recalled with a double click, or Home pressed, through the X server: at once (before the
// engine's next pass has moved the light) the pad, both edits and both sliders show where the light is
// going, for an 8-bit and a 16-bit mover, and a step button then moves the light one step from there, not
// back to where it stood before.
TEST_F(ChannelPropertiesTest, AfterARecallOrHomeThePageShowsWhereTheLightGoesAndStepsFromThere)
{
    namespace Id = PositionPageId;
    // Channel 7: a spot of 16-bit pan and tilt.
    COMPtr<FixtureClass> wide = PropertiesType({kAttributeIntensity, kAttributePan, kAttributeTilt}, "Wide");
    for (DWORD type : {kAttributePan, kAttributeTilt})
        wide->Attributes().Slot(type)->impl = kImpl16;
    wide->Attributes().AssignByteOffsets();
    ASSERT_EQ(show->AddFixtures(kNoIndex, false, 1, wide.get(), {}, ORX::String("L"), 0), S_OK);
    // The location "Front": a quarter pan and three quarters tilt for both movers.
    COMPtr<Location> front(new Location(ORX::String("Front")));
    for (DWORD channel : {0u, 6u})
        front->SetPosition(show->GetChannelMap()->GetChannel(channel)->GetId(), {0x40000000u, 0xC0000000u});
    ASSERT_EQ(show->GetLocations()->Append(static_cast<ILocation *>(front.get())), S_OK);
    Select({0, 6});
    ChannelPropertiesDlg &dialog = Open();
    ASSERT_TRUE(dialog.SelectPage(1));
    PositionPage &page = dialog.Position();
    ASSERT_EQ(Lines(page.ChannelList()), (std::vector<std::string>{"Channel 1", "Channel 7"}));
    ASSERT_EQ(Lines(page.Locations()), std::vector<std::string>{"Front"});
    SizePad(page, 217);
    auto *panSlider = dynamic_cast<AdjusterSlider *>(page.ChildWithId(Id::PanSlider));
    auto *tiltSlider = dynamic_cast<AdjusterSlider *>(page.ChildWithId(Id::TiltSlider));
    ASSERT_TRUE(panSlider && tiltSlider);

    struct Case
    {
        const char *name;
        int line;
        bool home;
        // The largest raw value of the mover's pan and tilt.
        double full;
    };
    const Case cases[] = {
        {"8-bit, the location recalled", 0, false, 255.0},
        {"8-bit, Home", 0, true, 255.0},
        {"16-bit, the location recalled", 1, false, 65535.0},
        {"16-bit, Home", 1, true, 65535.0},
    };
    for (const Case &c : cases)
    {
        const DWORD channel = c.line == 0 ? 0 : 6;
        ClickLine(page.ChannelList(), c.line);
        ASSERT_EQ(page.CurrentChannel(), static_cast<LONG>(channel)) << c.name;
        // The light dragged to the top right corner and there on stage.
        const TPoint marker = page.Pad().MarkerPoint();
        QTest::mousePress(page.Pad().GetWidget(), Qt::LeftButton, {}, QPoint(marker.x, marker.y));
        QTest::mouseMove(page.Pad().GetWidget(), QPoint(marker.x + 5, marker.y - 5));
        QTest::mouseMove(page.Pad().GetWidget(), QPoint(500, -300));
        QTest::mouseRelease(page.Pad().GetWidget(), Qt::LeftButton, {}, QPoint(500, -300));
        ASSERT_EQ(Output(channel, kAttributePan), static_cast<DWORD>(c.full)) << c.name;
        history->Clear();

        if (c.home)
            ASSERT_TRUE(ClickThroughServer(page.GetDlgItemWidget(Id::Home))) << c.name;
        else
        {
            auto *list = qobject_cast<QListWidget *>(page.Locations().GetWidget());
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(
                ClickThroughServer(list->viewport(), list->visualItemRect(list->item(0)).center(), 1, 2))
                << c.name;
        }
        ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; })) << c.name << ": nothing moved";
        SyncWithWindowSystem();
        // What the page shows now, before the engine has moved the light.
        const DWORD pan = page.Pad().Horizontal()->Raw();
        const DWORD tilt = page.Pad().Vertical()->Raw();
        const std::string panText = page.GetDlgItemText(Id::PanEdit).narrow();
        const std::string tiltText = page.GetDlgItemText(Id::TiltEdit).narrow();
        const double panThumb = panSlider->ThumbValue();
        const double tiltThumb = tiltSlider->ThumbValue();
        // Where the light went.
        const DWORD panOnStage = Output(channel, kAttributePan);
        const DWORD tiltOnStage = Output(channel, kAttributeTilt);
        ASSERT_NE(panOnStage, static_cast<DWORD>(c.full)) << c.name << ": the light did not move";
        EXPECT_EQ(pan, panOnStage) << c.name << ": the pad's pan";
        EXPECT_EQ(tilt, tiltOnStage) << c.name << ": the pad's tilt";
        EXPECT_EQ(panText, std::to_string(panOnStage)) << c.name << ": the pan edit";
        EXPECT_EQ(tiltText, std::to_string(tiltOnStage)) << c.name << ": the tilt edit";
        EXPECT_NEAR(panThumb, panOnStage / c.full, 0.01) << c.name << ": the pan slider";
        EXPECT_NEAR(tiltThumb, tiltOnStage / c.full, 0.01) << c.name << ": the tilt slider";
        if (c.line == 0 && !c.home)
        {
            EXPECT_TRUE(SavePicture(dialog, "ChannelPositionRecalled.png"));
        }

        // One step of pan up, through the X server, from where the light went.
        history->Clear();
        ASSERT_TRUE(ClickThroughServer(page.GetDlgItemWidget(Id::PanUp))) << c.name;
        ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; })) << c.name << ": no step";
        EXPECT_EQ(Output(channel, kAttributePan), panOnStage + 1) << c.name << ": the step";
        EXPECT_EQ(Output(channel, kAttributeTilt), tiltOnStage) << c.name << ": the step";
    }
}

// Every road that moves a light elsewhere while the sheet is open: a pan typed into the mimic's Properties
// pane, the mimic's Home, the command window, Edit Undo and Redo of a recall, another sheet's step, Rel All
// and a cue's Go. Once the engine has moved the light and the show's levels tick has come (as the
// program's timer gives it five times a second), every page shows the light's values (the position page's
// pad, edits and sliders, the attributes page's rows, the colour page's sliders), and the next step,
// through the X server, moves on from there: the pages kept a copy of the values that only their own
// edits refreshed, and a step sent the light back to where the copy stood. A step made before the tick
// came moves from where the light is too.
TEST_F(ChannelPropertiesTest, EveryPageFollowsAChangeMadeElsewhereAndStepsOnFromIt)
{
    namespace Id = PositionPageId;
    // Channel 7: a spot of 16-bit pan and tilt that mixes colour.
    COMPtr<FixtureClass> wide = PropertiesType(
        {kAttributeIntensity, kAttributePan, kAttributeTilt, kAttributeRed, kAttributeGreen, kAttributeBlue},
        "Wide");
    for (DWORD type : {kAttributePan, kAttributeTilt})
        wide->Attributes().Slot(type)->impl = kImpl16;
    wide->Attributes().AssignByteOffsets();
    ASSERT_EQ(show->AddFixtures(kNoIndex, false, 1, wide.get(), {}, ORX::String("L"), 0), S_OK);
    constexpr DWORD kWide = 6;
    IChannelMap *map = show->GetChannelMap();
    // The location "Front": a quarter pan and three quarters tilt.
    COMPtr<Location> front(new Location(ORX::String("Front")));
    front->SetPosition(map->GetChannel(kWide)->GetId(), {0x40000000u, 0xC0000000u});
    ASSERT_EQ(show->GetLocations()->Append(static_cast<ILocation *>(front.get())), S_OK);
    // Cues 1 to 3, a minute long each: the light panned and tilted three ways.
    COMPtr<SceneCueClass> cueClass(new SceneCueClass);
    const std::pair<DWORD, DWORD> cuePositions[] = {{51400, 15420}, {10280, 59110}, {56540, 5140}};
    for (LONG number = 1; number <= 3; ++number)
    {
        COMPtr<ICue> made;
        ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
        auto *cue = static_cast<SceneCue *>(made.get());
        cue->Information()->SetNumber(number);
        cue->SetManualFade(false);
        cue->SetTimes(60'000, 60'000);
        COMPtr<IScene> scene;
        cue->GetScene(scene.put());
        ASSERT_TRUE(scene);
        SceneDataPtr values(SceneData::Create(map));
        AttributeValues(nullptr, values.get())
            .GetAttributeRef(kWide, kAttributePan)
            .SetRaw(cuePositions[number - 1].first);
        AttributeValues(nullptr, values.get())
            .GetAttributeRef(kWide, kAttributeTilt)
            .SetRaw(cuePositions[number - 1].second);
        ASSERT_EQ(scene->SetValues(*values), S_OK);
        ASSERT_EQ(
            show->ExecuteAction(show->CueManagerReference().MakeInsertCueByNumberAction(made.get()).get()),
            S_OK);
    }

    Select({kWide});
    ChannelPropertiesDlg &dialog = Open();
    PositionPage &position = dialog.Position();
    ColourPage &colour = dialog.Colour();
    ASSERT_EQ(Lines(position.ChannelList()), std::vector<std::string>{"Channel 7"});
    ASSERT_TRUE(colour.HasColour());
    auto *panSlider = dynamic_cast<AdjusterSlider *>(position.ChildWithId(Id::PanSlider));
    auto *tiltSlider = dynamic_cast<AdjusterSlider *>(position.ChildWithId(Id::TiltSlider));
    auto *redSlider = dynamic_cast<AdjusterSlider *>(colour.ChildWithId(ColourPageId::RedSlider));
    ASSERT_TRUE(panSlider && tiltSlider && redSlider);
    for (DWORD type : {kAttributeIntensity, kAttributePan, kAttributeTilt, kAttributeRed})
        ASSERT_NE(RowSlider(dialog, type), nullptr) << "no slider for type " << type;

    const auto send = [&](DWORD message, const BinStruct &record) {
        const COMPtr<IMessageHandler> handler =
            QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(show));
        ASSERT_TRUE(handler);
        ZAFMessageSender(handler.get(), false).SendData(handler.get(), message, record, 0);
    };
    // "Front" recalled: by a double click on the position page's list, through the X server, or by the show's
    // Apply Location message (a macro's, a remote command line's).
    const auto recall = [&](bool onThePage) {
        const DWORD pan = Output(kWide, kAttributePan);
        history->Clear();
        if (onThePage)
        {
            ASSERT_TRUE(dialog.SelectPage(1));
            auto *list = qobject_cast<QListWidget *>(position.Locations().GetWidget());
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(
                ClickThroughServer(list->viewport(), list->visualItemRect(list->item(0)).center(), 1, 2));
            ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; })) << "not recalled";
        }
        else
        {
            BinStruct record(0x7);
            record.SetString(0, ORX::String("Front"));
            send(0x80110030, record);
        }
        ASSERT_NE(Output(kWide, kAttributePan), pan) << "not recalled";
    };
    struct Seen
    {
        DWORD intensity, pan, tilt, red;
        bool operator==(const Seen &) const = default;
    };
    // The light on stage once the engine has run its passes for 1.5 s, all four values of the same pass.
    const auto onStage = [&] {
        Output(kWide, kAttributeIntensity);
        SceneDataPtr output(SceneData::Create(map));
        EXPECT_EQ(Mimic()->GetOutputData(*output), S_OK);
        const AttributeValues values(nullptr, output.get());
        const auto raw = [&](DWORD type) { return values.GetAttributeRef(kWide, type).GetRaw(); };
        return Seen{raw(kAttributeIntensity), raw(kAttributePan), raw(kAttributeTilt), raw(kAttributeRed)};
    };
    // What each page shows of the light.
    const auto expectShown = [&](const Seen &seen, const std::string &name) {
        const double tolerance = 1.0 / AdjusterSlider::kPositions + 1e-9;
        EXPECT_EQ(position.Pad().Horizontal()->Raw(), seen.pan) << name << ": the pad's pan";
        EXPECT_EQ(position.Pad().Vertical()->Raw(), seen.tilt) << name << ": the pad's tilt";
        EXPECT_EQ(position.GetDlgItemText(Id::PanEdit).narrow(), std::to_string(seen.pan))
            << name << ": pan edit";
        EXPECT_EQ(position.GetDlgItemText(Id::TiltEdit).narrow(), std::to_string(seen.tilt))
            << name << ": tilt edit";
        EXPECT_NEAR(panSlider->ThumbValue(), seen.pan / 65535.0, tolerance) << name << ": the pan slider";
        EXPECT_NEAR(tiltSlider->ThumbValue(), seen.tilt / 65535.0, tolerance) << name << ": the tilt slider";
        EXPECT_NEAR(RowSlider(dialog, kAttributeIntensity)->ThumbValue(), seen.intensity / 255.0, tolerance)
            << name << ": the Intensity row";
        EXPECT_NEAR(RowSlider(dialog, kAttributePan)->ThumbValue(), seen.pan / 65535.0, tolerance)
            << name << ": the Pan row";
        EXPECT_NEAR(RowSlider(dialog, kAttributeTilt)->ThumbValue(), seen.tilt / 65535.0, tolerance)
            << name << ": the Tilt row";
        EXPECT_NEAR(RowSlider(dialog, kAttributeRed)->ThumbValue(), seen.red / 255.0, tolerance)
            << name << ": the Red row";
        EXPECT_NEAR(redSlider->ThumbValue(), seen.red / 255.0, tolerance)
            << name << ": the colour page's red";
    };

    // The step each case ends with: a page's step button clicked, or Right pressed in a slider.
    enum class Step
    {
        PanUp,
        TiltUp,
        PanRow,
        IntensityRow,
        RedSlider
    };
    const auto step = [&](Step how) {
        QWidget *widget = nullptr;
        switch (how)
        {
        case Step::PanUp:
        case Step::TiltUp:
            EXPECT_TRUE(dialog.SelectPage(1));
            EXPECT_TRUE(
                ClickThroughServer(position.GetDlgItemWidget(how == Step::PanUp ? Id::PanUp : Id::TiltUp)));
            return;
        case Step::PanRow:
        case Step::IntensityRow:
            EXPECT_TRUE(dialog.SelectPage(0));
            widget =
                RowSlider(dialog, how == Step::PanRow ? kAttributePan : kAttributeIntensity)->GetWidget();
            break;
        case Step::RedSlider:
            EXPECT_TRUE(dialog.SelectPage(2));
            widget = redSlider->GetWidget();
            break;
        }
        widget->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(RunUntil([widget] { return widget->hasFocus(); }));
        EXPECT_TRUE(PressThroughServer("Right"));
    };

    // The next cue's Go: it lets the mimic go and empties its selection, so the sheet shows no channel until
    // the light is chosen again, half a second into the fade (which lets the mimic go again at its end, a
    // minute on).
    const auto goAndChoose = [&] {
        ASSERT_EQ(show->GetCueManager()->Go(), S_OK);
        LightingEngine *engine = show->GetLightingEngine();
        for (int pass = 0; pass < 50; ++pass)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
        }
        Select({kWide});
        ASSERT_EQ(Lines(position.ChannelList()), std::vector<std::string>{"Channel 7"});
    };
    struct Case
    {
        const char *name;
        std::function<void()> road;
        // Whether the levels tick comes before the step.
        bool tick;
        Step how;
        // Whether a cue goes on moving the light's other attributes after the step.
        bool playing = false;
    };
    const Case cases[] = {
        {"a pan typed into the mimic's Properties pane",
         [&] {
             const COMPtr<ChannelValuesAdjusterSite> site = ChannelValuesAdjusterSite::Create(Mimic(), map);
             ASSERT_TRUE(site);
             Adjuster *pan = site->FindAdjuster(AttributeValues::kAttributeAdjusterIdBase + kAttributePan);
             ASSERT_NE(pan, nullptr);
             ASSERT_EQ(
                 show->ExecuteAction(COMPtr<IAction>(pan->MakeSetTextAction(ORX::String("50000"), 1)).get()),
                 S_OK);
             ASSERT_EQ(Output(kWide, kAttributePan), 50000u);
         },
         true, Step::PanUp},
        {"another pan typed into the Properties pane, stepped before the tick",
         [&] {
             const COMPtr<ChannelValuesAdjusterSite> site = ChannelValuesAdjusterSite::Create(Mimic(), map);
             ASSERT_TRUE(site);
             Adjuster *pan = site->FindAdjuster(AttributeValues::kAttributeAdjusterIdBase + kAttributePan);
             ASSERT_NE(pan, nullptr);
             ASSERT_EQ(
                 show->ExecuteAction(COMPtr<IAction>(pan->MakeSetTextAction(ORX::String("20000"), 1)).get()),
                 S_OK);
         },
         false, Step::PanUp},
        {"a red typed into the mimic's Properties pane",
         [&] {
             const COMPtr<ChannelValuesAdjusterSite> site = ChannelValuesAdjusterSite::Create(Mimic(), map);
             ASSERT_TRUE(site);
             Adjuster *red = site->FindAdjuster(AttributeValues::kAttributeAdjusterIdBase + kAttributeRed);
             ASSERT_NE(red, nullptr);
             ASSERT_EQ(
                 show->ExecuteAction(COMPtr<IAction>(red->MakeSetTextAction(ORX::String("200"), 1)).get()),
                 S_OK);
         },
         true, Step::RedSlider},
        {"the mimic's Home", [&] { ASSERT_TRUE(SUCCEEDED(Mimic()->HomeMovers())); }, true, Step::TiltUp},
        {"the mimic's Home, stepped before the tick",
         [&] {
             ASSERT_TRUE(SUCCEEDED(Mimic()->SetToValue(0, false)));
             Output(kWide, kAttributePan);
             Tick();
             ASSERT_TRUE(SUCCEEDED(Mimic()->HomeMovers()));
         },
         false, Step::PanRow},
        {"the command window",
         [&] {
             ORX::String line("7*50");
             ASSERT_TRUE(SUCCEEDED(Mimic()->ExecuteCommand(&line, 0)));
         },
         true, Step::IntensityRow},
        {"Edit, Undo of a recall made on the page",
         [&] {
             recall(true);
             ASSERT_EQ(history->Undo(), S_OK);
         },
         true, Step::PanRow},
        {"Edit, Undo and Redo of a recall",
         [&] {
             recall(false);
             ASSERT_EQ(history->Undo(), S_OK);
             Output(kWide, kAttributePan);
             ASSERT_EQ(history->Redo(), S_OK);
         },
         true, Step::PanUp},
        {"another sheet's step",
         [&] {
             ChannelPropertiesDlg other(&owner, show);
             ASSERT_TRUE(other.Create());
             ASSERT_TRUE(ShowAndActivate(other));
             ASSERT_TRUE(other.SelectPage(1));
             history->Clear();
             ASSERT_TRUE(ClickThroughServer(other.Position().GetDlgItemWidget(Id::TiltDown)));
             ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; }));
             other.Destroy();
             ASSERT_TRUE(ShowAndActivate(dialog));
         },
         true, Step::TiltUp},
        {"Rel All", [&] { ASSERT_TRUE(SUCCEEDED(Mimic()->ReleaseAll())); }, true, Step::PanUp},
        {"cue 1's Go, the light chosen again while the cue moves it", goAndChoose, true, Step::PanRow, true},
        {"cue 2's Go, the light chosen again, stepped before the tick", goAndChoose, false, Step::PanUp,
         true},
        {"cue 3's Go, the light chosen again, stepped before the tick", goAndChoose, false, Step::PanRow,
         true},
    };
    ASSERT_TRUE(dialog.SelectPage(1));
    for (const Case &c : cases)
    {
        const Seen before = onStage();
        Tick();
        c.road();
        const Seen seen = onStage();
        // Undone, a recall leaves the light where it stood before it.
        if (std::string(c.name).find("Undo of") == std::string::npos)
        {
            ASSERT_FALSE(seen == before) << c.name << ": the light did not move";
        }
        if (c.tick)
        {
            Tick();
            expectShown(seen, c.name);
        }
        if (std::string(c.name) == "the mimic's Home")
        {
            ASSERT_TRUE(dialog.SelectPage(1));
            EXPECT_TRUE(SavePicture(dialog, "ChannelPositionFollowsHome.png"));
        }
        history->Clear();
        step(c.how);
        ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; })) << c.name << ": no step";
        Seen stepped = seen;
        switch (c.how)
        {
        case Step::PanUp:
        case Step::PanRow:
            ++stepped.pan;
            break;
        case Step::TiltUp:
            ++stepped.tilt;
            break;
        case Step::IntensityRow:
            ++stepped.intensity;
            break;
        case Step::RedSlider:
            ++stepped.red;
            break;
        }
        const Seen after = onStage();
        const auto expectStepped = [&](DWORD now, DWORD wanted, bool moved, const char *what) {
            if (moved || !c.playing)
            {
                EXPECT_EQ(now, wanted) << c.name << ": " << what << " after the step";
            }
        };
        expectStepped(after.intensity, stepped.intensity, stepped.intensity != seen.intensity, "intensity");
        expectStepped(after.pan, stepped.pan, stepped.pan != seen.pan, "pan");
        expectStepped(after.tilt, stepped.tilt, stepped.tilt != seen.tilt, "tilt");
        expectStepped(after.red, stepped.red, stepped.red != seen.red, "red");
        Tick();
        expectShown(after, std::string(c.name) + ", stepped");
    }

    // The colour page's "Add >>" right after a red typed into the Properties pane (a change of a value the
    // mimic already holds, which the mimic tells no observer of), before the tick: the favourite is the mix
    // the light has.
    const auto typeRed = [&](const char *red) {
        const COMPtr<ChannelValuesAdjusterSite> site = ChannelValuesAdjusterSite::Create(Mimic(), map);
        ASSERT_TRUE(site);
        Adjuster *row = site->FindAdjuster(AttributeValues::kAttributeAdjusterIdBase + kAttributeRed);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(show->ExecuteAction(COMPtr<IAction>(row->MakeSetTextAction(ORX::String(red), 1)).get()),
                  S_OK);
        onStage();
    };
    typeRed("255");
    Tick();
    typeRed("51");
    ASSERT_TRUE(dialog.SelectPage(2));
    ASSERT_TRUE(Lines(colour.Favourites()).empty());
    ASSERT_TRUE(ClickThroughServer(colour.GetDlgItemWidget(ColourPageId::Add)));
    ASSERT_TRUE(RunUntil([&] { return !Lines(colour.Favourites()).empty(); }));
    EXPECT_EQ(Lines(colour.Favourites()).back(),
              "Un-named: (" + std::to_string(FavouriteByte(51 / 255.0)) + ", 0, 0)");
}

TEST_F(ChannelPropertiesTest, FavouriteBytesAreCutTowardZero)
{
    struct Case
    {
        double position;
        DWORD byte;
    };
    const Case cases[] = {{0.0, 0}, {0.5, 127}, {128.0 / 255.0, 128}, {1.0, 255}, {1.5, 255}, {-0.5, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(FavouriteByte(c.position), c.byte) << c.position;
}

TEST_F(ChannelPropertiesTest, ColourSlidersMixRGBAndInvertedCMYTogether)
{
    namespace Id = ColourPageId;
    IContainer *favourites = show->GetColourPresets();
    ASSERT_NE(favourites, nullptr);
    ASSERT_EQ(favourites->Append(static_cast<IKSColour *>(
                  COMPtr<KSColour>(new KSColour(0xFFFF0000, ORX::String("Red"))).get())),
              S_OK);
    ASSERT_EQ(favourites->Append(static_cast<IKSColour *>(
                  COMPtr<KSColour>(new KSColour(0xFF7F7F7F, ORX::String("Grey"))).get())),
              S_OK);
    Select({2, 3});
    ChannelPropertiesDlg &dialog = Open();
    ASSERT_TRUE(dialog.SelectPage(2));
    ColourPage &page = dialog.Colour();
    ASSERT_TRUE(page.HasColour());
    struct Case
    {
        const char *name;
        std::function<void()> act;
        // Red, green, blue of the RGB wash; cyan, magenta, yellow of the CMY wash.
        std::vector<DWORD> levels;
        std::vector<std::string> steps;
    };
    auto key = [&](int slider, Qt::Key pressed) {
        return [&page, slider, pressed] {
            QWidget *widget = page.GetDlgItemWidget(slider);
            ASSERT_NE(widget, nullptr);
            widget->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(RunUntil([widget] { return widget->hasFocus(); }));
            QTest::keyClick(widget, pressed);
        };
    };
    const Case cases[] = {
        {"red slider to full: red full, cyan out",
         key(Id::RedSlider, Qt::Key_End),
         {255, 0, 0, 0, 0, 0},
         {"Red"}},
        {"recalling the red favourite: green and blue out, magenta and yellow in",
         [&] {
             ClickLine(page.Favourites(), 0);
             ClickButton(page, Id::Recall);
         },
         {255, 0, 0, 0, 255, 255},
         {"Set Colour"}},
        {"recalling it again changes nothing",
         [&] { ClickButton(page, Id::Recall); },
         {255, 0, 0, 0, 255, 255},
         {}},
        {"a double click on grey",
         [&] { ClickLine(page.Favourites(), 1, true); },
         {127, 127, 127, 128, 128, 128},
         {"Set Colour"}},
        {"blue slider out", key(Id::BlueSlider, Qt::Key_Home), {127, 127, 0, 128, 128, 255}, {"Blue"}},
    };
    for (const Case &c : cases)
    {
        c.act();
        std::vector<DWORD> levels;
        for (DWORD type : {kAttributeRed, kAttributeGreen, kAttributeBlue})
            levels.push_back(Output(2, type));
        for (DWORD type : {kAttributeCyan, kAttributeMagenta, kAttributeYellow})
            levels.push_back(Output(3, type));
        EXPECT_EQ(levels, c.levels) << c.name;
        EXPECT_EQ(Steps(), c.steps) << c.name;
    }
    // The mix at 127, 127, 0 added as a favourite, at once in the list.
    ClickButton(page, Id::Add);
    EXPECT_EQ(Lines(page.Favourites()).back(), "Un-named: (127, 127, 0)");
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "adding a favourite is no step";
    EXPECT_TRUE(SavePicture(dialog, "ChannelColourPage.png"));
    // The list's menu deletes a favourite as one step.
    script.ChooseMenuItem(FavouriteMenuId::Delete);
    RightClickLine(page.Favourites(), 0);
    EXPECT_EQ(Lines(page.Favourites()),
              (std::vector<std::string>{"Grey: (127, 127, 127)", "Un-named: (127, 127, 0)"}));
    ORX::String undo;
    history->GetUndoName(&undo);
    EXPECT_EQ(undo.narrow(), "Remove Colour Entry");
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Lines(page.Favourites()).front(), "Red: (255, 0, 0)");
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(ChannelPropertiesTest, TheLibraryShowsTheShowsColoursInPercent)
{
    IContainer *library = show->GetColourLibrary();
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->Append(static_cast<IKSColour *>(
                  COMPtr<KSColour>(new KSColour(0xFFFF8000, ORX::String("Amber"))).get())),
              S_OK);
    ASSERT_EQ(library->Append(static_cast<IKSColour *>(
                  COMPtr<KSColour>(new KSColour(0xFF7F0201, ORX::String("Deep"))).get())),
              S_OK);
    Select({2});
    ChannelPropertiesDlg &dialog = Open();
    ASSERT_TRUE(dialog.SelectPage(2));
    std::vector<std::string> rows;
    script.WorkDialog([&rows](TDialog &shown) {
        ASSERT_TRUE(ShowAndActivate(shown));
        auto &libraryDialog = dynamic_cast<ColourLibraryDialog &>(shown);
        NKGrid::GridDataSource *source = libraryDialog.Grid().GetDataSource();
        ASSERT_NE(source, nullptr);
        for (int row = 0; row < source->GetNumRows(); ++row)
        {
            std::string line;
            for (int column : {ColourDataSource::kName, ColourDataSource::kRed, ColourDataSource::kGreen,
                               ColourDataSource::kBlue})
            {
                NKGrid::CellData *cell = source->GetCellData(column, row);
                cell->AddRef();
                line += (line.empty() ? "" : " ") + cell->GetString().narrow();
                cell->Release();
            }
            rows.push_back(line);
        }
        EXPECT_TRUE(SavePicture(shown, "ColourLibrary.png"));
        ClickButton(shown, IDOK);
    });
    ClickButton(dialog.Colour(), ColourPageId::Library);
    EXPECT_EQ(rows, (std::vector<std::string>{"Amber 100% 50% 0%", "Deep 50% 1% 0%"}));
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(ChannelPropertiesTest, TheShowOpensTheSheetModalOrNot)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    Select({0, 1});
    std::string caption;
    script.WorkDialog([&caption](TDialog &shown) {
        ASSERT_TRUE(ShowAndActivate(shown));
        caption = shown.GetWidget()->windowTitle().toStdString();
        ClickButton(shown, IDOK);
    });
    EXPECT_EQ(show->ShowChannelProperties(owner.GetHandle(), 1), S_OK);
    EXPECT_EQ(caption, "Channel 1, 2");
    EXPECT_EQ(show->ShowChannelProperties(owner.GetHandle(), 0), S_OK);
    QWidget *left = nullptr;
    EXPECT_TRUE(RunUntil([&left] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == "Channel 1, 2")
                left = top;
        return left != nullptr;
    }));
    // The sheet left open is closed as the user closes it, before the show goes; closed, it goes and lets
    // go of the show, rather than waiting hidden for its parent window to go.
    ASSERT_NE(left, nullptr);
    QPointer<QWidget> window(left);
    left->close();
    EXPECT_TRUE(RunUntil([&window] { return window.isNull(); }));
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

// A sheet left open held its show and followed its mimic after File, Close had closed the show.
TEST_F(ChannelPropertiesTest, ASheetLeftOpenClosesWithItsShow)
{
    InstallShowCommandWindows(showClass->windowOpeners);
    Select({0, 1});
    EXPECT_EQ(show->ShowChannelProperties(owner.GetHandle(), 0), S_OK);
    QWidget *left = nullptr;
    ASSERT_TRUE(RunUntil([&left] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == "Channel 1, 2")
                left = top;
        return left != nullptr;
    }));
    QPointer<QWidget> window(left);
    CloseShow(show);
    show = nullptr;
    EXPECT_TRUE(RunUntil([&window] { return window.isNull(); })) << "the sheet of the closed show stays";
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST(DiscreteAttrAdj, TheChoiceShownIsTheLastNotAboveTheRawValueAndAChoiceWritesItsValue)
{
    struct Case
    {
        const char *name;
        std::vector<DWORD> values;
        DWORD raw;
        LONG shown;
        // The choice then selected, and the raw value it leaves (-1: none selected).
        LONG select;
        DWORD after;
    };
    const Case cases[] = {
        {"between the second and third", {0, 64, 128}, 100, 1, 2, 128},
        {"above the last", {0, 64, 128}, 200, 2, 0, 0},
        {"on the first", {0, 64, 128}, 0, 0, 1, 64},
        {"on a value", {0, 64, 128}, 64, 1, -1, 64},
        {"just below a value", {0, 64, 128}, 63, 0, -1, 63},
        {"below the first: the first", {10, 20}, 5, 0, 1, 20},
        {"no choices", {}, 77, -1, -1, 77},
    };
    for (const Case &c : cases)
    {
        UTIL::RefPtr<ADJ::DiscreteData> choices(new ADJ::DiscreteData);
        for (DWORD value : c.values)
            choices->AddItem(ORX::String("v" + std::to_string(value)), value);
        BYTE stored = static_cast<BYTE>(c.raw);
        const COMPtr<KSAttributeAdjuster> inner(
            new KSAttributeAdjuster(Adjuster::CountedLifetime, 2056, 0x01EE8808,
                                    AttributeValueRef(kImpl8, &stored), ORX::String("Gobo")));
        const COMPtr<DiscreteAttrAdj> discrete(new DiscreteAttrAdj(choices.get(), inner.get()));
        EXPECT_EQ(DiscreteAttrAdj::ChoiceOf(choices.get(), c.raw), c.shown) << c.name;
        LONG shown = -2;
        ASSERT_EQ(discrete->GetSelectedIndex(&shown), S_OK) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(discrete->Text(), choices->GetText(c.shown)) << c.name;
        EXPECT_EQ(discrete->GetId(), 2056u) << c.name << ": the inner adjuster's id";
        EXPECT_EQ(discrete->MessageId(), 2056u) << c.name << ": the inner adjuster's id as message id";
        EXPECT_EQ(discrete->Name(), ORX::String("Gobo")) << c.name;
        if (c.select >= 0)
            discrete->SelectIndex(c.select);
        EXPECT_EQ(inner->Raw(), c.after) << c.name;
        EXPECT_EQ(stored, static_cast<BYTE>(c.after)) << c.name;
    }
}

TEST_F(ChannelPropertiesTest, NamedValuesAreChosenFromAListEachChoiceOneStep)
{
    // Channels 7 and 8: a gobo spot whose gobo has named values, and an attribute above the named types.
    constexpr DWORD kGobo = 8;
    constexpr DWORD kHigh = 100;
    const COMPtr<FixtureClass> type = PropertiesType({kAttributeIntensity, kGobo, kHigh}, "Gobo spot");
    UTIL::RefPtr<ADJ::DiscreteData> gobos(new ADJ::DiscreteData);
    gobos->AddItem(ORX::String("Open"), 0);
    gobos->AddItem(ORX::String("Dots"), 64);
    gobos->AddItem(ORX::String("Star"), 128);
    type->Attributes().SetNamedValues(kGobo, gobos.get());
    ASSERT_EQ(show->AddFixtures(kNoIndex, false, 2, type.get(), {}, ORX::String("G"), 0), S_OK);
    history->Clear();
    Select({6, 7});
    ChannelPropertiesDlg &dialog = Open();
    ASSERT_EQ(dialog.Edited(), (std::vector<DWORD>{6, 7}));

    // The rows are named as the fixture type names its attributes: the channel map numbers the type
    // above the named ones differently.
    AdjusterDialogImpl &form = dialog.Attributes().GetForm();
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < form.RowCount(); ++i)
        labels.push_back(form.GetLabel(i) ? form.GetLabel(i)->GetText().narrow() : "<none>");
    EXPECT_EQ(labels, (std::vector<std::string>{"Intensity", "Gobo", "Attr100"}));
    EXPECT_EQ(show->GetChannelMap()->GetAttributeTypeName(kHigh).narrow(), "Attr101");

    // Followed: an Escape that reached the sheet would close it.
    QPointer<QComboBox> combo = qobject_cast<QComboBox *>(RowWidget(dialog, kGobo));
    ASSERT_NE(combo, nullptr) << "the named values are a list";
    EXPECT_EQ(qobject_cast<QComboBox *>(RowWidget(dialog, kHigh)), nullptr) << "no names, no list";
    std::vector<std::string> offered;
    for (int i = 0; i < combo->count(); ++i)
        offered.push_back(combo->itemText(i).toStdString());
    EXPECT_EQ(offered, (std::vector<std::string>{"Open", "Dots", "Star"}));
    EXPECT_EQ(combo->currentText().toStdString(), "Open");

    // Keys through the X server into the list, which has the keyboard. A key on the closed list only
    // changes what it shows: the choice is one step when accepted (Tab leaving the list, Return) and Escape
    // puts the choice before back; a choice from the opened list is a step at once.
    const auto intoList = [&](const char *keys) {
        ASSERT_TRUE(combo) << "the sheet has closed";
        combo->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(RunUntil([combo] { return combo->hasFocus(); }));
        ASSERT_TRUE(PressThroughServer(keys));
        // xdotool has handed the keys to the X server: one round trip brings them in.
        SyncWithWindowSystem();
    };
    struct Case
    {
        const char *name;
        const char *keys;
        // What the list shows once the keys are in.
        const char *shown;
        DWORD gobo;
        std::vector<std::string> steps;
        bool opened = false;
    };
    const Case cases[] = {
        {"Down, Down, Escape: nothing", "Down Down Escape", "Open", 0, {}},
        {"End, Home, End, Tab: the last choice, one step", "End Home End Tab", "Star", 128, {"Gobo"}},
        {"Up, Up, Down, Tab: the one before", "Up Up Down Tab", "Dots", 64, {"Gobo"}},
        {"Up, then back Down, Tab: no change", "Up Down Tab", "Dots", 64, {}},
        {"the list opened, Home and Enter: the first at once", "Home Return", "Open", 0, {"Gobo"}, true},
    };
    for (const Case &c : cases)
    {
        // The list opened first, and the keys sent once it shows: sent before, they reach the closed box,
        // whose Return is the sheet's OK.
        if (c.opened)
        {
            intoList("alt+Down");
            ASSERT_TRUE(RunUntil([&] { return combo && combo->view()->isVisible(); })) << c.name;
            ASSERT_TRUE(PressThroughServer(c.keys)) << c.name;
            SyncWithWindowSystem();
        }
        else
            intoList(c.keys);
        ASSERT_TRUE(combo) << c.name << ": the sheet has closed";
        ASSERT_TRUE(RunUntil([&] {
            return combo->currentText().toStdString() == c.shown && !combo->view()->isVisible();
        })) << c.name
            << ": shows " << combo->currentText().toStdString();
        if (!c.steps.empty())
            EXPECT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; })) << c.name;
        EXPECT_EQ(Output(6, kGobo), c.gobo) << c.name;
        EXPECT_EQ(Output(7, kGobo), c.gobo) << c.name;
        if (c.gobo == 64)
        {
            EXPECT_TRUE(SavePicture(dialog, "ChannelAttributesChoices.png"));
        }
        EXPECT_EQ(Steps(), c.steps) << c.name;
    }
    // A wheel notch over the closed list is as a key: shown only, and Escape puts the choice back.
    ASSERT_TRUE(ClickThroughServer(combo, combo->rect().center(), 5));
    SyncWithWindowSystem();
    ASSERT_TRUE(RunUntil([combo] { return combo->currentText() == "Dots"; }))
        << "the list shows " << combo->currentText().toStdString();
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "a wheel notch is no step";
    intoList("Escape");
    EXPECT_EQ(combo->currentText().toStdString(), "Open");
    EXPECT_EQ(Output(6, kGobo), 0u);
    EXPECT_EQ(history->CanUndo(), S_FALSE);

    // Undone, the list shows the choice of the value the show gives back: the one from before the keys, also
    // when the step comes while the light still fades to the value the step before gave it (here: at once
    // after a Redo).
    intoList("Down Down Tab");
    ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; }));
    ASSERT_EQ(Output(6, kGobo), 128u);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Output(6, kGobo), 0u);
    EXPECT_EQ(Output(7, kGobo), 0u);
    EXPECT_EQ(combo->currentText().toStdString(), "Open");
    ASSERT_EQ(history->Redo(), S_OK);
    EXPECT_EQ(Output(7, kGobo), 128u);
    EXPECT_EQ(combo->currentText().toStdString(), "Star");
    history->Clear();

    // The gobo set to Dots by another road (the mimic's Properties pane), and Up pressed in the list before
    // the show's levels tick, then Return: the choice before Dots, not the one before Star, one step that
    // undoes to Dots.
    const COMPtr<ChannelValuesAdjusterSite> site =
        ChannelValuesAdjusterSite::Create(Mimic(), show->GetChannelMap());
    ASSERT_TRUE(site);
    Adjuster *gobo = site->FindAdjuster(AttributeValues::kAttributeAdjusterIdBase + kGobo);
    ASSERT_NE(gobo, nullptr);
    ASSERT_EQ(show->ExecuteAction(COMPtr<IAction>(gobo->MakeSetTextAction(ORX::String("64"), 1)).get()),
              S_OK);
    ASSERT_EQ(Output(6, kGobo), 64u);
    history->Clear();
    intoList("Up");
    ASSERT_TRUE(RunUntil([combo] { return combo->currentText() == "Open"; }));
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "a key on the closed list is no step";
    EXPECT_EQ(Output(6, kGobo), 64u) << "nor does it move the light";
    ASSERT_TRUE(PressThroughServer("Return"));
    ASSERT_TRUE(RunUntil([&] { return history->CanUndo() == S_OK; }));
    EXPECT_EQ(Output(6, kGobo), 0u);
    EXPECT_EQ(Output(7, kGobo), 0u);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(Output(6, kGobo), 64u) << "the step undoes to the value from before the key";
    EXPECT_EQ(Output(7, kGobo), 64u);
    EXPECT_EQ(history->CanUndo(), S_FALSE) << "one step";
}

TEST_F(ChannelPropertiesTest, ChooseSetsTheMixToTheColourTypedIntoTheChooser)
{
    Select({2, 3});
    ChannelPropertiesDlg &dialog = Open();
    ASSERT_TRUE(dialog.SelectPage(2));
    ColourPage &page = dialog.Colour();
    ASSERT_TRUE(page.HasColour());
    struct Case
    {
        const char *name;
        const char *typed;
        ColourDialogHand::Finish finish;
        // Red, green, blue of the RGB wash; cyan, magenta, yellow of the CMY wash.
        std::vector<DWORD> levels;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"amber and OK", "#ff8000", ColourDialogHand::Finish::Ok, {255, 128, 0, 0, 127, 255}, {"Set Colour"}},
        {"blue and Escape: nothing changes",
         "#0000ff",
         ColourDialogHand::Finish::Escape,
         {255, 128, 0, 0, 127, 255},
         {}},
        {"teal and OK",
         "#008080",
         ColourDialogHand::Finish::Ok,
         {0, 128, 128, 255, 127, 127},
         {"Set Colour"}},
    };
    for (const Case &c : cases)
    {
        // The real chooser on the screen, worked with keys and a click.
        script.WorkCommonDialog([](TCommonDialog &chooser) { return chooser.RunOnScreen(); });
        bool pictured = false;
        ColourDialogHand hand(c.typed, c.finish, [&](QColorDialog &shown) {
            if (c.finish == ColourDialogHand::Finish::Ok && std::string(c.typed) == "#ff8000")
                pictured = SaveWidgetPicture(shown, "ColourChooser.png");
        });
        ClickButton(page, ColourPageId::Choose);
        EXPECT_TRUE(hand.Worked()) << c.name;
        EXPECT_EQ(hand.Opened(), QColor(0, 0, 0)) << c.name << ": the chooser opens at black";
        std::vector<DWORD> levels;
        for (DWORD t : {kAttributeRed, kAttributeGreen, kAttributeBlue})
            levels.push_back(Output(2, t));
        for (DWORD t : {kAttributeCyan, kAttributeMagenta, kAttributeYellow})
            levels.push_back(Output(3, t));
        EXPECT_EQ(levels, c.levels) << c.name;
        EXPECT_EQ(Steps(), c.steps) << c.name;
        if (std::string(c.typed) == "#ff8000")
        {
            EXPECT_TRUE(pictured) << c.name;
            EXPECT_TRUE(SavePicture(dialog, "ChannelColourChosen.png"));
        }
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

} // namespace
