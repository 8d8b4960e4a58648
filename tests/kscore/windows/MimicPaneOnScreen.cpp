// The tile pane on the X server over a real show of 100 dimmers: its picture compared by pixels (tiles past
// the last channel show only their number, selected tiles pink, a controlled channel's number blue, "FL"
// from 254 up), clicks select through the mimic, a double click on a tile border fits the channels, keys
// and the wheel set the selected levels through the show's mimic, and a level update marks only the level
// lines that changed, and a fixture type dropped on a tile adds a fixture from that tile's channel. The
// picture is left in build/artifacts/mimic-pane.png.

#include "kscore/windows/MimicPane.h"

#include "kscore/model/FixtureClass.h"
#include "platform/owl/DragMimeData.h"
#include "tests/kscore/windows/MimicTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>

namespace {
using namespace mimictest;

const QColor kPanePink(255, 200, 200);
constexpr DWORD kPaneChannels = 100;
constexpr int kPaneTileWidth = 48;
constexpr int kPaneTileHeight = 40;
constexpr int kPaneRowsInView = 10;

class MimicPaneOnScreenTest : public MimicShowTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(MakeShow(kPaneChannels));
        levels.reset(SceneData::Create(show->GetChannelMap()));
        frame = std::make_unique<TWindow>(nullptr, "Tiles");
        pane = new MimicPane(frame.get(), show, Mimic(), dmx, held.Reader());
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, 12 * kPaneTileWidth + 20, kPaneRowsInView * kPaneTileHeight + 20, true);
        pane->MoveWindow(0, 0, 12 * kPaneTileWidth, kPaneRowsInView * kPaneTileHeight, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
        ASSERT_TRUE(RunUntil([this] { return pane->GetClientRect().Width() == 12 * kPaneTileWidth; }));
        pane->SetCellSize(kPaneTileWidth, kPaneTileHeight);
        pane->SetSceneData(levels.get());
        observer = new ForwardingObserver([this](DWORD first, DWORD end, DWORD firstType, DWORD endType) {
            pane->OnSelectionChanged(first, end, firstType, endType);
        });
        Mimic()->AddObserver(observer.get());
    }
    void TearDown() override
    {
        Mimic()->RemoveObserver(observer.get());
        frame.reset();
        levels.reset();
        MimicShowTest::TearDown();
    }

    // The levels shown: the show's published mimic levels, as the mimic window keeps them.
    void TakePublishedLevels()
    {
        std::vector<BYTE> published;
        ASSERT_EQ(show->GetMimicLevels(&published), S_OK);
        std::copy(published.begin(),
                  published.begin() + std::min<std::size_t>(published.size(), levels->ValueBytes()),
                  levels->Values());
    }
    void SetLevel(DWORD channel, BYTE level)
    {
        levels->Values()[show->GetChannelMap()->GetChannelEntries()[channel].intensityOffset] = level;
    }
    QImage Picture()
    {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        return pane->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QPoint CentreOf(int index) const
    {
        const int column = index % pane->GetColumns();
        const int row = index / pane->GetColumns() - pane->GetTopRow();
        return {column * pane->GetCellWidth() + pane->GetCellWidth() / 2,
                row * pane->GetCellHeight() + pane->GetCellHeight() / 2};
    }
    void Click(int index, std::set<UINT> keys = {})
    {
        held.down = std::move(keys);
        QTest::mouseClick(pane->GetWidget(), Qt::LeftButton, Qt::NoModifier, CentreOf(index));
        held.down.clear();
    }
    // A click on the tile with the X server's pointer; returns once the mimic's selection has it.
    void ClickThrough(int index)
    {
        ASSERT_TRUE(ClickThroughServer(pane->GetWidget(), CentreOf(index)));
        ASSERT_TRUE(
            RunUntil([&] { return Mimic()->IsAttributeSelected(static_cast<DWORD>(index), 1); }, 20000));
    }
    // The pane as the X server shows it once the program has painted what it had to, and as a paint of all
    // of it comes out.
    QImage OnScreen()
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            SyncWithWindowSystem();
        }
        QWidget *widget = pane->GetWidget();
        const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage Part(const QImage &picture, const TRect &rect)
    {
        return picture.copy(rect.left, rect.top, rect.Width(), rect.Height());
    }
    // Pixels of the rectangle that are not the background: the ink of a text.
    static int CountInk(const QImage &picture, const TRect &rect, const QColor &background)
    {
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                count += QColor(picture.pixel(x, y)) != background;
        return count;
    }
    // Pixels of a clearly blue ink, as the number of a controlled channel is drawn.
    static int CountBlue(const QImage &picture, const TRect &rect)
    {
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
            {
                const QColor colour(picture.pixel(x, y));
                count += colour.blue() > colour.red() + 80 && colour.blue() > colour.green() + 80;
            }
        return count;
    }
    static int CountDark(const QImage &picture, const TRect &rect)
    {
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                count += QColor(picture.pixel(x, y)).lightness() < 100;
        return count;
    }
    TRect NumberLine(int index) const { return pane->NumberLineRect(index); }
    // A pixel of the tile's fill, inside its frame and above its number.
    QPoint FillPixel(int index) const
    {
        const QPoint centre = CentreOf(index);
        return {centre.x() - pane->GetCellWidth() / 2 + 2, centre.y() - pane->GetCellHeight() / 2 + 2};
    }

    // A drag of the data object over the pane to the client point and its drop there, as Qt delivers them;
    // answers whether the pane took the drop.
    bool DropOnPane(IDataObject *data, const QPoint &at)
    {
        QWidget *widget = pane->GetWidget();
        std::unique_ptr<QMimeData> mime(NewDragMimeData(data));
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(widget, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(widget, &drop);
        return drop.isAccepted();
    }
    DWORD FixtureCount() const
    {
        DWORD count = 0;
        static_cast<IKestraneDocument *>(show)->GetFixtures()->GetCount(&count);
        return count;
    }

    bool dmx = false;
    HeldKeys held;
    SceneDataPtr levels;
    std::unique_ptr<TWindow> frame;
    MimicPane *pane = nullptr;
    COMPtr<ForwardingObserver> observer;
};
// Data dragged from somewhere that is not a fixture type.
class NotAFixtureType final : public ComObject<IDataObject>
{
public:
    HRESULT GetData(FORMATETC *, STGMEDIUM *) override { return DV_E_FORMATETC; }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return DV_E_FORMATETC; }
    HRESULT QueryGetData(FORMATETC *) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
};

} // namespace

// The show refuses a fixture on a channel in use (and says so through its notice); a drop there adds nothing.
TEST_F(MimicPaneOnScreenTest, AFixtureTypeDroppedOnATileAddsOneFixtureFromItsChannel)
{
    // Tiles 50 wide leave a strip beside the last column where a drop finds no tile.
    pane->SetCellSize(50, kPaneTileHeight);
    ASSERT_EQ(pane->GetColumns(), 11);
    COMPtr<FixtureClass> dimmer(new FixtureClass(0, 1));
    COMPtr<NotAFixtureType> other(new NotAFixtureType);
    struct Case
    {
        const char *name;
        IDataObject *data;
        QPoint at;
        // The channel the new fixture starts on, or -1 when nothing is added.
        int channel;
    };
    const Case cases[] = {
        {"a dimmer on the free tile 105", dimmer.get(), CentreOf(104), 104},
        {"a dimmer on the last tile of a row", dimmer.get(), CentreOf(109), 109},
        {"a dimmer on a channel in use", dimmer.get(), CentreOf(5), -1},
        {"a dimmer beside the tiles", dimmer.get(), QPoint(560, 20), -1},
        {"something else on a free tile", other.get(), CentreOf(106), -1},
    };
    for (const Case &c : cases)
    {
        const DWORD before = FixtureCount();
        ORX::String describedBefore;
        if (c.channel >= 0)
            show->GetChannelDescription(static_cast<DWORD>(c.channel), &describedBefore);
        EXPECT_EQ(DropOnPane(c.data, c.at), c.channel >= 0) << c.name;
        EXPECT_EQ(FixtureCount(), before + (c.channel >= 0 ? 1u : 0u)) << c.name;
        if (c.channel < 0)
            continue;
        // The channel's description gains the new fixture's line.
        ORX::String describedAfter;
        show->GetChannelDescription(static_cast<DWORD>(c.channel), &describedAfter);
        const auto lines = [](const ORX::String &text) {
            const std::string narrow = text.narrow();
            return narrow.empty() ? 0 : 1 + std::count(narrow.begin(), narrow.end(), '\n');
        };
        EXPECT_EQ(lines(describedAfter), lines(describedBefore) + 1)
            << c.name << ": " << describedBefore.narrow() << " -> " << describedAfter.narrow();
    }
}

TEST_F(MimicPaneOnScreenTest, ThePictureShowsSelectionControlLevelsAndTilesPastTheLastChannel)
{
    pane->SetIntensityBars(false);
    // Tiles 1 to 6 carry levels; channel 3 is controlled; 2 and 7 are selected with a click and a Ctrl click.
    const BYTE shown[] = {0, 128, 250, 253, 254, 255};
    for (DWORD c = 0; c < 6; ++c)
        SetLevel(c, shown[c]);
    SetLevel(99, 255);
    ASSERT_EQ(Mimic()->Take(2, kAttributeIntensity), S_OK);
    Click(1);
    Click(6, {VK_LCONTROL});
    pane->MarkAllLevelsDirty();
    pane->UpdateLevels();
    const QImage picture = Picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(SavePicture(pane->GetWidget(), "mimic-pane"));

    struct Case
    {
        const char *name;
        int index;
        bool pink;
        bool blueNumber;
        bool levelText;
    };
    const Case cases[] = {
        {"a plain tile at 0", 0, false, false, true},
        {"a selected tile", 1, true, false, true},
        {"a controlled channel", 2, false, true, true},
        {"a second selected tile", 6, true, false, true},
        {"the last channel", 99, false, false, true},
        {"the first tile past the channels", 100, false, false, false},
        {"a tile far past the channels", 119, false, false, false},
    };
    for (const Case &c : cases)
    {
        ASSERT_FALSE(pane->LevelLineRect(c.index).IsEmpty()) << c.name << ": in view";
        EXPECT_EQ(QColor(picture.pixel(FillPixel(c.index))), c.pink ? kPanePink : QColor(Qt::white))
            << c.name;
        const QColor background = c.pink ? kPanePink : QColor(Qt::white);
        EXPECT_EQ(CountBlue(picture, NumberLine(c.index)) > 0, c.blueNumber) << c.name;
        EXPECT_GT(CountInk(picture, NumberLine(c.index), background), 0) << c.name << ": the number is drawn";
        EXPECT_EQ(CountInk(picture, pane->LevelLineRect(c.index), background) > 0, c.levelText) << c.name;
    }
    // "FL" from 254 up; 253 reads 99; an unselected tile of 255 reads as one of 254.
    struct Same
    {
        const char *name;
        int first;
        int second;
        bool same;
    };
    const Same pairs[] = {
        {"254 and 255 both read FL", 4, 5, true},
        {"253 reads otherwise", 3, 5, false},
        {"250 reads 98, 253 reads 99", 2, 3, false},
    };
    for (const Same &p : pairs)
        EXPECT_EQ(Part(picture, pane->LevelLineRect(p.first)) == Part(picture, pane->LevelLineRect(p.second)),
                  p.same)
            << p.name;
    EXPECT_EQ(MimicPane::LevelTextOf(254, kImpl8, false).narrow(), "FL");
    EXPECT_EQ(MimicPane::LevelTextOf(128, kImpl8, false).narrow(), "50");
    EXPECT_EQ(MimicPane::LevelTextOf(255, kImpl8, true).narrow(), "255");
}

TEST_F(MimicPaneOnScreenTest, ClicksSelectChannelsOnlyAndABorderDoubleClickFitsThem)
{
    struct Case
    {
        const char *name;
        int index;
        std::set<UINT> keys;
        std::set<DWORD> selected;
    };
    const Case cases[] = {
        {"a click", 5, {}, {5}},
        {"left Shift extends", 8, {VK_LSHIFT}, {5, 6, 7, 8}},
        {"a click past the channels changes nothing", 120, {VK_CONTROL}, {5, 6, 7, 8}},
        {"Ctrl adds", 20, {VK_LCONTROL}, {5, 6, 7, 8, 20}},
        {"a plain click starts again", 99, {}, {99}},
    };
    for (const Case &c : cases)
    {
        Click(c.index, c.keys);
        std::vector<DWORD> channels;
        ASSERT_EQ(Mimic()->GetSelectedChannels(&channels), S_OK);
        EXPECT_EQ(std::set<DWORD>(channels.begin(), channels.end()), c.selected) << c.name;
    }
    const QImage picture = Picture();
    EXPECT_EQ(QColor(picture.pixel(FillPixel(99))), kPanePink);
    EXPECT_EQ(QColor(picture.pixel(FillPixel(5))), QColor(Qt::white));

    // On the border between the first two tiles.
    QTest::mouseDClick(pane->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(kPaneTileWidth, kPaneTileHeight / 2));
    QApplication::processEvents();
    EXPECT_EQ(pane->GetColumns(), 10);
    EXPECT_EQ(pane->GetCellWidth(), pane->GetClientRect().Width() / 10);
    EXPECT_EQ(pane->GetCellHeight(), pane->GetClientRect().Height() / 10);
}

TEST_F(MimicPaneOnScreenTest, KeysAndTheWheelSetTheSelectedLevelsThroughTheShow)
{
    Click(10);
    Click(12, {VK_LSHIFT});
    struct Case
    {
        const char *name;
        std::function<void()> act;
        LONG expected;
    };
    auto key = [this](char c) { return [this, c] { QTest::keyClick(pane->GetWidget(), c); }; };
    auto wheel = [this](int notches, std::set<UINT> keys) {
        return [this, notches, keys] {
            held.down = keys;
            const QPoint at = CentreOf(11);
            QWheelEvent event(at, pane->GetWidget()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pane->GetWidget(), &event);
            held.down.clear();
        };
    };
    const Case cases[] = {
        {"5 sets 50 %", key('5'), 50},
        {"+ adds one point", key('+'), 51},
        {"= adds one point", key('='), 52},
        {"- takes one", key('-'), 51},
        {"F sets full", key('F'), 100},
        {"0 sets 0", key('0'), 0},
        {"three notches with the left Shift add 30", wheel(3, {VK_LSHIFT}), 30},
        {"three notches with the right Shift add 3", wheel(3, {VK_RSHIFT}), 33},
        {"one notch down takes 1", wheel(-1, {}), 32},
    };
    for (const Case &c : cases)
    {
        c.act();
        RunPasses();
        for (DWORD channel = 9; channel <= 13; ++channel)
            EXPECT_EQ(PublishedPercent(channel), channel >= 10 && channel <= 12 ? c.expected : 0)
                << c.name << ", channel " << channel + 1;
    }
}

TEST_F(MimicPaneOnScreenTest, ALevelUpdateMarksOnlyTheLevelLinesThatChanged)
{
    EXPECT_EQ(pane->UpdateLevels(), int(kPaneChannels)) << "the first update paints every level in view";
    struct Case
    {
        const char *name;
        std::vector<std::pair<DWORD, BYTE>> changes;
        int marked;
    };
    const Case cases[] = {
        {"nothing changed", {}, 0},
        {"one channel from 0 to 1 %", {{3, 3}}, 1},
        {"eight channels", {{0, 10}, {7, 10}, {20, 10}, {33, 10}, {50, 10}, {61, 10}, {80, 10}, {95, 10}}, 8},
        {"the same levels again", {{3, 3}, {0, 10}}, 0},
    };
    for (const Case &c : cases)
    {
        for (const auto &[channel, level] : c.changes)
            SetLevel(channel, level);
        EXPECT_EQ(pane->UpdateLevels(), c.marked) << c.name;
    }
    pane->MarkAllLevelsDirty();
    EXPECT_EQ(pane->UpdateLevels(), int(kPaneChannels)) << "after MarkAllLevelsDirty";
    // Two rows scrolled away: their changes mark nothing, the rest as before.
    pane->SetTopRow(2);
    SetLevel(3, 90);
    EXPECT_EQ(pane->UpdateLevels(), 0) << "a channel out of view";
    SetLevel(30, 90);
    EXPECT_EQ(pane->UpdateLevels(), 1) << "a channel in view after scrolling";
    pane->SetTopRow(0);
    // The published levels after a key: the selected tile's level line changes and turns black.
    TakePublishedLevels();
    pane->UpdateLevels();
    Click(3);
    QTest::keyClick(pane->GetWidget(), '7');
    RunPasses();
    TakePublishedLevels();
    EXPECT_EQ(pane->UpdateLevels(), 1);
    const QImage picture = Picture();
    EXPECT_GT(CountDark(picture, pane->LevelLineRect(3)), 0) << "70 drawn in black";
}

TEST_F(MimicPaneOnScreenTest, TheTooltipDescribesTheChannelUnderTheMouseAndARightClickOpensItsMenu)
{
    std::vector<DWORD> menus;
    pane->SetChannelMenu([&](DWORD channel, const TPoint &) { menus.push_back(channel); });
    // The pointer starts on a tile past the channels, which has no tooltip.
    QTest::mouseMove(pane->GetWidget(), CentreOf(119));
    struct Case
    {
        const char *name;
        int index;
        bool described;
    };
    const Case cases[] = {
        {"the first channel", 0, true},  {"a channel in the middle", 37, true},
        {"the last channel", 99, true},  {"a tile past the channels", 105, false},
        {"back on a channel", 12, true},
    };
    for (const Case &c : cases)
    {
        ORX::String expected;
        if (c.described)
        {
            ASSERT_EQ(show->GetChannelDescription(static_cast<DWORD>(c.index), &expected), S_OK) << c.name;
        }
        // The pointer moves as the window system moves it; its move arrives in its own time.
        QTest::mouseMove(pane->GetWidget(), CentreOf(c.index));
        EXPECT_TRUE(RunUntil([&] { return pane->GetToolTip().narrow() == expected.narrow(); })) << c.name;
        EXPECT_EQ(pane->GetToolTip().narrow(), expected.narrow()) << c.name;
        EXPECT_EQ(pane->GetToolTip().empty(), !c.described) << c.name;

        // A right click given to the window as the window system gives it, so that it asks for the menu.
        menus.clear();
        QWidget *widget = pane->GetWidget();
        QTest::mouseClick(widget->window()->windowHandle(), Qt::RightButton, {},
                          widget->mapTo(widget->window(), CentreOf(c.index)));
        QApplication::processEvents();
        EXPECT_EQ(menus, std::vector<DWORD>{static_cast<DWORD>(c.index)})
            << c.name << ": the menu of the tile";
    }
}

TEST_F(MimicPaneOnScreenTest, TheNameLineShowsOnlyInTilesTallerThanTheirThreeLines)
{
    pane->SetCellSize(kPaneTileWidth, 200);
    const int line = pane->LevelLineRect(0).Height();
    ASSERT_GT(line, 0);
    struct Case
    {
        const char *name;
        int height;
        bool shown;
    };
    const Case cases[] = {
        {"a tall tile", 200, true},
        {"one pixel over the three lines", 3 * line + 1, true},
        {"exactly the three lines", 3 * line, false},
        {"two lines", 2 * line, false},
    };
    for (const Case &c : cases)
    {
        pane->SetCellSize(kPaneTileWidth, c.height);
        EXPECT_EQ(pane->NameLineShown(), c.shown) << c.name;
        // The level line sits below the name line when there is one, below the number line when not.
        EXPECT_EQ(pane->LevelLineRect(0).top - pane->NumberLineRect(0).bottom, c.shown ? line : 0) << c.name;
    }
}

// A level update repaints the level lines alone; what they then show is what a full repaint shows.
TEST_F(MimicPaneOnScreenTest, ALevelUpdatePaintsTheSamePixelsAsAFullRepaint)
{
    QWidget *widget = pane->GetWidget();
    const QRect onWindow(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    // The pane as the X server shows it, and as a full paint of it now comes out.
    const auto shown = [&] {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        SyncWithWindowSystem();
        return QGuiApplication::primaryScreen()
            ->grabWindow(widget->window()->winId(), onWindow.x(), onWindow.y(), onWindow.width(),
                         onWindow.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto painted = [&] { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    pane->UpdateLevels();
    ASSERT_TRUE(RunUntil([&] { return shown() == painted(); }, 20000)) << "the pane at rest";
    Mimic()->SelectRange(3, 5, kAttributeIntensity, kAttributeIntensity + 1, true);
    ASSERT_TRUE(RunUntil([&] { return shown() == painted(); }, 20000)) << "two tiles selected";
    struct Case
    {
        const char *name;
        std::vector<std::pair<DWORD, BYTE>> levels;
        bool dmx;
        bool bars;
    };
    const Case cases[] = {
        {"levels on plain and selected tiles", {{2, 40}, {3, 128}, {4, 255}, {5, 77}}, false, true},
        {"a level back to 0", {{2, 0}, {3, 129}}, false, true},
        {"in DMX steps", {{4, 200}, {5, 1}}, true, true},
        {"without bars", {{2, 99}, {3, 12}, {30, 250}}, false, false},
    };
    for (const Case &c : cases)
    {
        const bool modeChanged = dmx != c.dmx || pane->IntensityBarsShown() != c.bars;
        if (modeChanged)
        {
            dmx = c.dmx;
            pane->SetIntensityBars(c.bars);
            pane->MarkAllLevelsDirty();
        }
        for (const auto &[channel, level] : c.levels)
            SetLevel(channel, level);
        // A changed mode repaints every level once.
        EXPECT_EQ(pane->UpdateLevels(),
                  modeChanged ? static_cast<int>(kPaneChannels) : static_cast<int>(c.levels.size()))
            << c.name;
        // The screen shows the update's paint in its own time.
        EXPECT_TRUE(RunUntil([&] { return shown() == painted(); }, 20000)) << c.name;
    }
}

TEST_F(MimicPaneOnScreenTest, AfterABorderDragTwoClickedTilesFarApartLeaveEveryTileBetweenDrawnLevelsIncluded)
{
    QWidget *widget = pane->GetWidget();
    // The border right of the first tile dragged 12 pixels right with the X server's pointer: the drag line
    // is drawn outside WM_PAINT, and the tiles grow to 9 a row.
    ASSERT_TRUE(MoveThroughServer(widget, QPoint(kPaneTileWidth, kPaneTileHeight / 2)));
    ASSERT_TRUE(PressButtonThroughServer());
    ASSERT_TRUE(RunUntil([&] { return GetCapture() == pane->GetHandle(); }, 20000));
    ASSERT_TRUE(MoveThroughServer(widget, QPoint(kPaneTileWidth + 12, kPaneTileHeight / 2)));
    ASSERT_TRUE(ReleaseButtonThroughServer());
    ASSERT_TRUE(RunUntil([&] { return pane->GetCellWidth() == kPaneTileWidth + 12; }, 20000));
    ASSERT_EQ(pane->GetColumns(), 9);
    // Channel 11 at 50 %, a lit tile between the two clicked below.
    SetLevel(10, 128);
    pane->UpdateLevels();
    // Tile 1, then tile 30: one paint for the two, over a rectangle that holds the tiles between them.
    ClickThrough(0);
    ClickThrough(29);
    std::vector<DWORD> selected;
    ASSERT_EQ(Mimic()->GetSelectedChannels(&selected), S_OK);
    EXPECT_EQ(selected, std::vector<DWORD>{29});
    // The button pressed on a border further right: while it is held the drag line stands on the pane,
    // which shows the whole of its image with it.
    const int border = 6 * pane->GetCellWidth();
    ASSERT_TRUE(MoveThroughServer(widget, QPoint(border, pane->GetCellHeight() / 2)));
    ASSERT_TRUE(PressButtonThroughServer());
    ASSERT_TRUE(RunUntil([&] { return GetCapture() == pane->GetHandle(); }, 20000));
    const QImage shown = OnScreen();
    ASSERT_TRUE(ReleaseButtonThroughServer());
    ASSERT_TRUE(RunUntil([&] { return GetCapture() != pane->GetHandle(); }, 20000));
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(KESTRANE_ARTIFACT_DIR) + "/mimic-pane-after-border-drag.png"));
    const QColor background(Qt::white);
    for (int index : {1, 2, 9, 10, 19, 27})
        EXPECT_EQ(QColor(shown.pixel(FillPixel(index))), background) << "tile " << index + 1;
    EXPECT_GT(CountInk(shown, pane->LevelLineRect(10), background), 0) << "the level of channel 11";
    EXPECT_EQ(QColor(shown.pixel(FillPixel(29))), kPanePink);
}
