#include "tests/platform/owl/OwlTestSupport.h"

// The wait answers what it saw when it ended, not a fresh look: a picture taken by the condition must be
// the one that satisfied it.
TEST_F(OwlTest, RunUntilAnswersTheConditionAsItEndedTheWait)
{
    struct Case
    {
        const char *name;
        int holdsOnLook; // the one look (counted from 1) at which the condition holds
    };
    const Case cases[] = {{"held at once", 1}, {"held after some turns of the loop", 5}};
    for (const Case &c : cases)
    {
        int looks = 0;
        EXPECT_TRUE(RunUntil([&] { return ++looks == c.holdsOnLook; })) << c.name;
        EXPECT_EQ(looks, c.holdsOnLook) << c.name << ": looked again after the condition held";
    }
}

TEST_F(OwlTest, RunUntilAnswersFalseAtTheDeadline)
{
    int looks = 0;
    EXPECT_FALSE(RunUntil([&] { return ++looks < 0; }, 20));
    EXPECT_GT(looks, 1);
}
