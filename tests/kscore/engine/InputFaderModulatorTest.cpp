// An input fader: its level lives in its cell, and only a change of it tells the observers, in the order
// they were added, until they leave.

#include "kscore/engine/InputFaderModulator.h"
#include "tests/kscore/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Appends its id to a log shared with the other observers, so one vector shows both who was told
// and in what order. The log is held by reference and must outlive the observer.
class OrderObserver final : public ComObject<ILightSourceObserver>
{
public:
    OrderObserver(std::vector<int> &log, int id) : mLog(log), mId(id) {}
    void OnLightSourceChanged() override { mLog.push_back(mId); }

private:
    std::vector<int> &mLog;
    int mId;
};

TEST(InputFaderModulatorTest, OnlyAChangedLevelTellsTheObserversInTheOrderTheyCame)
{
    // Starts at 99 so that the 0 checked below can only come from constructing the fader.
    std::atomic<BYTE> cell{99};
    COMPtr<InputFaderModulator> fader = COMPtr<InputFaderModulator>::adopt(new InputFaderModulator(&cell));
    EXPECT_EQ(cell.load(), 0) << "a new fader starts at 0";
    std::vector<int> log;
    COMPtr<OrderObserver> first(new OrderObserver(log, 1));
    COMPtr<OrderObserver> second(new OrderObserver(log, 2));
    fader->AddObserver(first.get());
    fader->AddObserver(second.get());

    struct Case
    {
        BYTE level;
        std::vector<int> told;
    };
    // The fader stands at 0, so the first 0 tells no one; 128 tells 1 then 2, its repeat is
    // silent, and 255 tells both again.
    const Case cases[] = {{0, {}}, {128, {1, 2}}, {128, {}}, {255, {1, 2}}};
    for (const Case &c : cases)
    {
        log.clear();
        EXPECT_EQ(fader->SetLevel(c.level), S_OK);
        EXPECT_EQ(log, c.told) << "level " << int(c.level);
        EXPECT_EQ(cell.load(), c.level);
        BYTE read = 0;
        fader->GetLevel(&read);
        EXPECT_EQ(read, c.level);
        EXPECT_EQ(static_cast<IModulator *>(fader.get())->GetLevel(), c.level);
    }

    EXPECT_EQ(fader->RemoveObserver(first.get()), S_OK);
    EXPECT_EQ(fader->RemoveObserver(first.get()), S_OK) << "an absent observer is no failure";
    log.clear();
    // Going from 255 to 1 is a change, so the first observer's silence comes from its removal.
    fader->SetLevel(1);
    EXPECT_EQ(log, std::vector<int>{2});
    fader->RemoveObserver(second.get());
}

} // namespace
