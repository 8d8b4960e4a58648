// The show's variables: dotted names below directories, whole-name lookup, one shared object per
// variable at every directory level, and sub-directories that outlive the show's root.

#include "kscore/document/objects/VariableDirectory.h"

#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/PropertyValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The object's IUnknown, borrowed: for telling whether two pointers are one object.
IUnknown *IdentityOf(IUnknown *object)
{
    // The temporary COMPtr gives its reference back when the statement ends, so the result is good
    // only for comparing, and only while something else holds the object. COM answers a query for
    // IUnknown with the same pointer whichever interface of the object is asked, which makes the
    // comparison valid.
    return COMPtr<IUnknown>(object, IID_IUnknown).get();
}

// The defaults stay in place where a variable can't be read, so such an entry has an empty name.
// The value is filled in only for an Int32, which is why a test for zero has to look at the code
// as well.
struct VariableEntry
{
    std::string name;
    IUnknown *identity = nullptr;
    LONG value = 0;
    DWORD code = 0;
};

// The directory's variables in container order: names, identities (borrowed) and i32 values.
std::vector<VariableEntry> VariablesOf(IVariableDir *directory)
{
    std::vector<VariableEntry> entries;
    COMPtr<IContainer> container;
    // A failed call gives an empty list, the same as a directory without variables.
    if (directory->GetVariables(container.put()) != S_OK)
        return entries;
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IVariable> variable;
        container->GetItemAs(i, IVariable::iid, variable.putVoid());
        VariableEntry entry;
        ORX::String name;
        PropertyValue value;
        if (variable && variable->GetName(&name) == S_OK && variable->GetValue(&value) == S_OK)
        {
            entry.name = name.narrow();
            // The variable's own reference ends with this pass of the loop; the identity can be
            // compared afterwards because the directory still holds the object.
            entry.identity = IdentityOf(variable.get());
            entry.code = value.Code();
            if (value.Code() == BinStruct::Int32)
                std::memcpy(&entry.value, value.Payload(), sizeof entry.value);
        }
        // Pushed even when reading failed, so that positions and the size of the list keep
        // matching the container.
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> NamesOf(IVariableDir *directory)
{
    std::vector<std::string> names;
    for (const VariableEntry &entry : VariablesOf(directory))
        names.push_back(entry.name);
    return names;
}

LONG IntOf(const PropertyValue &value)
{
    LONG number = 0;
    // The payload is copied without a look at its code, so callers must know that the value is an
    // Int32.
    std::memcpy(&number, value.Payload(), sizeof number);
    return number;
}

class VariableDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestFramework();
        root = new VariableDirectory;
    }
    // The two variables every show starts with.
    void SetShowVariables()
    {
        // The order of these two calls is the order in which the tests expect the variables in the
        // container.
        ASSERT_EQ(SetVariableFlag(root.get(), "Protection.ModifyCues", false), S_OK);
        ASSERT_EQ(SetVariableFlag(root.get(), "Protection.ModifyPatch", false), S_OK);
    }
    COMPtr<IVariableDir> Open(IVariableDir *directory, const char *name)
    {
        COMPtr<IVariableDir> opened;
        // EXPECT rather than ASSERT, since googletest's fatal assertions can only be used in
        // functions that return void. Opening a name with nothing below it must succeed too:
        // several tests open "Stage" before it has any variable.
        EXPECT_EQ(directory->OpenDirectory(name, opened.put()), S_OK);
        return opened;
    }

    COMPtr<IVariableDir> root;
};

TEST_F(VariableDirectoryTest, AShowStartsWithBothProtectionVariablesAsZeroInOrder)
{
    SetShowVariables();
    const std::vector<VariableEntry> entries = VariablesOf(root.get());
    ASSERT_EQ(entries.size(), 2u);
    // Names are set without a leading dot but come back with one: "Protection.ModifyCues" is
    // listed as ".Protection.ModifyCues".
    EXPECT_EQ(entries[0].name, ".Protection.ModifyCues");
    EXPECT_EQ(entries[1].name, ".Protection.ModifyPatch");
    for (const VariableEntry &entry : entries)
    {
        // Checked beside the value because a variable of another type would also leave the entry's
        // value at 0.
        EXPECT_EQ(entry.code, BinStruct::Int32) << entry.name;
        EXPECT_EQ(entry.value, 0) << entry.name;
    }
}

TEST_F(VariableDirectoryTest, LookupMatchesTheWholeName)
{
    struct Case
    {
        const char *label;
        std::vector<const char *> set; // each set to its position + 1, in order
        const char *find;
        const char *found; // null: none
        // The whole list in container order after the lookup, which shows that a search adds
        // nothing, even when it finds nothing.
        std::vector<std::string> variables;
    };
    // The first two cases set the same pair in both orders. A lookup that took the first name
    // beginning with "a" would pass the first case but return ".ab" in the second, where that name
    // comes first.
    const Case cases[] = {
        {"a then ab", {"a", "ab"}, "a", ".a", {".a", ".ab"}},
        {"ab then a", {"ab", "a"}, "a", ".a", {".ab", ".a"}},
        {"a longer name is not the shorter one", {"ab"}, "a", nullptr, {".ab"}},
        {"a shorter name is not the longer one", {"a"}, "ab", nullptr, {".a"}},
        {"a directory's name is no variable",
         {"Protection.ModifyCues"},
         "Protection",
         nullptr,
         {".Protection.ModifyCues"}},
        {"a dotted name",
         {"Protection.ModifyCues", "Protection.ModifyPatch"},
         "Protection.ModifyPatch",
         ".Protection.ModifyPatch",
         {".Protection.ModifyCues", ".Protection.ModifyPatch"}},
        {"any text between the dots", {"a..b", " x. y"}, " x. y", ". x. y", {".a..b", ". x. y"}},
        {"the same name twice", {"a", "a"}, "a", ".a", {".a"}},
    };
    for (const Case &c : cases)
    {
        // A new root for every case, so that variables of the case before don't appear in the
        // list.
        root = new VariableDirectory;
        LONG number = 0;
        // For "a" set twice, the first pass stores 1 and the second 2 in the same variable, so the
        // list must still have one entry.
        for (const char *name : c.set)
            ASSERT_EQ(SetVariableValue(root.get(), name, ++number), S_OK) << c.label;
        COMPtr<IVariable> variable;
        const HRESULT result = root->FindVariable(c.find, variable.put());
        if (c.found)
        {
            ASSERT_EQ(result, S_OK) << c.label;
            ORX::String name;
            variable->GetName(&name);
            EXPECT_EQ(name.narrow(), c.found) << c.label;
        }
        else
        {
            // S_FALSE is a success code in COM, so a SUCCEEDED test couldn't tell a missing
            // variable from a found one; the exact result has to be compared.
            EXPECT_EQ(result, S_FALSE) << c.label;
            EXPECT_FALSE(variable) << c.label;
        }
        EXPECT_EQ(NamesOf(root.get()), c.variables) << c.label;
    }
}

TEST_F(VariableDirectoryTest, GetValueCopiesTheFoundValueAndLeavesTheOutValueWhenNoneIsFound)
{
    ASSERT_EQ(SetVariableValue(root.get(), "ab", 7), S_OK);
    ASSERT_EQ(root->SetValue("text", PropertyValue::OfString("Front wash")), S_OK);
    // 42 is a marker: the lookup of "a" must leave it alone, although "ab" exists and begins with
    // the same letter.
    PropertyValue value = PropertyValue::OfInt32(42);
    EXPECT_EQ(root->GetValue("a", &value), S_FALSE);
    EXPECT_EQ(IntOf(value), 42);
    EXPECT_EQ(root->GetValue("ab", &value), S_OK);
    EXPECT_EQ(value.Code(), BinStruct::Int32);
    EXPECT_EQ(IntOf(value), 7);
    EXPECT_EQ(root->GetValue("text", &value), S_OK);
    EXPECT_EQ(value.AsString().narrow(), "Front wash");
    // A copy: changing it changes no variable.
    value = PropertyValue::OfInt32(1);
    EXPECT_EQ(root->GetValue("text", &value), S_OK);
    EXPECT_EQ(value.AsString().narrow(), "Front wash");

    COMPtr<IVariable> variable;
    ASSERT_EQ(root->FindVariable("ab", variable.put()), S_OK);
    // Starts at something other than 0, so that the zero expected below must have been written by
    // the call.
    DWORD reserved = 5;
    EXPECT_EQ(variable->Reserved(&reserved), S_OK);
    EXPECT_EQ(reserved, 0u);
}

TEST_F(VariableDirectoryTest, ADirectoryHoldsTheVariablesBelowItsNameAsTheSameObjects)
{
    SetShowVariables();
    // Two near misses for the directory: "ProtectionLevel" begins with the same letters but has no
    // dot after them, and "Protection" is the directory's own name. The root then has four
    // variables and the directory two.
    ASSERT_EQ(SetVariableValue(root.get(), "ProtectionLevel", 2), S_OK);
    ASSERT_EQ(SetVariableValue(root.get(), "Protection", 3), S_OK);
    COMPtr<IVariableDir> protection = Open(root.get(), "Protection");

    const std::vector<VariableEntry> all = VariablesOf(root.get());
    const std::vector<VariableEntry> below = VariablesOf(protection.get());
    ASSERT_EQ(below.size(), 2u);
    EXPECT_EQ(below[0].name, ".Protection.ModifyCues");
    EXPECT_EQ(below[1].name, ".Protection.ModifyPatch");
    // The indexes agree because the two show variables were set first and so lead both lists.
    EXPECT_EQ(below[0].identity, all[0].identity);
    EXPECT_EQ(below[1].identity, all[1].identity);

    // Names inside the directory are taken below its own.
    PropertyValue value;
    EXPECT_EQ(protection->GetValue("ModifyPatch", &value), S_OK);
    // Taken below the directory, this name means ".Protection.Protection.ModifyPatch", which
    // doesn't exist.
    EXPECT_EQ(protection->GetValue("Protection.ModifyPatch", &value), S_FALSE);

    // A directory is made anew at every request.
    COMPtr<IVariableDir> again = Open(root.get(), "Protection");
    // Both directories are still held here; had the first been released, the second could have
    // been given its address and the comparison would mean nothing.
    EXPECT_NE(IdentityOf(again.get()), IdentityOf(protection.get()));
}

TEST_F(VariableDirectoryTest, EveryLevelSharesOneObjectPerVariable)
{
    SetShowVariables();
    struct Case
    {
        const char *label;
        const char *directory; // opened below the root; null: the root itself
        const char *name;
        LONG value;
        std::vector<std::string> rootAfter;
        // Written without the leading dot, as the root's calls take it, unlike the listed names in
        // rootAfter.
        const char *fullName; // read back through the root
    };
    const Case cases[] = {
        {"an existing variable through its directory",
         "Protection",
         "ModifyCues",
         1,
         {".Protection.ModifyCues", ".Protection.ModifyPatch"},
         "Protection.ModifyCues"},
        {"an existing variable through the root",
         nullptr,
         "Protection.ModifyPatch",
         1,
         {".Protection.ModifyCues", ".Protection.ModifyPatch"},
         "Protection.ModifyPatch"},
        {"a new variable through a directory",
         "Protection",
         "Locked",
         4,
         {".Protection.ModifyCues", ".Protection.ModifyPatch", ".Protection.Locked"},
         "Protection.Locked"},
        {"a new variable two levels down",
         "Stage.Left",
         "Level",
         9,
         {".Protection.ModifyCues", ".Protection.ModifyPatch", ".Stage.Left.Level"},
         "Stage.Left.Level"},
    };
    for (const Case &c : cases)
    {
        root = new VariableDirectory;
        SetShowVariables();
        // "Stage.Left" is opened in one call, with a dotted path and before anything exists below
        // it.
        COMPtr<IVariableDir> directory = c.directory ? Open(root.get(), c.directory) : root;
        ASSERT_EQ(SetVariableValue(directory.get(), c.name, c.value), S_OK) << c.label;
        EXPECT_EQ(NamesOf(root.get()), c.rootAfter) << c.label;

        COMPtr<IVariable> inDirectory;
        COMPtr<IVariable> inRoot;
        ASSERT_EQ(directory->FindVariable(c.name, inDirectory.put()), S_OK) << c.label;
        ASSERT_EQ(root->FindVariable(c.fullName, inRoot.put()), S_OK) << c.label;
        EXPECT_EQ(IdentityOf(inDirectory.get()), IdentityOf(inRoot.get())) << c.label;

        // A later change through either is read through both.
        ASSERT_EQ(SetVariableValue(root.get(), c.fullName, c.value + 100), S_OK) << c.label;
        // For the first case the value goes from 1 to 101 through the root, read in the directory,
        // then to 201 through the directory, read in the root.
        PropertyValue value;
        ASSERT_EQ(directory->GetValue(c.name, &value), S_OK) << c.label;
        EXPECT_EQ(IntOf(value), c.value + 100) << c.label;
        ASSERT_EQ(SetVariableValue(directory.get(), c.name, c.value + 200), S_OK) << c.label;
        ASSERT_EQ(root->GetValue(c.fullName, &value), S_OK) << c.label;
        EXPECT_EQ(IntOf(value), c.value + 200) << c.label;
    }
}

TEST_F(VariableDirectoryTest, ANewVariableReachesTheLevelsBetweenButNotAnOlderSnapshot)
{
    COMPtr<IVariableDir> stage = Open(root.get(), "Stage");
    COMPtr<IVariableDir> left = Open(stage.get(), "Left");
    // A second "Stage" that is not on the path by which "Left" was opened, so a variable made
    // through "Left" has no way to reach it.
    COMPtr<IVariableDir> otherStage = Open(root.get(), "Stage");
    ASSERT_EQ(SetVariableValue(left.get(), "Level", 9), S_OK);
    // The full name from the root is listed even two levels down, not just "Level".
    EXPECT_EQ(NamesOf(left.get()), std::vector<std::string>{".Stage.Left.Level"});
    EXPECT_EQ(NamesOf(stage.get()), std::vector<std::string>{".Stage.Left.Level"});
    EXPECT_EQ(NamesOf(root.get()), std::vector<std::string>{".Stage.Left.Level"});
    // Opened before the variable was made: it does not see it.
    EXPECT_TRUE(NamesOf(otherStage.get()).empty());
}

TEST_F(VariableDirectoryTest, SettingThroughAnOlderDirectoryKeepsOneVariableUnderTheName)
{
    COMPtr<IVariableDir> protection = Open(root.get(), "Protection");
    // Made through the root after the directory was opened.
    ASSERT_EQ(SetVariableValue(root.get(), "Protection.Locked", 1), S_OK);
    // The directory was opened before the variable existed, so its own list lacks it. Setting must
    // still find the root's variable and change it from 1 to 2; making another would list the name
    // twice in the root.
    ASSERT_EQ(SetVariableValue(protection.get(), "Locked", 2), S_OK);
    EXPECT_EQ(NamesOf(root.get()), std::vector<std::string>{".Protection.Locked"});
    // The set has also brought the root's variable into the older directory's list.
    EXPECT_EQ(NamesOf(protection.get()), std::vector<std::string>{".Protection.Locked"});
    PropertyValue value;
    ASSERT_EQ(root->GetValue("Protection.Locked", &value), S_OK);
    EXPECT_EQ(IntOf(value), 2);
}

TEST_F(VariableDirectoryTest, ASubDirectoryKeepsWorkingAfterTheShowLetsTheRootGo)
{
    // Fetched while the root is still empty and kept past its release, to see what happens to the
    // root's list afterwards.
    COMPtr<IContainer> rootVariables;
    ASSERT_EQ(root->GetVariables(rootVariables.put()), S_OK);
    // The "Stage" directory is a temporary, released at the end of this statement, so "Left" has
    // to keep alive whatever it needs of the levels above.
    COMPtr<IVariableDir> left = Open(Open(root.get(), "Stage").get(), "Left");
    root.reset();
    ASSERT_EQ(SetVariableValue(left.get(), "Level", 9), S_OK);
    DWORD count = 0;
    rootVariables->GetCount(&count);
    // The container was fetched with no variables in it, so the count of 1 shows that it follows
    // later changes and that "Left" still reaches it without the test's root pointer.
    EXPECT_EQ(count, 1u);
    PropertyValue value;
    ASSERT_EQ(left->GetValue("Level", &value), S_OK);
    EXPECT_EQ(IntOf(value), 9);
}

} // namespace
