// The mimic's "Properties" list over a real show (its engine on a fake clock, a driver in memory): one row
// per attribute type of the channels whose intensity is selected, in type order, and a value typed into
// the grid with real keys sets that attribute of all those channels as one undo step of the show. The
// window is left in build/artifacts/channel-properties.png.

#include "kscore/windows/AdjSitePWndImpl.h"
#include "kscore/windows/ChannelValuesAdjusterSite.h"

#include "kscore/engine/LightingEngine.h"
#include "kscore/model/AttributeTypes.h"
#include "latticor/CellData.h"
#include "latticor/GridPane.h"
#include "latticor/Latticor.h"
#include "platform/owl/WindowUpdate.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

DWORD PropertiesDimmer()
{
    static const DWORD type =
        RegisterPatchType("Properties dimmer", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}}});
    return type;
}

DWORD PropertiesColourLight()
{
    static const DWORD type =
        RegisterPatchType("Properties colour light", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                                      {kAttributeRed, kImpl8, {1, 0, 0, 0}},
                                                      {kAttributeGreen, kImpl8, {2, 0, 0, 0}},
                                                      {kAttributeBlue, kImpl8, {3, 0, 0, 0}}});
    return type;
}

DWORD PropertiesMover()
{
    static const DWORD type =
        RegisterPatchType("Properties mover", {{kAttributeIntensity, kImpl8, {0, 0, 0, 0}},
                                               {kAttributePan, kImpl8, {1, 0, 0, 0}},
                                               {kAttributeTilt, kImpl8, {2, 0, 0, 0}}});
    return type;
}

// Channel 1 a dimmer at DMX 1, channels 2 and 3 colour lights at DMX 11 and 21, channel 4 a mover at DMX 31.
constexpr DWORD kDimmerChannel = 0;
constexpr DWORD kColourChannels[] = {1, 2};
constexpr DWORD kMoverChannel = 3;
constexpr DWORD kLightDimmers[] = {0, 10, 20, 30};

class ChannelPropertiesOnScreenTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        show = NewShow();
        ASSERT_TRUE(show);
        engine = show->GetLightingEngine();
        ASSERT_TRUE(engine);
        const DWORD types[] = {PropertiesDimmer(), PropertiesColourLight(), PropertiesColourLight(),
                               PropertiesMover()};
        for (DWORD c = 0; c < 4; ++c)
        {
            lights.emplace_back(new PatchedCompartment(types[c], kLightDimmers[c]));
            ASSERT_NE(engine->Channels().PatchToNewChannel(lights.back().get(), c), kNoIndex);
        }
        engine->Edits().RebuildChannelLayout();
        mimic = show->GetChannelMimic();
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);

        host = std::make_unique<TWindow>(nullptr, "Properties");
        host->Attr.W = 360;
        host->Attr.H = 180;
        properties = new AdjSitePWndImpl(host.get(), history.get());
        properties->Attr.W = 360;
        properties->Attr.H = 180;
        ASSERT_TRUE(host->Create());
        host->Show(SW_SHOW);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow(); }, 20000));
    }
    void TearDown() override
    {
        host.reset();
        site.reset();
        lights.clear();
        Shutdown();
    }

    void Settle()
    {
        for (int pass = 0; pass < 200; ++pass)
        {
            clock.Advance(10'000);
            engine->Pass().RunPass();
            QCoreApplication::sendPostedEvents();
        }
    }
    // What the mimic window does at a change of the selection: a new site for the list.
    void SelectIntensities(const std::vector<DWORD> &channels)
    {
        mimic->UnselectAll();
        for (DWORD c : channels)
            mimic->SelectRange(c, c + 1, kAttributeIntensity, kAttributeIntensity + 1, true);
        site = ChannelValuesAdjusterSite::Create(mimic, show->GetChannelMap());
        ASSERT_TRUE(site);
        properties->SetSite(site.get());
    }
    NKGrid::Latticor &Grid() { return *properties->GetGrid(); }
    NKGrid::GridPane &Pane() { return *Grid().GetPane(); }
    std::string Shown(int column, int row)
    {
        NKGrid::CellData *cell = Grid().GetDataSource()->GetCellData(column, row);
        if (!cell)
            return "<no cell>";
        cell->AddRef();
        const std::string text = cell->GetString().narrow();
        cell->Release();
        return text;
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int row = 0; row < Grid().GetNumberOfRows(); ++row)
            rows.push_back(Shown(AdjSitePWndImpl::PropertyColumn, row));
        return rows;
    }
    void ClickValue(int row)
    {
        const TRect cell = Pane().CellRect(Pane().GetColumnIndexFromId(AdjSitePWndImpl::ValueColumn), row);
        QTest::mouseClick(Pane().GetWidget(), Qt::LeftButton, {},
                          QPoint(cell.left + cell.Width() * 3 / 4, (cell.top + cell.bottom) / 2));
    }
    int UndoSteps()
    {
        int steps = 0;
        for (; history->CanUndo() == S_OK && steps < 10; ++steps)
            history->Undo();
        return steps;
    }

    KestraneDocument *show = nullptr;
    LightingEngine *engine = nullptr;
    IChannelMimic *mimic = nullptr;
    COMPtr<IUndoHistory> history;
    std::vector<COMPtr<PatchedCompartment>> lights;
    std::unique_ptr<TWindow> host;
    AdjSitePWndImpl *properties = nullptr;
    COMPtr<ChannelValuesAdjusterSite> site;
};

} // namespace

TEST_F(ChannelPropertiesOnScreenTest, EachAttributeTypeOfTheChannelsWithSelectedIntensityIsListedOnce)
{
    struct Case
    {
        const char *name;
        std::vector<DWORD> intensities;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"nothing selected", {}, {}},
        {"a dimmer and two colour lights",
         {kDimmerChannel, kColourChannels[0], kColourChannels[1]},
         {"Intensity", "Red", "Green", "Blue"}},
        {"the dimmer alone", {kDimmerChannel}, {"Intensity"}},
        {"the mover and a colour light",
         {kColourChannels[1], kMoverChannel},
         {"Intensity", "Pan", "Tilt", "Red", "Green", "Blue"}},
    };
    for (const Case &c : cases)
    {
        SelectIntensities(c.intensities);
        EXPECT_EQ(Rows(), c.rows) << c.name;
    }

    // Colours selected in the attribute pane without any intensity list nothing.
    mimic->UnselectAll();
    mimic->SelectRange(kColourChannels[0], kColourChannels[1] + 1, kAttributeRed, kAttributeBlue + 1, true);
    site = ChannelValuesAdjusterSite::Create(mimic, show->GetChannelMap());
    ASSERT_TRUE(site);
    properties->SetSite(site.get());
    EXPECT_EQ(Rows(), std::vector<std::string>{}) << "attributes without intensities";
}

TEST_F(ChannelPropertiesOnScreenTest, AValueTypedIntoTheGridSetsEverySelectedChannelAsOneUndoStep)
{
    struct Case
    {
        const char *name;
        int row;
        const char *typed;
        std::vector<DWORD> dimmers; // what is checked on the output
        std::vector<BYTE> before, after;
    };
    const DWORD intensities[] = {kLightDimmers[0], kLightDimmers[1], kLightDimmers[2], kLightDimmers[3]};
    const DWORD reds[] = {kLightDimmers[1] + 1, kLightDimmers[2] + 1};
    const Case cases[] = {
        {"intensity of all three",
         0,
         "128",
         {intensities[0], intensities[1], intensities[2], intensities[3]},
         {0, 0, 0, 0},
         {128, 128, 128, 0}},
        {"red of both colour lights", 1, "255", {reds[0], reds[1], intensities[0]}, {0, 0, 0}, {255, 255, 0}},
        {"blue, a value past the top", 3, "300", {reds[0] + 2, reds[1] + 2}, {0, 0}, {255, 255}},
    };
    for (const Case &c : cases)
    {
        SelectIntensities({kDimmerChannel, kColourChannels[0], kColourChannels[1]});
        history->Clear();
        auto levels = [&] {
            std::vector<BYTE> out;
            for (DWORD dimmer : c.dimmers)
                out.push_back(driver.Level(dimmer));
            return out;
        };
        ASSERT_EQ(levels(), c.before) << c.name;
        Pane().AbortCellEdit();
        ClickValue(c.row);
        ASSERT_TRUE(RunUntil([&] { return Pane().IsEditing(); })) << c.name;
        ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type(c.typed), Press(Qt::Key_Return)}))
            << c.name;
        Settle();
        EXPECT_EQ(levels(), c.after) << c.name;
        site->ReadLive();
        properties->Refresh();
        EXPECT_EQ(Shown(AdjSitePWndImpl::ValueColumn, c.row), std::to_string(c.after[0])) << c.name;

        if (c.row == 1)
        {
            UpdateWindow(*host);
            QWidget *window = host->GetWidget();
            QImage picture;
            EXPECT_TRUE(RunUntil(
                [&] {
                    picture = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
                    return !picture.isNull() &&
                           picture.convertToFormat(QImage::Format_RGB32) ==
                               window->grab().toImage().convertToFormat(QImage::Format_RGB32);
                },
                20000));
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/channel-properties.png"));
        }

        EXPECT_EQ(UndoSteps(), 1) << c.name << ": one undo step";
        Settle();
        EXPECT_EQ(levels(), c.before) << c.name << ": undone";
    }
}

// A value typed into the list, through the X server, after the same attribute moved by another road (the
// mimic's own keys) and before the window's next tick read the show again, is sent: the list compared it
// with the copy of the show it had read, found it the same and sent nothing, so the light stayed where the
// other road had put it.
TEST_F(ChannelPropertiesOnScreenTest, AValueTypedAfterAChangeElsewhereIsSentFromWhereTheShowStands)
{
    SelectIntensities({kDimmerChannel});
    history->Clear();
    const auto typeIntensity = [&](const char *typed) {
        Pane().AbortCellEdit();
        const TRect cell = Pane().CellRect(Pane().GetColumnIndexFromId(AdjSitePWndImpl::ValueColumn), 0);
        ASSERT_TRUE(ClickThroughServer(
            Pane().GetWidget(), QPoint(cell.left + cell.Width() * 3 / 4, (cell.top + cell.bottom) / 2)));
        ASSERT_TRUE(RunUntil([&] { return Pane().IsEditing(); }));
        ASSERT_TRUE(PressThroughServer("ctrl+a"));
        ASSERT_TRUE(TypeThroughServer(typed));
        ASSERT_TRUE(PressThroughServer("Return"));
        ASSERT_TRUE(RunUntil([&] { return !Pane().IsEditing(); }));
        Settle();
    };
    // The list read the show with the dimmer out; then the mimic's Set to 50% of the selected intensity, as
    // its keys give it.
    ASSERT_TRUE(SUCCEEDED(mimic->SetToValue(50, false)));
    Settle();
    ASSERT_GT(driver.Level(kLightDimmers[0]), 100);
    history->Clear();
    typeIntensity("0");
    EXPECT_EQ(driver.Level(kLightDimmers[0]), 0) << "the typed value was not sent";
    EXPECT_EQ(UndoSteps(), 1);
}
