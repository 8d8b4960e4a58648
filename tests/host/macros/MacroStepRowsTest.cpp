// The rows of the macro view: a depth-first walk of a macro's lists, and inserting and deleting steps
// through a row, which must land in the list and at the place the row stands for.

#include "host/macros/MacroStepRows.h"
#include "tests/host/macros/MacroTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

using namespace macrotest;

namespace {
// One letter for each step, because Build reads an outline character by character and the row
// count is later checked by counting letters. Q and B stand for blocks, the others for plain
// steps.
constexpr ZAFId kP = 0x80020001, kQ = 0x80020002, kR = 0x80020003, kS = 0x80020004, kX = 0x80020005,
                kY = 0x80020006, kNew = 0x80020007, kB = 0x80020008, kZ = 0x80020009;
const std::map<ZAFId, std::string> kNames = {{kP, "P"}, {kQ, "Q"},   {kR, "R"}, {kS, "S"}, {kX, "x"},
                                             {kY, "y"}, {kNew, "N"}, {kB, "B"}, {kZ, "z"}};

// A macro given as a list of names; a block's steps follow it in brackets: "P Q[x y] R S".
COMPtr<IMessageContainer> Build(const std::string &outline)
{
    COMPtr<IMessageContainer> root = MakeList();
    // The lists now open, innermost last; a new step goes into the last one. In "P Q[x y] R", P
    // and Q go to the root, "[" pushes Q's list for x and y, and "]" pops it so that R lands in
    // the root again. The root has to stay at the bottom, so an outline may not close more
    // brackets than it opens.
    std::vector<COMPtr<IMessageContainer>> open{root};
    COMPtr<IMessage> last;
    for (char c : outline)
    {
        if (c == ' ')
            continue;
        if (c == '[')
        {
            // Opens the step added just before, so a bracket must directly follow a block's
            // letter.
            open.push_back(QueryAs<IMessageContainer>(last.get()));
            continue;
        }
        if (c == ']')
        {
            open.pop_back();
            continue;
        }
        ZAFId id = 0;
        for (const auto &[each, name] : kNames)
            if (name == std::string(1, c))
                id = each;
        // The letter alone decides the kind of step, so "Q" and "Q[]" build the same empty block.
        last = c == 'Q' || c == 'B' ? MakeBlock(id) : MakeMessage(id);
        open.back()->Add(last.get());
    }
    return root;
}

// The reverse of Build, calling itself for each step that is also a container. An empty block
// comes out as "Q[]", and an id without a name makes at() throw, which fails the test.
std::string Outline(IMessageContainer *list)
{
    std::string text;
    DWORD count = 0;
    list->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IMessage> message;
        list->GetAt(i, message.put());
        if (!text.empty())
            text += ' ';
        text += kNames.at(IdOf(message.get()));
        if (COMPtr<IMessageContainer> inner = QueryAs<IMessageContainer>(message.get()))
            text += "[" + Outline(inner.get()) + "]";
    }
    return text;
}

// Each row as its name behind a tab per level.
std::string Rows(const MacroStepRows &rows)
{
    std::string text;
    for (int row = 0; row < rows.RowCount(); ++row)
    {
        // MessageAtRow has to write the depth for every row: a leftover -1 would turn into an
        // enormous tab count, and the string's constructor would throw.
        int depth = -1;
        IMessage *message = rows.MessageAtRow(row, &depth);
        text += std::string(static_cast<std::size_t>(depth), '\t') +
                (message ? kNames.at(IdOf(message)) : "?") + ",";
    }
    return text;
}

TEST(MacroStepRowsTest, RowsWalkTheMacroDepthFirstWithABlocksStepsOneLevelDeeper)
{
    struct Case
    {
        const char *macro;
        const char *rows;
        int runs;
    };
    // A run is a stretch of neighbouring rows from one list. "Q[x B[z]] S" gives four: Q, then x
    // and B, then z, then S. Nothing follows B inside Q, so no run is made for that empty
    // remainder, and the empty block in "Q[]" adds none either.
    const Case cases[] = {
        {"", "", 0},
        {"P Q[x y] R S", "P,Q,\tx,\ty,R,S,", 3},
        {"P Q[x y]", "P,Q,\tx,\ty,", 2},
        {"Q[x B[z]] S", "Q,\tx,\tB,\t\tz,S,", 4},
        {"Q[]", "Q,", 1},
    };
    for (const Case &c : cases)
    {
        int reloads = 0;
        MacroStepRows rows([&reloads] { ++reloads; });
        COMPtr<IMessageContainer> macro = Build(c.macro);
        rows.SetRoot(macro.get());
        EXPECT_EQ(Rows(rows), c.rows) << c.macro;
        EXPECT_EQ(static_cast<int>(rows.Runs().size()), c.runs) << c.macro;
        EXPECT_EQ(reloads, 1) << c.macro;
        // The row just past the end gives null, and the depth argument may be left out.
        EXPECT_EQ(rows.MessageAtRow(rows.RowCount()), nullptr) << c.macro;
    }
}

TEST(MacroStepRowsTest, TheExamplesRunsKnowWhereTheirStepsStandInTheirLists)
{
    MacroStepRows rows;
    COMPtr<IMessageContainer> macro = Build("P Q[x y] R S");
    rows.SetRoot(macro.get());
    ASSERT_EQ(rows.Runs().size(), 3u);
    struct Expected
    {
        int depth, first, end, offset;
    };
    // The end row is exclusive, and row plus offset is the step's index in its own list. Row 4 is
    // R: 4 - 2 = 2, its place in the root behind P and Q. Row 3 is y: 3 - 2 = 1 inside Q.
    const Expected expected[] = {{0, 0, 2, 0}, {1, 2, 4, -2}, {0, 4, 6, -2}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const StepRun &run = rows.Runs()[i];
        EXPECT_EQ(run.depth, expected[i].depth) << i;
        EXPECT_EQ(run.firstRow, expected[i].first) << i;
        EXPECT_EQ(run.endRow, expected[i].end) << i;
        EXPECT_EQ(run.indexOffset, expected[i].offset) << i;
    }
    // Q's steps split the root's rows in two, so the first and the last run point to the same
    // list.
    EXPECT_EQ(rows.Runs()[0].list.get(), macro.get());
    EXPECT_EQ(rows.Runs()[2].list.get(), macro.get());
}

TEST(MacroStepRowsTest, InsertAndDeleteActOnTheListTheRowStandsIn)
{
    enum Op
    {
        Insert,
        InsertBlock,
        Delete
    };
    struct Case
    {
        const char *name;
        const char *macro;
        Op op;
        int row;
        bool done;
        const char *after;
    };
    // An insert goes before the step at the row, in that step's list. A row at or past the end
    // appends to the list of the last row, which may be a nested one: in "P Q[x y]" row 4 adds
    // behind y, not behind Q. Blocks are refused both ways: they can be neither inserted nor
    // deleted through a row.
    const Case cases[] = {
        {"insert at 4 goes before R", "P Q[x y] R S", Insert, 4, true, "P Q[x y] N R S"},
        {"insert at 3 goes before y inside Q", "P Q[x y] R S", Insert, 3, true, "P Q[x N y] R S"},
        {"insert at 0 goes first", "P Q[x y] R S", Insert, 0, true, "N P Q[x y] R S"},
        {"add below the last row appends", "P Q[x y] R S", Insert, 6, true, "P Q[x y] R S N"},
        {"add far below the last row appends", "P Q[x y] R S", Insert, 60, true, "P Q[x y] R S N"},
        {"add below a block's last row appends inside it", "P Q[x y]", Insert, 4, true, "P Q[x y N]"},
        {"add below a nested block appends inside it", "Q[x B[z]]", Insert, 4, true, "Q[x B[z N]]"},
        {"add to an empty macro", "", Insert, 0, true, "N"},
        {"a block is not inserted", "P Q[x y] R S", InsertBlock, 1, false, "P Q[x y] R S"},
        {"delete 5 removes S", "P Q[x y] R S", Delete, 5, true, "P Q[x y] R"},
        {"delete 2 removes x", "P Q[x y] R S", Delete, 2, true, "P Q[y] R S"},
        {"delete 1 removes nothing", "P Q[x y] R S", Delete, 1, false, "P Q[x y] R S"},
        {"delete past the end removes nothing", "P Q[x y] R S", Delete, 6, false, "P Q[x y] R S"},
    };
    for (const Case &c : cases)
    {
        int reloads = 0;
        MacroStepRows rows([&reloads] { ++reloads; });
        COMPtr<IMessageContainer> macro = Build(c.macro);
        rows.SetRoot(macro.get());
        bool done = false;
        if (c.op == Delete)
            done = rows.DeleteAt(c.row);
        else
            done = rows.InsertAt(c.row, (c.op == Insert ? MakeMessage(kNew) : MakeBlock(kB)).get());
        EXPECT_EQ(done, c.done) << c.name;
        EXPECT_EQ(Outline(macro.get()), c.after) << c.name;
        // Each insert and each delete reloads the rows; a refused insert does not.
        EXPECT_EQ(reloads, c.op == InsertBlock ? 1 : 2) << c.name;
        // The rows were rebuilt from the changed macro: a row for every step.
        const std::string after = c.after;
        // Each step is one letter, so "P Q[x N y] R S" must have 7 rows.
        EXPECT_EQ(rows.RowCount(), std::count_if(after.begin(), after.end(), ::isalpha)) << c.name;
    }
}

TEST(MacroStepRowsTest, ARowsTextIsATabPerLevelThenTheStepsDescription)
{
    MacroStepRows rows;
    COMPtr<IMessageContainer> macro = Build("Q[x B[z]]");
    rows.SetRoot(macro.get());
    for (int row = 0; row < rows.RowCount(); ++row)
    {
        int depth = 0;
        IMessage *message = rows.MessageAtRow(row, &depth);
        ORX::String described;
        message->Describe(&described);
        // The expected text uses the step's own description, so this checks the tabs put before it
        // and not the wording.
        EXPECT_EQ(rows.RowText(row),
                  ORX::String(std::u16string(static_cast<std::size_t>(depth), u'\t')) + described)
            << row;
    }
    EXPECT_EQ(rows.RowText(0).narrow().find('\t'), std::string::npos);
    // rfind with position 0 matches only at the start: z, two levels down, begins with two tabs.
    EXPECT_EQ(rows.RowText(3).narrow().rfind("\t\t", 0), 0u);
    EXPECT_TRUE(rows.RowText(4).empty());
}
} // namespace
