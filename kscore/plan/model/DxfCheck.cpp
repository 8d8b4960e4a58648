#include "kscore/plan/model/DxfCheck.h"

#include "kscore/plan/model/Drawing.h"

#include <dime/Model.h>
#include <dime/entities/Block.h>
#include <dime/entities/Insert.h>
#include <dime/sections/EntitiesSection.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
// Counts stop growing here: far past every limit, and never overflowing.
constexpr std::uint64_t kCountCap = std::uint64_t{1} << 62;

std::uint64_t CappedSum(std::uint64_t a, std::uint64_t b)
{
    return std::min(kCountCap, a + b);
}

std::uint64_t CappedProduct(std::uint64_t a, std::uint64_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return a > kCountCap / b ? kCountCap : a * b;
}

// The file's lines as the reader splits them: a line ends at LF, or at CR together with the CRs and the
// one LF that follow it. A line longer than the reader takes is cut and marked.
class Lines
{
public:
    // The buffer is no longer than the file: a drawing of a few hundred bytes is not read through a
    // megabyte cleared first.
    Lines(std::FILE *file, std::uint64_t size, WorkProgress *progress)
        : mFile(file), mSize(size), mProgress(progress),
          mBuffer(static_cast<std::size_t>(std::clamp<std::uint64_t>(size, 1, kChunk)))
    {
    }

    bool Next(std::string &line, bool &tooLong)
    {
        line.clear();
        tooLong = false;
        bool any = false;
        for (;;)
        {
            if (mAt == mEnd && !fill())
            {
                if (any)
                    ++mNumber;
                return any;
            }
            if (mAfterCr)
            {
                const char c = mBuffer[mAt];
                if (c == '\r')
                {
                    ++mAt;
                    continue;
                }
                mAfterCr = false;
                if (c == '\n')
                {
                    ++mAt;
                    continue;
                }
            }
            any = true;
            // The rest of the line in this chunk, taken whole.
            const char *start = mBuffer.data() + mAt;
            const char *end = mBuffer.data() + mEnd;
            const char *stop = std::find_if(start, end, [](char c) { return c == '\n' || c == '\r'; });
            const std::size_t room = kDxfLongestLine - std::min(kDxfLongestLine, line.size());
            const auto length = static_cast<std::size_t>(stop - start);
            line.append(start, std::min(length, room));
            tooLong = tooLong || length > room;
            mAt += length;
            if (stop == end)
                continue;
            mAfterCr = *stop == '\r';
            ++mAt;
            ++mNumber;
            return true;
        }
    }

    // The number of the line read last, from 1.
    std::uint64_t Number() const { return mNumber; }
    bool Cancelled() const { return mCancelled; }

private:
    bool fill()
    {
        if (mCancelled)
            return false;
        mAt = 0;
        mEnd = std::fread(mBuffer.data(), 1, mBuffer.size(), mFile);
        mRead += mEnd;
        if (!ProgressAdvance(mProgress, mRead, mSize))
        {
            mCancelled = true;
            mEnd = 0;
        }
        return mEnd > 0;
    }

    std::FILE *mFile;
    std::uint64_t mSize;
    WorkProgress *mProgress;
    std::vector<char> mBuffer;
    std::size_t mAt = 0;
    std::size_t mEnd = 0;
    std::uint64_t mRead = 0;
    std::uint64_t mNumber = 0;
    bool mAfterCr = false;
    bool mCancelled = false;
};

bool IsBlank(char c)
{
    return c != '\n' && c != '\r' && std::isspace(static_cast<unsigned char>(c));
}

std::size_t SkipBlanks(const std::string &line)
{
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    return at;
}

// How many characters the reader may take as one number from the line: the run of digits, signs, points,
// exponents and hexadecimal letters after the blanks.
std::size_t NumberRun(const std::string &line)
{
    const std::size_t start = SkipBlanks(line);
    std::size_t at = start;
    while (at < line.size() && (std::isxdigit(static_cast<unsigned char>(line[at])) || line[at] == '+' ||
                                line[at] == '-' || line[at] == '.' || line[at] == 'x' || line[at] == 'X'))
        ++at;
    return at - start;
}

// A whole number as the reader reads one: blanks, a sign, then "0x" and hexadecimal digits or decimal
// digits, converted as strtol converts with base 0 (so a leading 0 makes it octal); the rest of the line is
// not looked at. Nothing when no number starts there.
std::optional<long> ReadInteger(const std::string &line)
{
    std::size_t at = SkipBlanks(line);
    std::size_t first = at;
    if (first < line.size() && (line[first] == '-' || line[first] == '+'))
        ++first;
    // Plain decimal digits, the form nearly every line has, are read here; the rest as strtol reads them.
    if (first < line.size() && line[first] != '0')
    {
        long value = 0;
        std::size_t end = first;
        for (; end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])); ++end)
        {
            const long digit = line[end] - '0';
            value = value > (std::numeric_limits<long>::max() - digit) / 10 ? std::numeric_limits<long>::max()
                                                                            : value * 10 + digit;
        }
        if (end == first)
            return std::nullopt;
        return line[at] == '-'
                   ? (value == std::numeric_limits<long>::max() ? std::numeric_limits<long>::min() : -value)
                   : value;
    }
    std::string text;
    if (at < line.size() && (line[at] == '-' || line[at] == '+'))
        text += line[at++];
    const std::size_t digits = text.size();
    auto take = [&](auto isDigit) {
        while (at < line.size() && isDigit(static_cast<unsigned char>(line[at])))
            text += line[at++];
    };
    if (at < line.size() && line[at] == '0')
    {
        text += line[at++];
        if (at < line.size() && line[at] == 'x')
        {
            text += line[at++];
            take([](unsigned char c) { return std::isxdigit(c) != 0; });
            if (text.size() - digits < 3)
                return std::nullopt;
        }
        else
            take([](unsigned char c) { return std::isdigit(c) != 0; });
    }
    if (text.size() == digits)
        return std::nullopt;
    return std::strtol(text.c_str(), nullptr, 0);
}

// A string value as the reader keeps it: the line after its blanks, up to a NUL (the reader's strings end
// there).
std::string StringValue(const std::string &line)
{
    const std::size_t start = SkipBlanks(line);
    return line.substr(start, line.find('\0', start) - start);
}

// An entity or section name compared loosely: without its blanks, in capitals. Looser than the reader,
// so the check never misses what the reader would see.
std::string Word(const std::string &line)
{
    std::string word = StringValue(line);
    while (!word.empty() && IsBlank(word.back()))
        word.pop_back();
    for (char &c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

std::string Quoted(const std::string &text)
{
    const std::size_t shown = 40;
    return "\"" + (text.size() > shown ? text.substr(0, shown) + "..." : text) + "\"";
}

// The entities that the reader's walk meets, of one block or of the drawing itself.
struct Container
{
    std::uint64_t items = 0;
    std::uint64_t entities = 0;
    // The blocks inserted, with how many times each insert repeats its block.
    std::vector<std::pair<std::string, std::uint64_t>> inserts;
};

struct Entity
{
    std::string type;
    std::uint64_t line = 0;
    std::string handle;
    std::string layer;
    // An LWPOLYLINE's point count as the reader keeps it (the last given, cut to 32 bits), the count in
    // force when its first point came (the reader's arrays are that long), and the x and y coordinates
    // from then on (the reader drops those before a count).
    std::int32_t declared = 0;
    std::optional<std::int32_t> allocated;
    std::uint64_t xs = 0;
    std::uint64_t ys = 0;
    // An INSERT's block, a BLOCK's names, and an insert's columns and rows.
    std::vector<std::string> names;
    long columns = 1;
    long rows = 1;
};

std::string Naming(const Entity &entity)
{
    std::string text = "the " + entity.type + " at line " + GroupedNumber(entity.line);
    if (!entity.handle.empty())
        text += " (handle " + entity.handle + (entity.layer.empty() ? ")" : ", layer " + entity.layer + ")");
    else if (!entity.layer.empty())
        text += " (layer " + entity.layer + ")";
    return text;
}

bool IsItem(const std::string &type)
{
    return type == "LINE" || type == "CIRCLE" || type == "ARC" || type == "LWPOLYLINE" || type == "POLYLINE";
}

class Scan
{
public:
    explicit Scan(DxfCheck &result) : mResult(result) { mContainers.emplace_back(); }

    // One group: its code and its value line. False once the file is refused.
    bool Group(long code, const std::string &value, std::uint64_t line)
    {
        if (code != 0)
        {
            if (mEntity)
                Field(code, value);
            else if (code == 2 && mSectionPending)
            {
                mSection = Word(value);
                mSectionPending = false;
                mCurrent = mSection == "ENTITIES" ? 0 : kNone;
            }
            return true;
        }
        if (!CloseEntity())
            return false;
        const std::string word = Word(value);
        mSectionPending = false;
        // The reader takes everything up to a block's ENDBLK as the block's entities, a section's start or
        // end among them.
        const bool inBlock = mSection == "BLOCKS" && mCurrent != kNone;
        if (word == "SECTION" && !inBlock)
        {
            mSawSection = true;
            mInSection = true;
            mSectionPending = true;
            mCurrent = kNone;
            return true;
        }
        if (word == "ENDSEC" && !inBlock)
        {
            mInSection = false;
            mSection.clear();
            mCurrent = kNone;
            return true;
        }
        // The reader ends at the end marker between sections; inside one it is just an entity it skips.
        if (word == "EOF" && !mInSection)
        {
            mSawEnd = true;
            return true;
        }
        if (word == "EOF" && inBlock)
            mEndInBlock = true;
        mEntity = std::make_unique<Entity>();
        mEntity->type = word;
        mEntity->line = line;
        return true;
    }

    // Whether the reader stops here.
    bool Ended() const { return mSawEnd; }

    // At the end of the file: the blocks followed from the drawing. False when the file is refused.
    bool Finish()
    {
        if (!CloseEntity() || !ClosePolyline())
            return false;
        if (mEndInBlock && mSection == "BLOCKS" && mCurrent != kNone)
            return Refuse("The drawing holds " + mOpenBlock + " that is never ended (ENDBLK).");
        if (!mSawEnd)
            return Refuse(mSawSection ? "The file ends before its end marker (EOF): it seems cut short."
                                      : "The file holds no DXF drawing.");
        return Expand();
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    bool Refuse(const std::string &why)
    {
        mResult.refusal = why;
        return false;
    }

    void Field(long code, const std::string &value)
    {
        Entity &entity = *mEntity;
        switch (code)
        {
        case 5:
            entity.handle = StringValue(value);
            break;
        case 8:
            entity.layer = StringValue(value);
            break;
        case 2:
        case 3:
            // A block is looked for by every name it gives; an insert's block is its last group 2, as the
            // reader takes it (it passes a group 3 over).
            if (entity.type == "BLOCK")
                entity.names.push_back(StringValue(value));
            else if (entity.type == "INSERT" && code == 2)
                entity.names.assign(1, StringValue(value));
            break;
        case 10:
        case 20:
        case 40:
        case 41:
        case 42:
            if (entity.type != "LWPOLYLINE")
                break;
            if (!entity.allocated && entity.declared > 0)
                entity.allocated = entity.declared;
            if (entity.allocated && code == 10)
                ++entity.xs;
            else if (entity.allocated && code == 20)
                ++entity.ys;
            break;
        case 70:
        case 71:
            if (entity.type == "INSERT")
                if (const std::optional<long> n = ReadInteger(value))
                    (code == 70 ? entity.columns : entity.rows) = std::clamp(*n, 0L, 32767L);
            break;
        case 90:
            if (const std::optional<long> n = ReadInteger(value))
                entity.declared = static_cast<std::int32_t>(*n);
            break;
        default:
            break;
        }
    }

    // A POLYLINE's points come as the VERTEX entities that follow it, up to its SEQEND.
    bool ClosePolyline()
    {
        if (!mPolyline)
            return true;
        const Entity polyline = *mPolyline;
        mPolyline.reset();
        if (mVertices > DrawingItem::kMaxPoints)
            return Refuse("The drawing holds " + Naming(polyline) + " of " + GroupedNumber(mVertices) +
                          " points; a plan's polyline holds at most " +
                          GroupedNumber(DrawingItem::kMaxPoints) + ".");
        return true;
    }

    bool CloseEntity()
    {
        if (!mEntity)
            return true;
        std::unique_ptr<Entity> entity = std::move(mEntity);
        if (mPolyline && entity->type == "VERTEX")
            ++mVertices;
        else if (!ClosePolyline())
            return false;
        if (entity->type == "POLYLINE")
        {
            mPolyline = std::make_unique<Entity>(*entity);
            mVertices = 0;
        }
        if (entity->type == "LWPOLYLINE" && entity->declared > 0)
        {
            const auto declared = static_cast<std::uint64_t>(entity->declared);
            const std::uint64_t points = std::max(entity->xs, entity->ys);
            if (entity->declared > kDxfMostPolylinePoints ||
                (entity->allocated && *entity->allocated > kDxfMostPolylinePoints))
                return Refuse("The drawing holds " + Naming(*entity) + " of " +
                              GroupedNumber(std::max(declared, points)) +
                              " points; the DXF reader takes at most " +
                              GroupedNumber(kDxfMostPolylinePoints) + " points in one polyline.");
            // The reader would leave points unset, or hand out more than it keeps.
            if (entity->xs < declared || entity->ys < declared ||
                (entity->allocated && *entity->allocated < entity->declared))
                return Refuse("The drawing holds " + Naming(*entity) + " that declares " +
                              GroupedNumber(declared) + " points but gives " +
                              GroupedNumber(std::min(entity->xs, entity->ys)) + " in order.");
        }
        if (mSection == "BLOCKS")
        {
            if (entity->type == "BLOCK")
            {
                mCurrent = mContainers.size();
                mOpenBlock = Naming(*entity);
                mContainers.emplace_back();
                for (const std::string &name : entity->names)
                {
                    std::vector<std::size_t> &named = mBlocks[name];
                    if (std::find(named.begin(), named.end(), mCurrent) == named.end())
                        named.push_back(mCurrent);
                }
                return true;
            }
            if (entity->type == "ENDBLK")
            {
                mCurrent = kNone;
                return true;
            }
        }
        if (mCurrent == kNone)
            return true;
        Container &container = mContainers[mCurrent];
        container.entities = CappedSum(container.entities, 1);
        if (IsItem(entity->type))
            container.items = CappedSum(container.items, 1);
        if (entity->type == "INSERT" && !entity->names.empty())
            container.inserts.emplace_back(entity->names.front(),
                                           CappedProduct(static_cast<std::uint64_t>(entity->columns),
                                                         static_cast<std::uint64_t>(entity->rows)));
        return true;
    }

    // Follows the inserts from the drawing itself without recursion: each block's expanded counts once,
    // a block met again while it is being followed is a loop, and the depth of inserts within inserts is
    // measured.
    bool Expand()
    {
        struct Totals
        {
            std::uint64_t items = 0;
            std::uint64_t entities = 0;
            unsigned depth = 0;
        };
        enum class Mark
        {
            New,
            Open,
            Done
        };
        std::vector<Mark> marks(mContainers.size(), Mark::New);
        std::vector<Totals> totals(mContainers.size());
        struct Frame
        {
            std::size_t container;
            std::size_t insert = 0;
            std::size_t block = 0;
        };
        std::vector<Frame> stack{{0}};
        std::vector<std::string> path;
        marks[0] = Mark::Open;
        totals[0] = {mContainers[0].items, mContainers[0].entities, 0};
        while (!stack.empty())
        {
            Frame &frame = stack.back();
            const Container &container = mContainers[frame.container];
            if (frame.insert == container.inserts.size())
            {
                marks[frame.container] = Mark::Done;
                const Totals done = totals[frame.container];
                stack.pop_back();
                if (!path.empty())
                    path.pop_back();
                if (stack.empty())
                    break;
                // The finished block adds to the insert that led to it.
                Frame &parent = stack.back();
                const auto &[name, times] = mContainers[parent.container].inserts[parent.insert];
                (void)name;
                Totals &into = totals[parent.container];
                into.items = CappedSum(into.items, CappedProduct(done.items, times));
                into.entities = CappedSum(into.entities, CappedProduct(done.entities, times));
                into.depth = std::max(into.depth, done.depth + 1);
                ++parent.block;
                continue;
            }
            const auto &[name, times] = container.inserts[frame.insert];
            const auto found = mBlocks.find(name);
            if (found == mBlocks.end() || frame.block >= found->second.size())
            {
                ++frame.insert;
                frame.block = 0;
                continue;
            }
            const std::size_t block = found->second[frame.block];
            if (marks[block] == Mark::Open)
            {
                std::string through;
                for (const std::string &step : path)
                    if (step != name)
                        through += (through.empty() ? "" : ", ") + Quoted(step);
                return Refuse("The drawing's block " + Quoted(name) + " inserts itself" +
                              (through.empty() ? "" : " (through " + through + ")") +
                              ", so the drawing never ends.");
            }
            if (marks[block] == Mark::Done)
            {
                Totals &into = totals[frame.container];
                into.items = CappedSum(into.items, CappedProduct(totals[block].items, times));
                into.entities = CappedSum(into.entities, CappedProduct(totals[block].entities, times));
                into.depth = std::max(into.depth, totals[block].depth + 1);
                ++frame.block;
                continue;
            }
            if (stack.size() > kDxfDeepestInserts)
                return Refuse("The drawing's blocks insert blocks more than " +
                              GroupedNumber(kDxfDeepestInserts) + " deep (at " + Quoted(name) +
                              "); the DXF reader cannot follow them.");
            marks[block] = Mark::Open;
            totals[block] = {mContainers[block].items, mContainers[block].entities, 0};
            path.push_back(name);
            stack.push_back({block});
        }
        mResult.items = totals[0].items;
        mResult.entities = totals[0].entities;
        if (mResult.items > Drawing::kMaxItems)
            return Refuse(
                "The drawing makes " +
                (mResult.items >= kCountCap ? std::string("countless") : GroupedNumber(mResult.items)) +
                " lines, circles, arcs and polylines; a plan holds at most " +
                GroupedNumber(Drawing::kMaxItems) + " items.");
        if (mResult.entities > kDxfMostEntities)
            return Refuse("The drawing's inserts expand to more than " + GroupedNumber(kDxfMostEntities) +
                          " entities, more than the DXF reader can go through.");
        return true;
    }

    DxfCheck &mResult;
    std::vector<Container> mContainers;
    std::map<std::string, std::vector<std::size_t>> mBlocks;
    std::string mSection;
    bool mSectionPending = false;
    bool mSawSection = false;
    bool mSawEnd = false;
    bool mInSection = false;
    std::size_t mCurrent = kNone;
    // The block being read, as the user is told of it, and whether the end marker was met inside it.
    std::string mOpenBlock;
    bool mEndInBlock = false;
    std::unique_ptr<Entity> mEntity;
    std::unique_ptr<Entity> mPolyline;
    std::uint64_t mVertices = 0;
};

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

std::string GroupedNumber(std::uint64_t n)
{
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string CheckDxfInserts(dimeModel &model)
{
    auto *drawing = static_cast<dimeEntitiesSection *>(model.findSection("ENTITIES"));
    if (!drawing)
        return {};
    // The block the reader's walk goes into at an entity: an insert's, or a BLOCK met among the entities,
    // which it walks like an inserted one.
    const auto blockOf = [](dimeEntity *entity) -> dimeBlock * {
        if (!entity)
            return nullptr;
        if (entity->typeId() == dimeBase::dimeInsertType)
            return static_cast<dimeInsert *>(entity)->getBlock();
        return entity->typeId() == dimeBase::dimeBlockType ? static_cast<dimeBlock *>(entity) : nullptr;
    };
    const auto nameOf = [](const dimeBlock *block) {
        return Quoted(block->getName() ? block->getName() : "");
    };
    // A block being followed has no depth yet; a finished one has the depth of the inserts below it.
    std::unordered_map<const dimeBlock *, std::optional<unsigned>> depths;
    struct Frame
    {
        dimeBlock *block;
        int next = 0;
        unsigned depth = 0;
    };
    std::vector<Frame> stack;
    const auto tooDeep = [] {
        return "The drawing's inserts are nested more than " + GroupedNumber(kDxfDeepestInserts) +
               " deep; the DXF reader cannot follow them.";
    };
    for (int i = 0; i < drawing->getNumEntities(); ++i)
    {
        dimeBlock *first = blockOf(drawing->getEntity(i));
        if (!first || depths.count(first))
            continue;
        depths[first] = std::nullopt;
        stack.push_back({first});
        while (!stack.empty())
        {
            Frame &frame = stack.back();
            if (frame.next == frame.block->getNumEntities())
            {
                const Frame done = frame;
                depths[done.block] = done.depth;
                stack.pop_back();
                if (!stack.empty())
                    stack.back().depth = std::max(stack.back().depth, done.depth + 1);
                continue;
            }
            dimeBlock *inner = blockOf(frame.block->getEntity(frame.next++));
            if (!inner)
                continue;
            if (const auto known = depths.find(inner); known != depths.end())
            {
                if (!known->second)
                    return "The drawing's block " + nameOf(inner) +
                           " inserts itself, so the drawing never ends.";
                if (stack.size() + *known->second >= kDxfDeepestInserts)
                    return tooDeep();
                frame.depth = std::max(frame.depth, *known->second + 1);
                continue;
            }
            if (stack.size() >= kDxfDeepestInserts)
                return tooDeep();
            depths[inner] = std::nullopt;
            stack.push_back({inner});
        }
    }
    return {};
}

DxfCheck CheckDxfFile(const std::string &path, WorkProgress *progress)
{
    DxfCheck result;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
    {
        result.refusal = "The file cannot be opened.";
        return result;
    }
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    if (size <= 0)
    {
        result.refusal = size == 0 ? "The file is empty." : "The file cannot be read.";
        return result;
    }
    char head[18] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file.get());
    if (got == sizeof head && std::string(head, sizeof head) == "AutoCAD Binary DXF")
    {
        result.refusal =
            "The file is a binary DXF drawing; only DXF drawings saved as text (ASCII) are read.";
        return result;
    }
    std::fseek(file.get(), 0, SEEK_SET);

    Lines lines(file.get(), static_cast<std::uint64_t>(size), progress);
    Scan scan(result);
    std::string code;
    std::string value;
    bool codeTooLong = false;
    bool valueTooLong = false;
    auto lineRefused = [&](const std::string &line, bool tooLong, std::uint64_t number) {
        if (tooLong)
            result.refusal = "Line " + GroupedNumber(number) + " is longer than the DXF reader takes (" +
                             GroupedNumber(kDxfLongestLine) + " characters).";
        else if (NumberRun(line) > kDxfLongestNumber)
            result.refusal =
                "Line " + GroupedNumber(number) + " holds a number longer than the DXF reader takes.";
        return !result.refusal.empty();
    };
    while (lines.Next(code, codeTooLong))
    {
        const std::uint64_t codeLine = lines.Number();
        if (lineRefused(code, codeTooLong, codeLine))
            return result;
        const std::optional<long> group = ReadInteger(code);
        if (!group)
        {
            result.refusal = "Line " + GroupedNumber(codeLine) + " holds " + Quoted(code) +
                             " where a group code belongs: the file is not a DXF drawing or is damaged.";
            return result;
        }
        if (!lines.Next(value, valueTooLong))
            break;
        // An entity is named by the line of its name, the group's value.
        if (lineRefused(value, valueTooLong, lines.Number()) || !scan.Group(*group, value, lines.Number()))
            return result;
        if (scan.Ended())
            break;
    }
    if (lines.Cancelled())
    {
        result.cancelled = true;
        return result;
    }
    scan.Finish();
    return result;
}
