// The base of the configuration pages and the build stamp.

#include "host/config/ConfigInfo.h"
#include "host/config/BuildStamp.h"
#include "platform/com/COMPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Exercises the page base class through two small pages, one that records the modes it is asked to
// write and one that writes nothing, and checks how Title and Write come out of GetName and
// GetText. A page made with new lives by its reference count, so its lifetime is checked as well.
// The build stamp cases check the shape of the date and time and the bounded copy into a caller's
// buffer.
class RecordingPage final : public ConfigInfo
{
public:
    explicit RecordingPage(std::string text) : mText(std::move(text)) {}
    ORX::String Title() override { return "Recording"; }
    void Write(std::ostream &out, DWORD mode) override
    {
        modes.push_back(mode);
        out << mText << "/" << mode;
    }
    std::vector<DWORD> modes;

private:
    std::string mText;
};

class SilentPage final : public ConfigInfo
{
public:
    ORX::String Title() override { return "Silent"; }
    void Write(std::ostream &, DWORD) override {}
};

TEST(ConfigInfo, NameIsTheTitleAndTextIsWhatWriteWritesForTheMode)
{
    COMPtr<RecordingPage> page(new RecordingPage("häuser"));
    COMPtr<IZAFConfigInfo> info = QueryAs<IZAFConfigInfo>(static_cast<IZAFConfigInfo *>(page.get()));
    ASSERT_TRUE(info);
    ORX::String text;
    ASSERT_EQ(info->GetName(&text), S_OK);
    EXPECT_EQ(text, "Recording");
    ASSERT_EQ(info->GetText(&text, ConfigTextMode::Shown), S_OK);
    EXPECT_EQ(text, "häuser/0");
    ASSERT_EQ(info->GetText(&text, ConfigTextMode::Clipboard), S_OK);
    EXPECT_EQ(text, "häuser/1");
    EXPECT_EQ(page->modes, (std::vector<DWORD>{0, 1}));
}

TEST(ConfigInfo, APageThatWritesNothingHasAnEmptyText)
{
    COMPtr<SilentPage> page(new SilentPage);
    // Starting from "old" makes the empty result meaningful: GetText must replace what the string
    // held, not append to it or leave it alone.
    ORX::String text("old");
    EXPECT_EQ(page->GetText(&text, 0), S_OK);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(page->GetText(nullptr, 0), E_POINTER);
    EXPECT_EQ(page->GetName(nullptr), E_POINTER);
}

TEST(ConfigInfo, APageLivesAsLongAsItsReferences)
{
    // Owns nothing; it stays valid after first lets go only because second still holds a
    // reference.
    auto *page = new SilentPage;
    COMPtr<IZAFConfigInfo> first(page);
    COMPtr<IUnknown> second;
    ASSERT_EQ(first->QueryInterface(IID_IUnknown, second.putVoid()), S_OK);
    EXPECT_EQ(second.get(), static_cast<IUnknown *>(first.get()));
    first.reset();
    ORX::String name;
    // Still alive through the second reference.
    EXPECT_EQ(page->GetName(&name), S_OK);
    EXPECT_EQ(name, "Silent");
}

TEST(BuildStamp, HoldsTheCompilersDateAndTime)
{
    EXPECT_EQ(std::string(BuildDate).size(), 11u) << BuildDate;
    EXPECT_EQ(std::string(BuildTime).size(), 8u) << BuildTime;
    EXPECT_EQ(BuildTime[2], ':');
}

TEST(BuildStamp, CopiesAtMost255CharactersAndLeavesNothingForNoText)
{
    char buffer[kBuildStampSize];
    const std::string longText(400, 'x');
    CopyBuildStamp(buffer, longText.c_str());
    // 255 of the 400 characters remain, and reading the buffer as a string needs a terminator at
    // index 255, so 256 bytes are in use.
    EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
    // The buffer still holds the long text, so an empty result shows that a null source writes a
    // terminator.
    CopyBuildStamp(buffer, nullptr);
    EXPECT_EQ(std::string(buffer), "");
    CopyBuildStamp(buffer, "Jul 30 2014");
    EXPECT_EQ(std::string(buffer), "Jul 30 2014");
}
} // namespace
