// The pages of the configuration dialog and the text that goes to the clipboard.

#include "host/config/ConfigPages.h"
#include "host/config/ConfigInfo.h"
#include "platform/com/COMPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Checks the page collection through a page with a settable title and text that records the modes
// it is written in. Pages go in through Add, are read back by index, and are joined by
// ClipboardText into titled sections. The collection shares ownership with the caller, which the
// reference counts show while it lives and after it is gone.
class Page final : public ConfigInfo
{
public:
    Page(std::string title, std::string text) : mTitle(std::move(title)), mText(std::move(text)) {}
    ORX::String Title() override { return ORX::String(mTitle); }
    void Write(std::ostream &out, DWORD mode) override
    {
        modes.push_back(mode);
        out << mText;
    }
    std::vector<DWORD> modes;

private:
    std::string mTitle;
    std::string mText;
};

TEST(ConfigPages, ANullPageIsRefused)
{
    ConfigPages pages;
    EXPECT_EQ(pages.Add(nullptr), E_FAIL);
    EXPECT_EQ(pages.Count(), 0u);
    EXPECT_EQ(pages.ClipboardText(), "");
}

TEST(ConfigPages, PagesAreKeptInTheOrderOfAddingWithAReference)
{
    COMPtr<Page> first(new Page("System", "a"));
    COMPtr<Page> second(new Page("Kestrane", "b"));
    {
        ConfigPages pages;
        EXPECT_EQ(pages.Add(first.get()), S_OK);
        EXPECT_EQ(pages.Add(second.get()), S_OK);
        ASSERT_EQ(pages.Count(), 2u);
        EXPECT_EQ(pages.Name(0), "System");
        EXPECT_EQ(pages.Name(1), "Kestrane");
        EXPECT_EQ(pages.Text(1, ConfigTextMode::Shown), "b");
        // AddRef followed by Release reads the count without changing it: one reference belongs to
        // first and one to pages, which gives 2.
        first->AddRef();
        EXPECT_EQ(first->Release(), 2u);
    }
    // The end of the scope destroyed pages, which gave back its reference, so only the one in
    // first is left.
    first->AddRef();
    EXPECT_EQ(first->Release(), 1u);
}

TEST(ConfigPages, TheClipboardTextHasOneSectionPerPageButAddresses)
{
    COMPtr<Page> system(new Page("System", "Computer name: STAGE\r\n"));
    COMPtr<Page> addresses(new Page("Addresses", "10.0.0.1\r\n"));
    COMPtr<Page> application(new Page("Kestrane", "Kestrane 1.0 \r\n"));
    // Differs from the left-out title only in the case of its first letter, so keeping it shows
    // that the titles are compared case-sensitively.
    COMPtr<Page> similar(new Page("addresses", "kept"));
    ConfigPages pages;
    pages.Add(system.get());
    pages.Add(addresses.get());
    pages.Add(application.get());
    pages.Add(similar.get());
    // One more line end follows each page's text: a text that already ends its line gets an empty
    // line after it, while "kept" only has its line ended.
    EXPECT_EQ(pages.ClipboardText(), "--------- System\r\n"
                                     "Computer name: STAGE\r\n\r\n"
                                     "--------- Kestrane\r\n"
                                     "Kestrane 1.0 \r\n\r\n"
                                     "--------- addresses\r\n"
                                     "kept\r\n");
    // Every copied page was asked for its clipboard text; the left-out page was not asked at all.
    EXPECT_EQ(system->modes, std::vector<DWORD>{ConfigTextMode::Clipboard});
    EXPECT_TRUE(addresses->modes.empty());
}
} // namespace
