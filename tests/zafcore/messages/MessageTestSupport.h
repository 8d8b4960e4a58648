#pragma once
// What the tests of messages, message lists, macros and typed values share beyond their world
// (MessageWorld.h): complete streams written into memory, and exact-byte comparison with a readable diff.

#include "tests/zafcore/ZafTestObjects.h"
#include "tests/zafcore/messages/MessageWorld.h"

#include <gtest/gtest.h>

#include <functional>

// A complete stream (header, data and tables, written when the stream is released) that write filled,
// written into a memory block of kCompleteStreamBlock bytes; the block's unused bytes follow it. Writes
// that reach half the block throw, so the tables always fit.
inline constexpr std::size_t kCompleteStreamBlock = 256 * 1024;
Bytes CompleteStream(const std::function<void(IBinOutStream *)> &write);

// The bytes a stream writes for the text as a string.
Bytes stringForm(const char *text);

// Compares byte sequences; a failure shows both in rows of 16 and marks the first difference.
::testing::AssertionResult SameBytes(const char *actualText, const char *expectedText, const Bytes &actual,
                                     const Bytes &expected);
#define EXPECT_BYTES(actual, expected) EXPECT_PRED_FORMAT2(SameBytes, actual, expected)
