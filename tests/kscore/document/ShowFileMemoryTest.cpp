// A show file holding more than its show: a saved show padded with a gigabyte (a sparse file, so no disk
// is spent) opens as the show it holds, and opening it costs the memory of its streams, not of the file.

#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace show_file_memory {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long StatusKiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Sets the process's peak of resident memory back to what it holds now.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

class ShowFileMemoryTest : public ShowTest
{
protected:
    TempDir folder{"showmemory"};
};

TEST_F(ShowFileMemoryTest, AShowPaddedToAGigabyteOpensWithTheMemoryOfItsStreams)
{
    RegisterSceneCueClass();
    KestraneDocument *source = NewShow();
    ASSERT_TRUE(source);
    ASSERT_TRUE(BuildLargeShow(*source, kSmallShowSize));
    const std::string path = folder.file("padded.ksshow");
    ASSERT_EQ(source->SaveAs(ORX::String(path.c_str()), KestraneDocument::kShowFileType, 0, 0), S_OK);
    CloseShow(source);
    const auto saved = std::filesystem::file_size(path);
    constexpr off_t kPadded = off_t(1) << 30;
    ASSERT_EQ(truncate(path.c_str(), kPadded), 0);
    ASSERT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(kPadded));

    ASSERT_TRUE(ResetPeak()) << "the peak of resident memory cannot be set back";
    const long before = StatusKiB("VmRSS");
    HRESULT opened = E_FAIL;
    KestraneDocument *read = OpenShow(path, &opened);
    const long peak = StatusKiB("VmHWM");
    ASSERT_TRUE(read) << std::hex << opened;
    EXPECT_EQ(read->GetCounts().first, kSmallShowSize.cues);
    ASSERT_GT(before, 0);
    // The show's own file was some kilobytes; reading the padding would have cost a gigabyte.
    EXPECT_LT(peak - before, 128L * 1024)
        << "the show of " << saved << " bytes took " << (peak - before) << " KiB to open";
}

} // namespace show_file_memory
