/*
 * Checks an adjuster that shows and edits one attribute value of 8, 16 or 32 bits held in a block
 * of bytes it does not own. The fixture class supplies that block and a recorder of change
 * messages, and the tables run each operation on a new adjuster and then look at the stored value.
 * An inverted adjuster shows the complement, so shown and stored values are kept apart throughout.
 * Direct setters write and notify at once, while actions carry the new value until they are
 * executed and can be undone. The last tests cover reports to a site and references that have no
 * value behind them.
 */
#include "kscore/model/KSAttributeAdjuster.h"

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/model/AttributeTypes.h"
#include "tests/common/EventIdRecorder.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// The adjuster sends this id and the recorder listens for it, so both have to be given the same
// one.
constexpr DWORD kMessage = 0x1EE8800 + 14;

// One attribute value of each width, as a scene block holds it, and an observer of the adjuster.
class KSAttributeAdjusterTest : public ModelTest
{
protected:
    // Every value lies in the one shared buffer, which is cleared first. A second call therefore
    // overwrites the value that an earlier adjuster refers to, so a test works with one value at a
    // time.
    AttributeValueRef Value(DWORD width, DWORD raw)
    {
        std::memset(bytes, 0, sizeof bytes);
        AttributeValueRef value(width, bytes);
        value.SetRaw(raw);
        return value;
    }

    // Records the adjuster's change message from now on.
    EventIdRecorder &Watch(KSAttributeAdjuster &adjuster)
    {
        // A new recorder for each call, so a table row does not see events of the row before it.
        // Changes made before this call are not recorded.
        recorder = COMPtr<EventIdRecorder>(new EventIdRecorder);
        recorder->Watch(&adjuster, kMessage);
        return *recorder.get();
    }

    // Four bytes, aligned for the widest value of 32 bits.
    alignas(4) BYTE bytes[4] = {};
    COMPtr<EventIdRecorder> recorder;
};

// A site that records each change report of its adjusters with the final flag.
class ReportingSite final : public ComObject<AdjusterSite>
{
public:
    // Keeps just the final flag, in order of arrival, so a test can tell an interim report from a
    // finished one.
    void OnAdjusterChanged(IAdjuster *, bool final) override { finals.push_back(final); }
    std::vector<bool> finals;
};

std::string WidthName(DWORD width)
{
    return width == kImpl8 ? "8-bit" : width == kImpl16 ? "16-bit" : "32-bit";
}

TEST_F(KSAttributeAdjusterTest, ShowsTheStoredValueOrItsComplementInTheWidthsScale)
{
    struct Case
    {
        DWORD width;
        DWORD raw;
        bool inverted;
        const char *text;
        double position;
        bool canIncrement;
        bool canDecrement;
    };
    // The shown value is the full value of the width less the stored one when inverted: 255 - 100
    // = 155, and 65535 - 32768 = 32767. The limits follow the shown value too, so a stored 0 that
    // shows as 255 can be decremented but not incremented.
    const Case cases[] = {
        {kImpl8, 100, false, "100", 100.0 / 255, true, true},
        {kImpl8, 100, true, "155", 155.0 / 255, true, true},
        {kImpl8, 0, false, "0", 0.0, true, false},
        {kImpl8, 0, true, "255", 1.0, false, true},
        {kImpl16, 65535, false, "65535", 1.0, false, true},
        {kImpl16, 0x8000, true, "32767", 32767.0 / 65535, true, true},
        {kImpl32, 0xFFFFFFFF, false, "4294967295", 1.0, false, true},
        {kImpl32, 0x80000000, true, "2147483647", 2147483647.0 / 4294967295.0, true, true},
    };
    for (const Case &c : cases)
    {
        const std::string name =
            WidthName(c.width) + " at " + std::to_string(c.raw) + (c.inverted ? " inverted" : "");
        KSAttributeAdjuster adjuster(Adjuster::StaticLifetime, 2062, kMessage, Value(c.width, c.raw), "Red");
        adjuster.SetInverted(c.inverted);
        EXPECT_EQ(adjuster.Text(), c.text) << name;
        // An exact comparison is sound here, since a double holds every 32-bit integer exactly.
        EXPECT_EQ(adjuster.GetDouble(), std::stod(c.text)) << name;
        EXPECT_DOUBLE_EQ(adjuster.GetPosition(), c.position) << name;
        EXPECT_EQ(adjuster.CanIncrement(), c.canIncrement) << name;
        EXPECT_EQ(adjuster.CanDecrement(), c.canDecrement) << name;
        EXPECT_EQ(adjuster.Raw(), c.raw) << name;
    }
    KSAttributeAdjuster adjuster(Adjuster::StaticLifetime, 2062, kMessage, Value(kImpl8, 0), "Red");
    EXPECT_EQ(adjuster.ValueKind(), AdjusterKindInteger);
    EXPECT_EQ(adjuster.Units(), "");
    EXPECT_EQ(adjuster.Name(), "Red");
    EXPECT_EQ(adjuster.TickCount(), 10);
    EXPECT_DOUBLE_EQ(adjuster.TickPosition(3), 0.3);
}

using Operation = std::function<void(KSAttributeAdjuster &)>;

// Setters work on the shown value, hold it to the width's range and turn it back into the stored
// one. Each call sends exactly one message, even where the value stays the same, as with an
// increment at full.
TEST_F(KSAttributeAdjusterTest, SettersStoreTheShownValueClampedAndNotifyOnce)
{
    struct Case
    {
        const char *name;
        DWORD width;
        bool inverted;
        DWORD start;
        Operation operation;
        DWORD stored;
    };
    // Stored 100 inverted shows 155, so one step up makes 156 and stores 255 - 156 = 99. A double
    // loses its fraction, 12.9 giving 12, but a position does not: half of 255 is 127.5 and gives
    // 128. SetRaw skips the complement, so 300 is held to 255 and stored as 255 although the
    // adjuster is inverted.
    const Case cases[] = {
        {"inverted increment", kImpl8, true, 100, [](auto &a) { a.Increment(1, true); }, 99},
        {"increment at full", kImpl8, false, 255, [](auto &a) { a.Increment(1, true); }, 255},
        {"decrement at zero", kImpl8, false, 0, [](auto &a) { a.Decrement(1, true); }, 0},
        {"inverted decrement", kImpl8, true, 0, [](auto &a) { a.Decrement(5, true); }, 5},
        {"16-bit increment", kImpl16, false, 65530, [](auto &a) { a.Increment(100, true); }, 65535},
        {"text", kImpl16, false, 10, [](auto &a) { a.SetText("300 steps", true); }, 300},
        {"inverted text", kImpl16, true, 0, [](auto &a) { a.SetText("65000", true); }, 535},
        {"32-bit text", kImpl32, false, 0, [](auto &a) { a.SetText("4294967295", true); }, 0xFFFFFFFF},
        {"no number", kImpl8, false, 9, [](auto &a) { a.SetText("abc", true); }, 0},
        {"negative text", kImpl8, false, 9, [](auto &a) { a.SetText("-7", true); }, 0},
        {"text above full", kImpl8, false, 9, [](auto &a) { a.SetText("9999999999999", true); }, 255},
        {"double cut", kImpl8, false, 0, [](auto &a) { a.SetDouble(12.9, true); }, 12},
        {"double above", kImpl8, false, 0, [](auto &a) { a.SetDouble(300.9, true); }, 255},
        {"inverted double", kImpl16, true, 0, [](auto &a) { a.SetDouble(1000, true); }, 64535},
        {"position 0", kImpl8, false, 7, [](auto &a) { a.SetPosition(0.0, true); }, 0},
        {"position half", kImpl8, false, 0, [](auto &a) { a.SetPosition(0.5, true); }, 128},
        {"position 1", kImpl8, false, 0, [](auto &a) { a.SetPosition(1.0, true); }, 255},
        {"position above 1", kImpl8, false, 0, [](auto &a) { a.SetPosition(1.7, true); }, 255},
        {"position below 0", kImpl8, false, 9, [](auto &a) { a.SetPosition(-0.2, true); }, 0},
        {"16-bit position", kImpl16, false, 0, [](auto &a) { a.SetPosition(0.5, true); }, 32768},
        {"32-bit position", kImpl32, false, 0, [](auto &a) { a.SetPosition(0.25, true); }, 1073741824},
        {"32-bit full", kImpl32, false, 0, [](auto &a) { a.SetPosition(1.0, true); }, 0xFFFFFFFF},
        {"inverted position", kImpl8, true, 0, [](auto &a) { a.SetPosition(0.2, true); }, 204},
        {"raw beyond the width", kImpl8, true, 0, [](auto &a) { a.SetRaw(300, true); }, 255},
    };
    for (const Case &c : cases)
    {
        KSAttributeAdjuster adjuster(Adjuster::StaticLifetime, 2062, kMessage, Value(c.width, c.start),
                                     "Red");
        // Done before watching, because inverting sends a change message itself and would spoil
        // the count of one.
        adjuster.SetInverted(c.inverted);
        EventIdRecorder &events = Watch(adjuster);
        c.operation(adjuster);
        // Reads the buffer through a reference of its own, so the check does not depend on the
        // adjuster's view of the value.
        EXPECT_EQ(AttributeValueRef(c.width, bytes).Stored(), c.stored) << c.name;
        EXPECT_EQ(events.events, std::vector<DWORD>{kMessage}) << c.name;
    }
}

using MakeAction = std::function<IAction *(KSAttributeAdjuster &)>;

// A Make method works out the new value and returns null when it equals the present one, so no
// empty step is offered for undo. The value changes when the action is executed, and Undo brings
// back the starting value.
TEST_F(KSAttributeAdjusterTest, ActionsCarryTheNewValueAndNoneIsMadeForNoChange)
{
    struct Case
    {
        const char *name;
        DWORD width;
        bool inverted;
        DWORD start;
        MakeAction make;
        bool made;
        DWORD stored;
    };
    // A position action cuts to whole percent first: 0.259 becomes 25 percent, and a quarter of
    // 65535 is 16383.75, which gives 16384. Inverted, that is stored as 65535 - 16384 = 49151. In
    // the "inverted zero" row a stored 255 already shows as 0, so there is nothing to do.
    const Case cases[] = {
        {"inverted increment", kImpl8, true, 100, [](auto &a) { return a.MakeIncrementAction(1); }, true, 99},
        {"increment at full", kImpl8, false, 255, [](auto &a) { return a.MakeIncrementAction(1); }, false,
         255},
        {"decrement at zero", kImpl8, false, 0, [](auto &a) { return a.MakeDecrementAction(1); }, false, 0},
        {"inverted decrement", kImpl16, true, 0, [](auto &a) { return a.MakeDecrementAction(1); }, true, 1},
        {"same text", kImpl8, false, 100, [](auto &a) { return a.MakeSetTextAction("100", 1); }, false, 100},
        {"other text", kImpl8, false, 100, [](auto &a) { return a.MakeSetTextAction("101", 1); }, true, 101},
        {"double cut", kImpl8, false, 0, [](auto &a) { return a.MakeSetDoubleAction(42.7, 1); }, true, 42},
        {"same double", kImpl32, false, 5, [](auto &a) { return a.MakeSetDoubleAction(5, 1); }, false, 5},
        {"whole percent", kImpl8, false, 0, [](auto &a) { return a.MakeSetPositionAction(0.5, 1); }, true,
         128},
        {"percent cut", kImpl16, true, 0, [](auto &a) { return a.MakeSetPositionAction(0.259, 1); }, true,
         65535 - 16384},
        {"inverted zero", kImpl8, true, 255, [](auto &a) { return a.MakeSetPositionAction(0.0, 1); }, false,
         255},
        {"32-bit full", kImpl32, false, 1, [](auto &a) { return a.MakeSetPositionAction(2.0, 1); }, true,
         0xFFFFFFFF},
    };
    for (const Case &c : cases)
    {
        KSAttributeAdjuster adjuster(Adjuster::StaticLifetime, 2062, kMessage, Value(c.width, c.start),
                                     "Red");
        adjuster.SetInverted(c.inverted);
        EventIdRecorder &events = Watch(adjuster);
        const COMPtr<IAction> action(c.make(adjuster));
        // An assertion that stops the test, so a row that expects an action does not go on to call
        // through an empty pointer.
        ASSERT_EQ(bool(action), c.made) << c.name;
        // Making an action changes nothing.
        EXPECT_EQ(adjuster.Raw(), c.start) << c.name;
        if (!action)
            continue;
        ORX::String name;
        action->GetName(&name);
        EXPECT_EQ(name, "Modify Attribute") << c.name;
        SHORT flags = 0;
        EXPECT_EQ(action->Execute(&flags), S_OK) << c.name;
        EXPECT_EQ(adjuster.Raw(), c.stored) << c.name;
        action->Undo(&flags);
        EXPECT_EQ(adjuster.Raw(), c.start) << c.name;
        // The actions write the block behind the observers' backs.
        EXPECT_TRUE(events.events.empty()) << c.name;
    }
}

TEST_F(KSAttributeAdjusterTest, InvertingReportsAChangeThatIsNotFinal)
{
    // The raw pointer gives access to the recorded flags, while the COMPtr below holds the site
    // for the length of the test.
    auto *site = new ReportingSite;
    COMPtr<IAdjusterSite> keep(site);
    KSAttributeAdjuster adjuster(Adjuster::StaticLifetime, 2062, kMessage, Value(kImpl16, 1000), "Cyan");
    site->AddAdjuster(&adjuster);
    EventIdRecorder &events = Watch(adjuster);
    // 1000 is now shown as 65535 - 1000 = 64535 while the stored value stays. The site is told
    // with a final flag of false, as no edit has been completed.
    adjuster.SetInverted(true);
    EXPECT_TRUE(adjuster.IsInverted());
    EXPECT_EQ(adjuster.Text(), "64535");
    EXPECT_EQ(events.events, std::vector<DWORD>{kMessage});
    EXPECT_EQ(site->finals, std::vector<bool>{false});
    // The shown 64535 goes up to 64536, so the stored value drops from 1000 to 999. The true
    // passed here is what arrives at the site as the final flag.
    adjuster.Increment(1, true);
    EXPECT_EQ(adjuster.Raw(), 999u);
    EXPECT_EQ(site->finals, (std::vector<bool>{false, true}));
    // Through the site, a value crosses as the shown integer.
    EXPECT_EQ(site->SetAdjusterValue(2062, PropertyValue::OfInt32(65535)), S_OK);
    // The 65535 sent through the site was taken as the shown value, so its complement 0 is what is
    // stored.
    EXPECT_EQ(adjuster.Raw(), 0u);
    PropertyValue value;
    site->GetAdjusterValue(2062, &value);
    EXPECT_EQ(value, PropertyValue::OfInt32(65535));
    // The adjuster lives on the stack and is destroyed before the site's COMPtr, so its link to
    // the site is cut first.
    adjuster.SetSite(nullptr);
}

TEST_F(KSAttributeAdjusterTest, AReferenceWithoutAValueShowsZeroAndWritesNothing)
{
    // Four ways to have no value: nothing given, a width without bytes, bytes without a width, and
    // 4, which is not accepted as a width.
    const AttributeValueRef refs[] = {AttributeValueRef(), AttributeValueRef(kImpl8, nullptr),
                                      AttributeValueRef(kImplNone, bytes), AttributeValueRef(4, bytes)};
    // A pattern other than zero shows both faults: a stray read would not give 0, and a stray
    // write would break the pattern. The references hold the buffer's address, so filling it after
    // they are made is fine.
    std::memset(bytes, 0x5A, sizeof bytes);
    for (const AttributeValueRef &ref : refs)
    {
        // Inverted matters here because the complement of a missing value must still be shown as 0
        // and not as a full one.
        for (bool inverted : {false, true})
        {
            const std::string name = "width " + std::to_string(ref.Width()) +
                                     (ref.IsEmpty() ? " empty" : "") + (inverted ? " inverted" : "");
            KSAttributeAdjuster adjuster(Adjuster::StaticLifetime, 2062, kMessage, ref, "Red");
            adjuster.SetInverted(inverted);
            EXPECT_EQ(adjuster.Text(), "0") << name;
            EXPECT_EQ(adjuster.GetPosition(), 0.0) << name;
            EXPECT_FALSE(adjuster.CanIncrement()) << name;
            EXPECT_FALSE(adjuster.CanDecrement()) << name;
            EXPECT_EQ(COMPtr<IAction>(adjuster.MakeSetDoubleAction(9, 1)).get(), nullptr) << name;
            EXPECT_EQ(COMPtr<IAction>(adjuster.MakeSetPositionAction(1.0, 1)).get(), nullptr) << name;
            adjuster.SetPosition(1.0, true);
            adjuster.SetText("77", true);
            adjuster.SetRaw(77, true);
        }
    }
    // Checked once after all the references, since a write by any of them would still be visible
    // in the buffer.
    for (BYTE b : bytes)
        EXPECT_EQ(b, 0x5A);
}

} // namespace
