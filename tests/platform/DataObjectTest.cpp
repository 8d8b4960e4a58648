/*
 * Tests the clipboard format registry, the global memory blocks and the release of a storage
 * medium, each through the Windows calls that the platform layer provides.
 */
#include "platform/DataObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ClipboardFormatTest, NamesRegisterOnceWhateverTheirCase)
{
    const UINT first = RegisterClipboardFormat("Kestrane Cue List");
    // Registered formats are numbered from 0xC000 up, clear of the predefined ones such as
    // CF_TEXT.
    ASSERT_GE(first, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("KESTRANE cue list"), first);
    // The spelling of the first registration is the one that stays.
    EXPECT_EQ(GetClipboardFormatName(first), "Kestrane Cue List");

    const UINT second = RegisterClipboardFormat("Kestrane Cue List 2");
    EXPECT_NE(second, first);
    EXPECT_GE(second, 0xC000u);
    EXPECT_EQ(GetClipboardFormatName(second), "Kestrane Cue List 2");
}

TEST(ClipboardFormatTest, EmptyNamesAndUnknownFormatsHaveNoName)
{
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT), "");
    EXPECT_EQ(GetClipboardFormatName(0xFFFF), "");
}

TEST(GlobalMemoryTest, BlocksAreZeroFilledAndSized)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 5u);
    auto *bytes = static_cast<BYTE *>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    const BYTE zeros[5] = {};
    // The block is zeroed although GMEM_ZEROINIT was not asked for.
    EXPECT_EQ(std::memcmp(bytes, zeros, 5), 0);
    // FALSE is the good answer here: the single lock is undone and none is left.
    EXPECT_EQ(GlobalUnlock(block), FALSE);
    EXPECT_EQ(GlobalFree(block), nullptr);

    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
}

TEST(GlobalMemoryTest, ReleaseStgMediumFreesTheBlockOrReleasesItsOwner)
{
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 3);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.tymed, TYMED_NULL);
    EXPECT_EQ(medium.hGlobal, nullptr);

    // An owner that only counts. It lives on the stack, so Release must not delete it, and from a
    // count of 1 a single Release gives 0.
    struct Owner final : IUnknown
    {
        HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override { return --refs; }
        ULONG refs = 1;
    } owner;
    HGLOBAL shared = GlobalAlloc(GMEM_MOVEABLE, 3);
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = shared;
    // With an owner set, the medium's release goes to the owner and the block stays allocated.
    medium.pUnkForRelease = &owner;
    ReleaseStgMedium(&medium);
    EXPECT_EQ(owner.refs, 0u);
    EXPECT_EQ(GlobalSize(shared), 3u); // the owner's block is the owner's to free
    GlobalFree(shared);
}

} // namespace
