// Fixtures' light items on a show's plan: the columns of tags under the symbol, the record that keeps
// dragged tags through the show file, the levels the intensity tags show as the output changes, the
// square of a type without a symbol, and the show's lighting plan object that patches the channels of
// the selected channel tags.

#include "kscore/plan/model/LightDrawingItem.h"
#include "kscore/document/LightingPlan.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/ChannelLayout.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Light.h"
#include "kscore/plan/ChannelTagMenu.h"
#include "kscore/plan/LightItems.h"
#include "kscore/plan/model/FixtureTags.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/kscore/plan/ByteStreams.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

// Positions come out of sums such as 2.0 + -0.2, which doubles may miss by a last bit; the
// tolerance lets that pass and is far below 0.2, the smallest offset the tests expect.
constexpr double kEps = 1e-9;

// Common ground of the tests: a show made in SetUp, a fixture type and a fixture made on request,
// and the way from a fixture to its light item. The pointers handed out by AddFixture and LightOf
// are borrowed, so a test that needs one to outlive its holder takes a COMPtr of its own.
class LightDrawingItemTest : public ShowTest
{
protected:
    void SetUp() override
    {
        // Both registrations come before NewShow, so they are in place when a test adds a fixture
        // and LightOf expects its drawing item to be a LightDrawingItem.
        RegisterModelTestClasses();
        InstallLightItems();
        show = NewShow();
        // A fatal failure in SetUp makes gtest skip the test's body, which is why the tests use
        // show without checking it again.
        ASSERT_TRUE(show);
    }

    // A type of the compartments, each with an 8-bit intensity.
    static COMPtr<FixtureClass> TypeOf(DWORD compartments)
    {
        COMPtr<FixtureClass> type(new FixtureClass(0, compartments));
        // The slot is set before the type goes into a show. A test that wants another width
        // overwrites it at the same stage, as the 16-bit test does with kImpl16.
        type->Attributes().Slot(kAttributeIntensity)->impl = kImpl8;
        return type;
    }
    // One fixture of the type added to the show from the channel, standing at the point.
    IFixture *AddFixture(FixtureClass *type, DWORD channel, Point at)
    {
        // The check is an EXPECT because a gtest ASSERT returns without a value, which a function
        // returning a pointer cannot do. After a failure the code goes on to whatever the
        // container holds.
        const HRESULT hr = show->AddFixtures(channel, false, 1, type, {{at.x, at.y}}, ORX::String("Spot"), 0);
        EXPECT_EQ(hr, S_OK);
        IContainer *fixtures = show->GetFixtures();
        DWORD count = 0;
        fixtures->GetCount(&count);
        // The fixture just added is looked for at the end of the container, at count - 1. An empty
        // container leaves the pointer null, and the callers test for that.
        COMPtr<IFixture> last;
        if (count)
            fixtures->GetItemAs(count - 1, IFixture::iid, last.putVoid());
        // The local reference ends with the return, so the pointer stays valid only while
        // something else, such as the show or its undo history, still holds the fixture.
        return last.get();
    }
    static LightDrawingItem *LightOf(IFixture *fixture)
    {
        // A null fixture and a drawing item of another class both come out as null, so one ASSERT
        // in the caller covers both.
        return fixture ? dynamic_cast<LightDrawingItem *>(AsDrawingItem(fixture->GetDrawingItem())) : nullptr;
    }
    // Runs the lighting engine by hand: the clock moves 10,000 units ahead before each pass, so no
    // two passes see the same time. 150 passes cover 1,500,000 units without any real waiting.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.Advance(10'000);
            show->GetLightingEngine()->Pass().RunPass();
        }
    }

    KestraneDocument *show = nullptr;
    TempDir folder{"lightitems"};
};

TEST_F(LightDrawingItemTest, EachCompartmentHasAColumnOfFourTagsCentredUnderTheSymbolOnLayerThree)
{
    struct Case
    {
        DWORD compartments;
        // The x of each column relative to the symbol. Columns stand 0.4 apart around 0, so column
        // k of n is at (k - (n - 1) / 2) * 0.4: for n = 3 that gives -0.4, 0 and 0.4, and for n =
        // 2 it gives -0.2 and 0.2.
        std::vector<double> columns;
    };
    const Case cases[] = {
        {1, {0.0}},
        {2, {-0.2, 0.2}},
        {3, {-0.4, 0.0, 0.4}},
    };
    // Runs on across the cases because all the fixtures go into the same show: they start at
    // channels 0, 1 and 3, one channel for each compartment, so none overlaps the one before.
    DWORD channel = 0;
    for (const Case &c : cases)
    {
        const std::string name = std::to_string(c.compartments) + " compartments";
        COMPtr<FixtureClass> type = TypeOf(c.compartments);
        LightDrawingItem *light = LightOf(AddFixture(type.get(), channel, {2.0, 1.0}));
        channel += c.compartments;
        ASSERT_TRUE(light) << name;
        EXPECT_EQ(light->Layer(), LightDrawingItem::kLayer) << name;
        EXPECT_TRUE(show->Drawing()->ContainsItem(light)) << name;
        ASSERT_EQ(light->AttachedCount(), 4 * c.compartments) << name;
        struct Row
        {
            // A reference, since a type_info cannot be copied; the objects typeid refers to last
            // until the program ends.
            const std::type_info &kind;
            // Tells the two FixtureTag rows apart, which have the same C++ type: 3 is the one
            // above the symbol, 2 the one below.
            WORD itemClass;
            double y;
        };
        // The rows follow the order in the attached list, not the order on the plan, where the
        // intensity tag at 0.6 is topmost and the channel tag at -0.6 lowest. The other tests rely
        // on this order when they pick index 0 for a channel tag and 1 for an intensity tag.
        const Row rows[] = {{typeid(ChannelTag), 1, -0.6},
                            {typeid(IntensityTag), 0, 0.6},
                            {typeid(FixtureTag), 3, 0.4},
                            {typeid(FixtureTag), 2, -0.4}};
        for (std::size_t column = 0; column < c.columns.size(); ++column)
            for (std::size_t row = 0; row < std::size(rows); ++row)
            {
                const std::string at =
                    name + ", column " + std::to_string(column) + " row " + std::to_string(row);
                // The list runs column by column, four tags to each: column 2, row 1 is index 9.
                // It is bound as a reference because typeid gives the object's real class through
                // a reference, but just the pointer type for a pointer.
                DrawingItem &tag = *light->Attached()[column * 4 + row].get();
                EXPECT_EQ(typeid(tag), rows[row].kind) << at;
                EXPECT_EQ(tag.ItemClass(), rows[row].itemClass) << at;
                EXPECT_EQ(tag.Layer(), LightDrawingItem::kLayer) << at;
                EXPECT_NEAR(tag.GetFirstPoint().x, c.columns[column], kEps) << at;
                EXPECT_NEAR(tag.GetFirstPoint().y, rows[row].y, kEps) << at;
                // Absolute: relative to the light item's position.
                EXPECT_NEAR(tag.Position().x, 2.0 + c.columns[column], kEps) << at;
                EXPECT_NEAR(tag.Position().y, 1.0 + rows[row].y, kEps) << at;
            }
        // A light item stays on its layer whatever layer the plan makes active.
        light->MoveToLayer(0);
        EXPECT_EQ(light->Layer(), LightDrawingItem::kLayer) << name;
    }
}

// Saves a show with some tags moved, opens the file as a second show and compares the positions of
// all the tags, moved or not, between the two light items.
TEST_F(LightDrawingItemTest, DraggedTagsAndTheDirectionComeBackFromTheShowFile)
{
    // Three compartments give twelve tags, so the dragged indices 0, 5 and 11 are the first tag of
    // the first column, the intensity tag of the second (1 * 4 + 1) and the last tag of the third
    // (2 * 4 + 3). The target (0, 0) checks that a tag at the origin counts as a position like any
    // other.
    COMPtr<FixtureClass> type = TypeOf(3);
    LightDrawingItem *light = LightOf(AddFixture(type.get(), 4, {1.0, 2.0}));
    ASSERT_TRUE(light);
    const std::vector<std::pair<std::size_t, Point>> dragged = {
        {0, {5.0, 6.0}}, {5, {-2.0, 3.5}}, {11, {0, 0}}};
    for (const auto &[tag, to] : dragged)
        light->Attached()[tag]->MoveTo(to);
    light->SetDirection({0.0, 1.0});
    // Read back from the item instead of taken from the dragged list, so the nine tags left where
    // they were built are compared as well.
    std::vector<Point> before;
    for (const COMPtr<DrawingItem> &tag : light->Attached())
        before.push_back(tag->Position());

    const std::string path = folder.file("tags.ksshow");
    ASSERT_EQ(show->SaveAs(ORX::String(path.c_str()), KestraneDocument::kShowFileType, 0, 0), S_OK);
    HRESULT opened = S_OK;
    KestraneDocument *read = OpenShow(path, &opened);
    ASSERT_TRUE(read) << std::hex << opened;
    COMPtr<IFixture> fixture;
    ASSERT_EQ(read->GetFixtures()->GetItemAs(0, IFixture::iid, fixture.putVoid()), S_OK);
    LightDrawingItem *back = LightOf(fixture.get());
    ASSERT_TRUE(back);
    EXPECT_TRUE(read->Drawing()->ContainsItem(back));
    // Stored positions can be given out only when there are tags to move. An empty list shows that
    // none is still waiting after the show has been opened.
    EXPECT_TRUE(back->PendingTagPositions().empty());
    EXPECT_NEAR(back->Position().x, 1.0, kEps);
    EXPECT_NEAR(back->Position().y, 2.0, kEps);
    EXPECT_NEAR(back->GetDirection().y, 1.0, kEps);
    // Fatal on a mismatch, because the loop below indexes the reopened item's tags by the count of
    // the saved ones.
    ASSERT_EQ(back->AttachedCount(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_NEAR(back->Attached()[i]->Position().x, before[i].x, kEps) << "tag " << i;
        EXPECT_NEAR(back->Attached()[i]->Position().y, before[i].y, kEps) << "tag " << i;
    }
}

// A light item record of the version with count stored tag positions, each at (10 + i, 20).
ByteVector LightRecord(DWORD version, DWORD count)
{
    // Builds the record by hand so that older versions, a newer one and false counts can be fed to
    // Load. The order of the writes is the format: version, two offset doubles, the plain drawing
    // item's own record, then the parts that later versions added at the end.
    ByteOutStream out;
    const double offset[2] = {0, 0};
    out.WriteUInt32(version);
    out.WriteBytes(offset, sizeof offset);
    // An item without a fixture writes the middle part. Its position (1, 1) goes into that record,
    // and tags without a stored position are later expected around it.
    COMPtr<LightDrawingItem> plain(new LightDrawingItem);
    plain->MoveTo(Point{1.0, 1.0});
    plain->SaveRecord(&out);
    // Each version keeps the parts of the earlier ones, hence >= in both tests: a version 3 record
    // has the direction too, and version 4 is written like version 3 with just a higher number in
    // front.
    if (version >= 2)
    {
        const double direction[2] = {0.0, -1.0};
        out.WriteBytes(direction, sizeof direction);
    }
    if (version >= 3)
    {
        out.WriteUInt16(1);
        // The count is written as given, and as many positions follow. With count 2 the version 3
        // part takes 2 + 4 + 2 * 16 = 38 bytes.
        out.WriteUInt32(count);
        for (DWORD i = 0; i < count; ++i)
        {
            const double p[2] = {10.0 + i, 20.0};
            out.WriteBytes(p, sizeof p);
        }
    }
    return out.bytes;
}

TEST_F(LightDrawingItemTest, StoredTagPositionsMoveAsManyTagsAsTheRecordHolds)
{
    struct Case
    {
        const char *name;
        DWORD version;
        DWORD stored;
        HRESULT read;
        std::size_t moved;
        double directionY;
    };
    // The number of tags moved is the smaller of the stored count and the item's four: 2 stored
    // move 2, and 9 stored move 4 with the rest ignored. A count above kMaxStoredTags is refused
    // outright. A record without a direction leaves its y at 0.
    const Case cases[] = {
        {"version 1: no direction, no positions", 1, 0, S_OK, 0, 0.0},
        {"version 2: a direction, no positions", 2, 0, S_OK, 0, -1.0},
        {"version 3 with fewer positions than tags", 3, 2, S_OK, 2, -1.0},
        {"version 3 with every tag", 3, 4, S_OK, 4, -1.0},
        {"version 3 with more positions than tags", 3, 9, S_OK, 4, -1.0},
        {"version 4 is newer than this program", 4, 0, E_FAIL, 0, 0.0},
        {"more positions than any fixture carries", 3, LightDrawingItem::kMaxStoredTags + 1, E_FAIL, 0, 0.0},
    };
    COMPtr<FixtureClass> type = TypeOf(1);
    DWORD channel = 0;
    for (const Case &c : cases)
    {
        // Each case gets a fixture on a channel of its own. The item loaded below is a second one
        // beside the item the fixture was given when it was added.
        IFixture *fixture = AddFixture(type.get(), channel++, {0, 0});
        ASSERT_TRUE(fixture) << c.name;
        COMPtr<ByteInStream> in(new ByteInStream(LightRecord(c.version, c.stored)));
        COMPtr<LightDrawingItem> item(new LightDrawingItem);
        const HRESULT hr = item->Load(in.get());
        EXPECT_EQ(SUCCEEDED(hr), SUCCEEDED(c.read)) << c.name;
        // A refused record ends the case here, so the moved and directionY values of the two
        // failing cases are not looked at.
        if (FAILED(hr))
            continue;
        // Loading comes first and the fixture second: the tags belong to the fixture's
        // compartments, so the positions that Load read can be checked on them only after this
        // call.
        item->SetFixture(fixture, static_cast<IKestraneDocument *>(show));
        ASSERT_EQ(item->AttachedCount(), 4u) << c.name;
        EXPECT_NEAR(item->GetDirection().y, c.directionY, kEps) << c.name;
        const double builtY[] = {-0.6, 0.6, 0.4, -0.4};
        for (std::size_t i = 0; i < 4; ++i)
        {
            const Point at = item->Attached()[i]->Position();
            // With 2 positions stored, tags 0 and 1 stand at (10, 20) and (11, 20), while tags 2
            // and 3 keep their built places around the item at (1, 1): (1, 1.4) and (1, 0.6).
            const Point expected =
                i < c.moved ? Point{10.0 + static_cast<double>(i), 20.0} : Point{1.0, 1.0 + builtY[i]};
            EXPECT_NEAR(at.x, expected.x, kEps) << c.name << ", tag " << i;
            EXPECT_NEAR(at.y, expected.y, kEps) << c.name << ", tag " << i;
        }
        // The item lets go of the fixture before it is released at the end of the case; the
        // fixture itself stays in the show with its own item.
        item->SetOwner(nullptr);
    }
}

TEST_F(LightDrawingItemTest, TheIntensityTagShowsTheLiveLevelAndACopyKeepsItsMoment)
{
    COMPtr<FixtureClass> type = TypeOf(1);
    LightDrawingItem *light = LightOf(AddFixture(type.get(), 7, {0, 0}));
    ASSERT_TRUE(light);
    auto *tag = dynamic_cast<IntensityTag *>(light->Attached()[1].get());
    ASSERT_TRUE(tag);
    IChannelMimic *mimic = show->GetChannelMimic();
    // The engine runs before the tag is first asked about, so there is output for the tag to refer
    // to.
    Passes(2);
    EXPECT_FALSE(IsIntensityTagSelected(*tag));
    // Each pair is a start and the value one past it: channel 7 alone, and the intensity attribute
    // alone.
    mimic->SelectRange(7, 8, kAttributeIntensity, kAttributeIntensity + 1, true);
    EXPECT_TRUE(IsIntensityTagSelected(*tag));
    struct Case
    {
        DWORD level;
        const char *text;
    };
    // The text is the level as a percentage of 255: 128 gives 50.2, shown as "50", and 26 gives
    // 10.2, shown as "10". Full reads "FL" instead of "100".
    const Case cases[] = {{255, "FL"}, {128, "50"}, {0, "0"}, {26, "10"}};
    COMPtr<DrawingItem> copy;
    for (const Case &c : cases)
    {
        mimic->RemDim(7, static_cast<BYTE>(c.level), false);
        // The tag shows the output, not the request, so the passes run before it is read to let
        // the output reach the new level.
        Passes(150);
        // A tag without a level yields no value. 0xFFFF stands in for it because no byte level can
        // equal it, so a missing level cannot pass for a level of 0.
        EXPECT_EQ(IntensityTagLevel(*tag).value_or(0xFFFF), c.level) << c.text;
        EXPECT_EQ(IntensityTagText(*tag).narrow(), c.text) << c.level;
        // The copy is taken in the middle of the cases on purpose: the level then goes on to 0 and
        // 26, and the copy must still read "50" after the loop.
        if (c.level == 128)
            copy = tag->Clone();
    }
    ASSERT_TRUE(copy);
    EXPECT_EQ(IntensityTagText(*dynamic_cast<IntensityTag *>(copy.get())).narrow(), "50");
    mimic->UnselectAll();
    EXPECT_FALSE(IsIntensityTagSelected(*tag));
}

TEST_F(LightDrawingItemTest, AWideIntensityIsShownByItsMostSignificantByte)
{
    COMPtr<FixtureClass> type = TypeOf(1);
    // Widened before the fixture is added, so the show lays out the channel with two intensity
    // bytes from the start.
    type->Attributes().Slot(kAttributeIntensity)->impl = kImpl16;
    LightDrawingItem *light = LightOf(AddFixture(type.get(), 2, {0, 0}));
    ASSERT_TRUE(light);
    auto *tag = dynamic_cast<IntensityTag *>(light->Attached()[1].get());
    ASSERT_TRUE(tag);
    Passes(2);
    const ChannelsDefnStruct &entry = show->GetChannelMap()->GetChannelEntries()[2];
    // The offset is used as an index into the levels below, so a channel without an intensity must
    // stop the test here.
    ASSERT_NE(entry.intensityOffset, kNoIndex);
    // Levels whose two bytes differ: the low byte first, as the block stores them.
    struct Case
    {
        BYTE low;
        BYTE high;
        const char *text;
    };
    // Each pair would read differently by its low byte: 0xFF, 0x00 would show "FL" instead of "0",
    // and 0x12, 0xFF would show 7 percent instead of "FL".
    const Case cases[] = {{0x00, 0x80, "50"}, {0xFF, 0x00, "0"}, {0x12, 0xFF, "FL"}};
    for (const Case &c : cases)
    {
        // A copy holds levels handed to it, so the bytes can be set exactly, without the engine,
        // and the live tag stays as it was.
        COMPtr<DrawingItem> copy = tag->Clone();
        auto *held = dynamic_cast<IntensityTag *>(copy.get());
        std::vector<BYTE> levels(kSceneValueBytes, 0);
        levels[entry.intensityOffset] = c.low;
        levels[entry.intensityOffset + 1] = c.high;
        held->TakeSnapshot(levels);
        EXPECT_EQ(IntensityTagLevel(*held).value_or(0xFFFF), c.high) << c.text;
        EXPECT_EQ(IntensityTagText(*held).narrow(), c.text);
    }
}

TEST_F(LightDrawingItemTest, ATypeWithoutASymbolIsASquareOfFortyCentimetresAndAHiddenFixtureIsNotShown)
{
    COMPtr<FixtureClass> type = TypeOf(1);
    IFixture *fixture = AddFixture(type.get(), 0, {3.0, 4.0});
    LightDrawingItem *light = LightOf(fixture);
    ASSERT_TRUE(light);
    ASSERT_TRUE(light->HasEmptySymbol());
    const WorldRect extent = light->GetSymbolExtent();
    // The rectangle's order is left, top, right, bottom with y growing upwards, so the top, 0.2,
    // is above the bottom, -0.2. Moved to the fixture at (3, 4), the left edge is 2.8 and the top
    // 4.2.
    EXPECT_EQ(extent, (WorldRect{-0.2, 0.2, 0.2, -0.2}));
    const WorldRect bounds = light->GetBounds();
    EXPECT_NEAR(bounds.left, 2.8, kEps);
    EXPECT_NEAR(bounds.top, 4.2, kEps);
    EXPECT_TRUE(light->IsVisible());
    fixture->SetShownOnPlan(false);
    EXPECT_FALSE(light->IsVisible());
    // Shown again before the item itself is hidden, so the last check depends on the item's own
    // flag alone: either flag is enough to hide the light.
    fixture->SetShownOnPlan(true);
    light->SetHidden(true);
    EXPECT_FALSE(light->IsVisible());
}

TEST_F(LightDrawingItemTest, ThePlanPatchesTheCompartmentsOfTheSelectedChannelTagsInListOrder)
{
    ILightingPlan *plan = show->GetLightingPlan();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->GetDrawing(), static_cast<IDrawing *>(show->Drawing()));
    COMPtr<FixtureClass> type = TypeOf(1);
    LightDrawingItem *first = LightOf(AddFixture(type.get(), 0, {0, 0}));
    LightDrawingItem *second = LightOf(AddFixture(type.get(), 1, {2, 0}));
    ASSERT_TRUE(first && second);
    IFixtureComp *firstLight = dynamic_cast<ChannelTag *>(first->Attached()[0].get())->Compartment();
    IFixtureComp *secondLight = dynamic_cast<ChannelTag *>(second->Attached()[0].get())->Compartment();

    struct Case
    {
        const char *name;
        std::vector<DrawingItem *> selected;
        std::vector<IFixtureComp *> compartments;
    };
    // The light symbol and the two kinds of FixtureTag add nothing to the result; just the
    // ChannelTag objects bring their compartments.
    const Case cases[] = {
        {"a light symbol alone", {first}, {}},
        {"two channel tags with the gel and name tags beside them",
         {first->Attached()[0].get(), first->Attached()[2].get(), second->Attached()[0].get(),
          second->Attached()[3].get()},
         {firstLight, secondLight}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases)
    {
        show->Drawing()->DeselectAll();
        for (DrawingItem *item : c.selected)
            item->SetSelected(true);
        // A selection without channel tags gives an empty container, not a null one, as the first
        // and last cases check.
        COMPtr<IContainer> channels = LightingPlan::ChannelsOf(show->Drawing()->GetSelection());
        ASSERT_TRUE(channels) << c.name;
        DWORD count = 0;
        channels->GetCount(&count);
        ASSERT_EQ(count, c.compartments.size()) << c.name;
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixtureComp> at;
            channels->GetItemAs(i, IFixtureComp::iid, at.putVoid());
            EXPECT_EQ(at.get(), c.compartments[i]) << c.name << ", " << i;
        }
    }

    // Patching the two selected channels puts the second compartment on the first's channel; un-patching
    // gives it a channel of its own again.
    show->Drawing()->DeselectAll();
    first->Attached()[0]->SetSelected(true);
    second->Attached()[0]->SetSelected(true);
    auto channelOf = [](IFixtureComp *light) {
        // Starts as kNoIndex, so a call that sets nothing cannot be mistaken for channel 0.
        DWORD channel = kNoIndex;
        light->GetChannelNumber(&channel);
        return channel;
    };
    ASSERT_EQ(plan->PatchSelected(), S_OK);
    EXPECT_EQ(channelOf(secondLight), channelOf(firstLight));
    ASSERT_EQ(plan->UnpatchSelected(), S_OK);
    // The test asks just that the channels differ again; which number the second light gets is
    // left open.
    EXPECT_NE(channelOf(secondLight), channelOf(firstLight));
}

// The plan's "Patch Channels" on the tags of lights of two types is refused as the show refuses it: the
// user is told, no light changes channel and the history keeps no step; the tags of two lights of one type
// beside them still share a channel.
TEST_F(LightDrawingItemTest, ThePlanRefusesToPatchTheChannelsOfLightsOfTwoTypes)
{
    ILightingPlan *plan = show->GetLightingPlan();
    ASSERT_TRUE(plan);
    std::vector<std::string> told;
    // Catches the notices that would otherwise go to the user, so that their exact text and their
    // number can be compared.
    showClass->windowOpeners.notice = [&told](HWND, const ORX::String &text) {
        told.push_back(text.narrow());
    };
    COMPtr<FixtureClass> spot = TypeOf(1);
    COMPtr<FixtureClass> wash = TypeOf(1);
    wash->Attributes().Slot(kAttributeRed)->impl = kImpl8;
    // The offsets are assigned again after the red slot is set, so that they cover both
    // attributes. That extra attribute is what makes the wash differ from the spot.
    wash->Attributes().AssignByteOffsets();
    spot->Name().SetText(ORX::String("Spot"), DWORD{0});
    wash->Name().SetText(ORX::String("Wash"), DWORD{0});
    LightDrawingItem *lights[] = {LightOf(AddFixture(spot.get(), 0, {0, 0})),
                                  LightOf(AddFixture(wash.get(), 1, {2, 0})),
                                  LightOf(AddFixture(wash.get(), 2, {4, 0}))};
    IFixtureComp *compartments[3] = {};
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_TRUE(lights[k]);
        compartments[k] = dynamic_cast<ChannelTag *>(lights[k]->Attached()[0].get())->Compartment();
    }
    const auto channels = [&] {
        std::vector<DWORD> of;
        for (IFixtureComp *light : compartments)
        {
            DWORD channel = kNoIndex;
            light->GetChannelNumber(&channel);
            of.push_back(channel);
        }
        return of;
    };
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    // Adding the three fixtures leaves steps of its own in the history. With those cleared,
    // CanUndo answers for the patching alone.
    history->Clear();
    const auto choose = [&](std::vector<int> tags) {
        show->Drawing()->DeselectAll();
        for (int k : tags)
            lights[k]->Attached()[0]->SetSelected(true);
    };

    // The tags are taken in the plan's order: the Spot leads.
    choose({1, 0});
    // S_FALSE is a success code, so SUCCEEDED would not tell the refusal from a patch that was
    // done; the value itself has to be compared.
    EXPECT_EQ(plan->PatchSelected(), S_FALSE);
    EXPECT_EQ(told,
              (std::vector<std::string>{"These lights cannot share a channel: a channel controls lights of "
                                        "one fixture type only, and not every light chosen is a \"Spot\" "
                                        "like the first."}));
    EXPECT_EQ(channels(), (std::vector<DWORD>{0, 1, 2}));
    EXPECT_EQ(history->CanUndo(), S_FALSE);

    told.clear();
    choose({1, 2});
    EXPECT_EQ(plan->PatchSelected(), S_OK);
    EXPECT_EQ(told, std::vector<std::string>{});
    // The third light has moved from channel 2 to the second light's channel 1, the leader's, and
    // the spot keeps channel 0.
    EXPECT_EQ(channels(), (std::vector<DWORD>{0, 1, 1}));
    EXPECT_EQ(history->CanUndo(), S_OK);
}

// The references an object holds now (one taken and given back to read it).
ULONG References(IUnknown *object)
{
    // Release returns the count left after it, which is the count before the AddRef. The caller's
    // own reference is included, so 1 means that nobody else holds the object.
    object->AddRef();
    return object->Release();
}

// Each way out is followed by a cleared undo history, and then the reference count of one
// compartment must fall to the test's own. A count above 1 means that something still holds it,
// for example a tag, the item or the fixture.
TEST_F(LightDrawingItemTest, AFixtureThatLeavesTheShowInAnyWayFreesItsItemTagsAndCompartments)
{
    struct Case
    {
        const char *name;
        // Takes the fixture out of the show for good.
        std::function<void(KestraneDocument &show, IFixture *fixture)> leave;
    };
    const Case cases[] = {
        {"removed from the fixtures and the undo history cleared",
         [](KestraneDocument &show, IFixture *fixture) { EXPECT_EQ(show.RemoveFixtures({fixture}), S_OK); }},
        {"its symbol deleted on the plan and the undo history cleared",
         [](KestraneDocument &show, IFixture *fixture) {
             COMPtr<IContainer> items;
             CreateContainer(items.put());
             items->Append(fixture->GetDrawingItem());
             EXPECT_EQ(show.DeleteDrawingItems(items.get()), S_OK);
         }},
        {"its adding undone and the undo history cleared",
         [](KestraneDocument &show, IFixture *) {
             COMPtr<IUndoHistory> history;
             ASSERT_EQ(show.GetUndoHistory(history.put()), S_OK);
             EXPECT_EQ(history->Undo(), S_OK);
         }},
        {"the show closed", [](KestraneDocument &, IFixture *) {}},
    };
    for (const Case &c : cases)
    {
        // Each case has a show of its own, since one of them ends by closing it.
        KestraneDocument *other = NewShow();
        ASSERT_TRUE(other) << c.name;
        COMPtr<FixtureClass> type = TypeOf(2);
        ASSERT_EQ(other->AddFixtures(0, false, 1, type.get(), {{1.0, 1.0}}, ORX::String("Spot"), 0), S_OK);
        COMPtr<IFixture> fixture;
        ASSERT_EQ(other->GetFixtures()->GetItemAs(0, IFixture::iid, fixture.putVoid()), S_OK) << c.name;
        ASSERT_TRUE(LightOf(fixture.get())) << c.name;
        COMPtr<IFixtureComp> compartment;
        ASSERT_EQ(fixture->GetCompartment(1, compartment.put()), S_OK) << c.name;
        // The test holds one reference, so more than 2 means at least two other holders before the
        // fixture leaves.
        EXPECT_GT(References(compartment.get()), 2u) << c.name << ": the fixture and its tags hold it";

        c.leave(*other, fixture.get());
        // The test's own reference to the fixture goes first; otherwise it would keep the fixture,
        // and through it the compartment, alive.
        fixture.reset();
        COMPtr<IUndoHistory> history;
        ASSERT_EQ(other->GetUndoHistory(history.put()), S_OK);
        // An undo step keeps what it can bring back, so a removed fixture is freed only when the
        // history forgets the step.
        history->Clear();
        history.reset();
        // Closed here and not in the leave function, because the history is taken from the show
        // after leave has run. The other cases close their show after the checks, which proves
        // that the fixture goes while the show is still open.
        if (std::string(c.name) == "the show closed")
            CloseShow(other);
        // Only this test holds the compartment now: its fixture, the item and the item's tags are gone.
        EXPECT_EQ(References(compartment.get()), 1u) << c.name;
        COMPtr<IFixture> owner;
        compartment->GetFixture(owner.put());
        EXPECT_FALSE(owner) << c.name;
        if (std::string(c.name) != "the show closed")
            CloseShow(other);
    }
}

TEST_F(LightDrawingItemTest, AFixtureLettingGoOfItsItemLeavesTheItemWithoutItAndItsTagsWhole)
{
    COMPtr<FixtureClass> type = TypeOf(2);
    IFixture *fixture = AddFixture(type.get(), 0, {0, 0});
    ASSERT_TRUE(fixture);
    COMPtr<IFixtureComp> second;
    ASSERT_EQ(fixture->GetCompartment(1, second.put()), S_OK);
    static_cast<Light *>(second.get())->ChannelName().SetText("Stage left", true);
    // Counted, so that the item outlives the fixture's letting go of it; the raw pointer from
    // LightOf would not ensure that.
    COMPtr<LightDrawingItem> item(LightOf(fixture));
    ASSERT_TRUE(item);
    ASSERT_EQ(item->AttachedCount(), 8u);
    // The undo history forgets the fixture's adding, which holds the fixture and its item.
    COMPtr<IUndoHistory> history;
    ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
    history->Clear();

    // As the show's close lets go of every fixture's references.
    ASSERT_EQ(QueryAs<IObjectLifeTime>(fixture)->ReleaseReferences(), S_OK);
    EXPECT_EQ(item->OwnerPtr(), nullptr) << "the fixture's item forgets the fixture it kept uncounted";
    EXPECT_EQ(item->Fixture(), nullptr);
    // Each tag keeps the compartment whose adjuster it shows: the name tag of the second column still reads
    // it, and the tags end without reaching a compartment that has gone.
    auto *name = dynamic_cast<FixtureTag *>(item->Attached()[7].get());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Compartment(), second.get());
    EXPECT_EQ(name->Text().narrow(), "Stage left");
    second.reset();
    COMPtr<IFixtureComp> kept(name->Compartment());
    // The item leaves the plan, and nothing else holds it: the four tags of the compartment's column let
    // go of it with the item.
    ASSERT_TRUE(show->Drawing()->RemoveItem(item.get(), false));
    const ULONG withTags = References(kept.get());
    item.reset();
    // Compared with the count just before instead of a fixed number, since other holders may
    // remain. Exactly four references go, one for each tag in the second column.
    EXPECT_EQ(References(kept.get()), withTags - 4);
}

TEST_F(LightDrawingItemTest, TheLightItemsClassIdIsTheCoresThirdAndTagsHaveNone)
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    ClassId id = 1;
    COMPtr<LightDrawingItem> light(new LightDrawingItem);
    ASSERT_EQ(light->GetClassId(&id), S_OK);
    // The category fills the upper 16 bits and the class number the lower ones: a category of 2
    // would give 0x00020003.
    EXPECT_EQ(id, (static_cast<ClassId>(category) << 16) | 3);
    COMPtr<IntensityTag> tag(new IntensityTag({0, 0}, nullptr, nullptr));
    ASSERT_EQ(tag->GetClassId(&id), S_OK);
    // The variable still holds the light's id, which is not 0, so a 0 here was written by the
    // tag's GetClassId.
    EXPECT_EQ(id, 0u);
}

} // namespace

namespace {

class ChannelTagMenuTest : public LightDrawingItemTest
{
protected:
    void SetUp() override
    {
        LightDrawingItemTest::SetUp();
        // Stands in for the text prompt: it records each request and gives the next prepared
        // answer. With no answers left it cancels, which ends a menu command that would otherwise
        // go on asking.
        showClass->windowOpeners.textPrompt = [this](HWND, const ORX::String &caption,
                                                     const ORX::String &prompt, ORX::String &text,
                                                     DWORD width, DWORD) {
            prompts.push_back(caption.narrow() + "|" + prompt.narrow() + "|" + std::to_string(width));
            if (answers.empty())
                return IDCANCEL;
            text = ORX::String(answers.front().c_str());
            answers.erase(answers.begin());
            return IDOK;
        };
    }
    std::vector<std::string> answers;
    std::vector<std::string> prompts;
};

TEST_F(ChannelTagMenuTest, AMoveAsksAgainUntilTheNumberIsAFreeChannelOneTo513)
{
    COMPtr<FixtureClass> type = TypeOf(1);
    LightDrawingItem *light = LightOf(AddFixture(type.get(), 9, {0, 0}));
    AddFixture(type.get(), 29, {1, 0});
    ASSERT_TRUE(light);
    auto *tag = dynamic_cast<ChannelTag *>(light->Attached()[0].get());
    ASSERT_TRUE(tag);
    struct Case
    {
        const char *typed;
        const char *message;
        DWORD channelAfter;
    };
    // Typed numbers count from 1 and channels from 0: "30" is channel 29, held by the second
    // light, and "12" becomes channel 11. The one successful move comes last because the cases
    // before it expect the light still on channel 9.
    const Case cases[] = {
        {"", "Channel number out of range", 9},
        {"0", "Channel number out of range", 9},
        {"514", "Channel number out of range", 9},
        {"abc", "Invalid channel number", 9},
        {"-5", "Invalid channel number", 9},
        {"30", "Channel number is already in use", 9},
        // A free number past the channels the show can hold: taken, and the show refuses the move.
        {"513", nullptr, 9},
        {"12", nullptr, 11},
    };
    for (const Case &c : cases)
    {
        answers = {c.typed};
        prompts.clear();
        ScriptedModalResponder responder;
        responder.ChooseMenuItem(ChannelTagMenuId::MoveChannel);
        // An answer is prepared just when a message is expected, so a message box in another case
        // turns up among the surprises.
        if (c.message)
            responder.AnswerMessageBox(IDOK);
        {
            ScopedModalResponder scoped(responder);
            EXPECT_TRUE(ShowChannelTagMenu(*tag, nullptr, {100, 100}, show->Drawing())) << c.typed;
        }
        EXPECT_TRUE(responder.Surprises().empty()) << c.typed;
        ASSERT_EQ(responder.MessageBoxes().size(), c.message ? 1u : 0u) << c.typed;
        if (c.message)
        {
            EXPECT_EQ(responder.MessageBoxes()[0].text.narrow(), c.message) << c.typed;
            EXPECT_EQ(responder.MessageBoxes()[0].caption.narrow(), "Kestrane") << c.typed;
            // Asked again, and cancelled.
            EXPECT_EQ(prompts.size(), 2u) << c.typed;
        }
        ASSERT_FALSE(prompts.empty()) << c.typed;
        EXPECT_EQ(prompts[0], "Kestrane|Enter new channel number (unused):|10") << c.typed;
        DWORD channel = kNoIndex;
        tag->Compartment()->GetChannelNumber(&channel);
        EXPECT_EQ(channel, c.channelAfter) << c.typed;
        // The tag prints the channel counted from 1, so it reads "10" until the last case and "12"
        // after it.
        EXPECT_EQ(tag->Text().narrow(), std::to_string(c.channelAfter + 1)) << c.typed;
    }
}

TEST_F(ChannelTagMenuTest, TheMenuRenamesTheChannelAndOffersItsEntriesInOrder)
{
    COMPtr<FixtureClass> type = TypeOf(1);
    LightDrawingItem *light = LightOf(AddFixture(type.get(), 3, {0, 0}));
    ASSERT_TRUE(light);
    auto *tag = dynamic_cast<ChannelTag *>(light->Attached()[0].get());
    answers = {"Downstage wash"};
    ScriptedModalResponder responder;
    responder.ChooseMenuItem(ChannelTagMenuId::RenameChannel);
    {
        ScopedModalResponder scoped(responder);
        ShowChannelTagMenu(*tag, nullptr, {10, 10}, show->Drawing());
    }
    ASSERT_EQ(responder.PopupMenus().size(), 1u);
    const TPopupMenu &menu = responder.PopupMenus()[0];
    // The entries of id 0 without a text are the separators. The ids do not follow the menu's
    // order, since 3 comes last, so a command has to be chosen by its id and not by its place.
    const std::vector<std::pair<UINT, std::string>> entries = {
        {1, "Move/change Channel"},
        {2, "Rename Channel"},
        {0, ""},
        {4, "Patch Channels"},
        {5, "Unpatch Channel"},
        {0, ""},
        {3, "Rem. Dim"},
    };
    ASSERT_EQ(menu.GetItems().size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(menu.GetItems()[i].id, entries[i].first) << i;
        EXPECT_EQ(menu.GetItems()[i].text.narrow(), entries[i].second) << i;
    }
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Kestrane|Enter new channel name:|32");
    // The map counts channels from 0, so this is the channel the light was added on.
    IChannel *channel = show->GetChannelMap()->GetChannel(3);
    ASSERT_TRUE(channel);
    ORX::String name;
    channel->GetName(&name);
    EXPECT_EQ(name.narrow(), "Downstage wash");
}

} // namespace
