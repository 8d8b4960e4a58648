/*
 * Tests the in-memory tree beneath the storages and the checks made on its callers' arguments.
 * Names and modes run through tables of accepted and refused values. The tree tests build nodes by
 * hand, pushing them into children, and then look at lookup, copying and detaching. FillStat is
 * checked for who owns the name it returns.
 */
#include "platform/StorageNode.h"

#include <gtest/gtest.h>

namespace {
TEST(StorageNode, ElementNamesFollowCompoundFileRules)
{
    struct Case
    {
        const char *label;
        std::u16string name;
        HRESULT expected;
    };
    // The limit is 31 units because a compound file's directory entry has room for 32 including
    // the NUL. U+1F3AD is the pair D83C DFAD in UTF-16; either half without the other is refused.
    const Case cases[] = {
        {"plain", u"WindS", S_OK},
        {"31 units", std::u16string(31, u'x'), S_OK},
        {"32 units", std::u16string(32, u'x'), STG_E_INVALIDNAME},
        {"empty", u"", STG_E_INVALIDNAME},
        {"backslash", u"a\\b", STG_E_INVALIDNAME},
        {"slash", u"a/b", STG_E_INVALIDNAME},
        {"colon", u"a:b", STG_E_INVALIDNAME},
        {"exclamation mark", u"a!", STG_E_INVALIDNAME},
        {"control prefix", u"\u0005SummaryInformation", S_OK},
        {"accents and spaces", u"Lumière scène", S_OK},
        {"surrogate pair", u"a\U0001F3AD", S_OK},
        {"lone high surrogate", std::u16string(u"a") + char16_t(0xD83C), STG_E_INVALIDNAME},
        {"lone low surrogate", std::u16string(1, char16_t(0xDFAD)) + u"a", STG_E_INVALIDNAME},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckElementName(c.name.c_str()), c.expected) << c.label;
    EXPECT_EQ(CheckElementName(nullptr), STG_E_INVALIDPOINTER);
}

TEST(StorageNode, ModesOfferDirectAccessOnly)
{
    struct Case
    {
        DWORD mode;
        bool allowCreate;
        HRESULT expected;
    };
    // The create flag in 0x1012 passes only where allowCreate is set. In the lowest digit 0, 1 and
    // 2 are accepted and 3 is not; in the next digit 1, 2 and 4 are accepted and 5 is not.
    const Case cases[] = {
        {0x10, false, S_OK},
        {0x11, false, S_OK},
        {0x12, false, S_OK},
        {0x20, false, S_OK},
        {0x40, false, S_OK},
        {0x1012, true, S_OK},
        {0x1012, false, STG_E_INVALIDFLAG},
        {0x13, false, STG_E_INVALIDFLAG},
        {0x50, false, STG_E_INVALIDFLAG},
        {STGM_TRANSACTED | 0x12, false, STG_E_INVALIDFLAG},
        {0x04000012, false, STG_E_INVALIDFLAG},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckMode(c.mode, c.allowCreate), c.expected)
            << std::hex << c.mode << " create " << c.allowCreate;
}

TEST(StorageNode, NamesMatchWithoutCase)
{
    auto storage = StorageNode::MakeStorage();
    storage->children.push_back(StorageNode::MakeStream(u"DocSettings"));
    storage->children.push_back(StorageNode::MakeStream(u"Éclairage"));
    EXPECT_EQ(storage->Find(u"docsettings"), storage->children[0]);
    // Case folding must reach beyond ASCII, here from É to é.
    EXPECT_EQ(storage->Find(u"ÉCLAIRAGE"), storage->children[1]);
    EXPECT_EQ(storage->Find(u"éclairage"), storage->children[1]);
    EXPECT_EQ(storage->Find(u"DocSetting"), nullptr);
    // IndexOf reports a missing name as the number of children, one past the last valid index.
    EXPECT_EQ(storage->IndexOf(u"missing"), storage->children.size());
}

TEST(StorageNode, DeepCopyIsIndependentAndDetachReachesEveryLevel)
{
    auto root = StorageNode::MakeStorage();
    auto child = StorageNode::MakeStorage(u"ChildDocs");
    auto stream = StorageNode::MakeStream(u"Main");
    stream->data = {1, 2, 3};
    child->children.push_back(stream);
    root->children.push_back(child);

    // The copy has nodes and data of its own at each level, so the 9 written into it leaves the
    // original's first byte at 1.
    auto copy = root->DeepCopy();
    copy->children[0]->children[0]->data[0] = 9;
    EXPECT_EQ(stream->data[0], 1);

    // Detaching marks the node and what lies below it, but neither its parent nor the copy made
    // earlier.
    root->children[0]->Detach();
    EXPECT_TRUE(child->detached);
    EXPECT_TRUE(stream->detached);
    EXPECT_FALSE(root->detached);
    EXPECT_FALSE(copy->children[0]->children[0]->detached);
}

TEST(StorageNode, StatCopiesTheNameForTheCaller)
{
    std::u16string name = u"Macros";
    STATSTG stat;
    ASSERT_EQ(FillStat(&stat, STATFLAG_DEFAULT, STGTY_STREAM, &name, 12, 0x12, CLSID{}), S_OK);
    ASSERT_NE(stat.pwcsName, nullptr);
    // The name must be a separate allocation, because the caller frees it with CoTaskMemFree.
    EXPECT_NE(stat.pwcsName, name.c_str());
    EXPECT_EQ(std::u16string(stat.pwcsName), name);
    EXPECT_EQ(stat.cbSize, 12u);
    EXPECT_EQ(stat.grfMode, 0x12u);
    CoTaskMemFree(stat.pwcsName);

    // stat still holds the pointer just freed, so the null checked next must have been written by
    // this call.
    ASSERT_EQ(FillStat(&stat, STATFLAG_NONAME, STGTY_STREAM, &name, 12, 0x12, CLSID{}), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(FillStat(&stat, 7, STGTY_STREAM, &name, 0, 0, CLSID{}), STG_E_INVALIDFLAG);
}
} // namespace
