// The counting stream: it keeps nothing, counts the furthest position written and cannot be read.

#include "zafcore/stream/DummyIStream.h"

#include "platform/com/COMPtr.h"

#include <gtest/gtest.h>

namespace {
TEST(DummyIStream, CountsWritesAndSeeksWithoutKeepingAnything)
{
    // The count starts at 0 and follows the highest position a write has ended at, so every later
    // expectation depends on the seeks before it.
    COMPtr<DummyIStream> dummy(new DummyIStream);
    ULONG written = 0;
    EXPECT_EQ(dummy->Write("abcdef", 6, &written), S_OK);
    EXPECT_EQ(written, 6u);
    ULARGE_INTEGER position = 0;
    EXPECT_EQ(dummy->Seek(2, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position, 2u);
    // Writing from 2 ends at 4, short of the 6 already counted, so the size stays 6.
    dummy->Write("xy", 2, &written);
    EXPECT_EQ(dummy->Size(), 6u);
    EXPECT_EQ(dummy->Seek(3, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position, 7u);
    // The end is still 6 although the position was moved to 7: a seek alone does not count, only a
    // write does.
    EXPECT_EQ(dummy->Seek(-1, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 5u);
    // Nothing lies between 6 and 10, yet one byte at 10 makes the size 11.
    dummy->Seek(10, STREAM_SEEK_SET, nullptr);
    dummy->Write("z", 1, nullptr);
    EXPECT_EQ(dummy->Size(), 11u);
}

TEST(DummyIStream, CannotBeReadOrClonedAndSaysItIsWriteOnly)
{
    COMPtr<DummyIStream> dummy(new DummyIStream);
    char c = 0;
    ULONG read = 9;
    EXPECT_EQ(dummy->Read(&c, 1, &read), E_FAIL);
    EXPECT_EQ(read, 0u);
    // Starting from a non-null pointer shows that the failing Clone clears it.
    IStream *clone = dummy.get();
    EXPECT_EQ(dummy->Clone(&clone), E_FAIL);
    EXPECT_EQ(clone, nullptr);
    STATSTG stat;
    stat.cbSize = 99;
    EXPECT_EQ(dummy->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.grfMode, STGM_WRITE);
    EXPECT_EQ(stat.cbSize, 0u);
    EXPECT_EQ(stat.pwcsName, nullptr);
    ULARGE_INTEGER got = 0, put = 0;
    EXPECT_EQ(dummy->CopyTo(nullptr, 42, &got, &put), S_OK);
    EXPECT_EQ(got, 42u);
    EXPECT_EQ(put, 42u);
    EXPECT_EQ(dummy->SetSize(5), S_OK);
    EXPECT_EQ(dummy->Commit(0), S_OK);
}
} // namespace
