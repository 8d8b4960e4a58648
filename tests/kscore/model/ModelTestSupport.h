#pragma once
// What the model tests share: the framework of the test process (its streams and event map), byte
// helpers of the message tests, streams whose object map knows an object, an observer of values, and
// doing and undoing an action as the undo history does.

#include "kscore/model/ICVObserver.h"
#include "platform/com/ComPart.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/interfaces/IAction.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

// Tests whose objects report through the framework (adjusters) or use its streams.
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(TestFramework(), nullptr); }
};

// Records every range a block reports.
class RecordingValuesObserver final : public ComObject<ICVObserver>
{
public:
    void OnChannelValuesChanged(std::uintptr_t start, std::uintptr_t end) override
    {
        ranges.emplace_back(start, end);
    }
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
};

// Does an action as the undo history does, with a reference of the caller's: S_OK when it did something.
HRESULT Do(IAction *action);
void Undo(IAction *action);

// The bytes of a stored attribute selection as the scene clipboard writes it: the entry's name, the flags,
// the attribute count, then the words (keys and values) as given, so tests can damage any part.
Bytes SelectionFormBytes(const char *entry, BYTE flags, DWORD count, const std::vector<DWORD> &words);
