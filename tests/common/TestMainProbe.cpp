// A small program on the test main for its checks (TestMainCheck.py): suites whose order shows in the
// output, and one that leaves a Qt application behind after it, as a careless suite would.

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class Probe : public testing::TestWithParam<int>
{
};

TEST_P(Probe, Runs)
{
    SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(First, Probe, testing::Range(0, 8));
INSTANTIATE_TEST_SUITE_P(Second, Probe, testing::Range(0, 8));
INSTANTIATE_TEST_SUITE_P(Third, Probe, testing::Range(0, 8));

TEST(ProbeLeak, LeavesACoreApplication)
{
    static int argc = 1;
    static char name[] = "TestMainProbe";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

} // namespace
