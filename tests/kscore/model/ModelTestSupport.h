#pragma once
// What the model tests share: the framework of the test process (its streams and event map), and
// byte helpers of the message tests.

#include "tests/zafcore/messages/MessageTestSupport.h"

#include <gtest/gtest.h>

// Tests whose objects report through the framework (adjusters) or use its streams.
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(TestFramework(), nullptr); }
};
