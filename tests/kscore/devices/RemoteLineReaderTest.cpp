/*
 * Feeds bytes to the line reader in blocks, as a stream may deliver them, and checks the lines it
 * hands to the callback. The reader has to remember its unfinished line and a trailing CR from one
 * block to the next, which is what the split positions test. The last test covers the length
 * limit, after which a reader stays stopped.
 */
#include "kscore/devices/RemoteLineReader.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> feedInTwo(const std::string &bytes, std::size_t split, bool *fine = nullptr)
{
    RemoteLineReader reader;
    std::vector<std::string> lines;
    const auto take = [&lines](std::string line) { lines.push_back(std::move(line)); };
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    bool ok = reader.Feed(data, split, take);
    // Feed stands before the && so that the second block is fed whatever the first returned.
    ok = reader.Feed(data + split, bytes.size() - split, take) && ok;
    if (fine)
        *fine = ok;
    return lines;
}

// Brackets keep empty lines visible: two of them give [][], while no lines give an empty text.
std::string show(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
    {
        text += '[';
        for (char c : line)
            text += c == '\n' ? std::string("\\n") : std::string(1, c);
        text += ']';
    }
    return text;
}

// Every case, cut into two blocks at every byte, gives the same lines.
TEST(RemoteLineReader, LinesEndAtCrAndAnLfAfterACrIsDropped)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR", "Go\rHold\r", {"Go", "Hold"}},
        {"CR LF", "Go\r\nHold\r\n", {"Go", "Hold"}},
        {"unended rest waits", "Go\rHo", {"Go"}},
        {"LF not after a CR stays", "a\nb\r", {"a\nb"}},
        {"CR LF LF keeps the second LF", "Go\r\n\nHold\r", {"Go", "\nHold"}},
        {"empty lines", "\r\r\n\r", {"", "", ""}},
        {"channel expression", "1/10-5+12*75\r\n", {"1/10-5+12*75"}},
    };
    for (const Case &c : cases)
    {
        // Both ends are included, so an empty first or second block is tried as well as a cut
        // between CR and LF.
        for (std::size_t split = 0; split <= c.bytes.size(); ++split)
        {
            bool fine = false;
            EXPECT_EQ(show(feedInTwo(c.bytes, split, &fine)), show(c.lines))
                << c.name << ", split at " << split;
            EXPECT_TRUE(fine) << c.name;
        }
    }
}

TEST(RemoteLineReader, APendingLineLongerThan4096BytesStopsTheReader)
{
    struct Case
    {
        std::size_t length;
        bool fine;
    };
    // The limit is inclusive: 4096 pending bytes still wait for their CR, and one more stops the
    // reader.
    const Case cases[] = {{4095, true}, {4096, true}, {4097, false}, {1 << 20, false}};
    for (const Case &c : cases)
    {
        RemoteLineReader reader;
        std::vector<std::string> lines;
        const std::string text(c.length, 'x');
        const bool fine = reader.Feed(reinterpret_cast<const std::uint8_t *>(text.data()), text.size(),
                                      [&lines](std::string line) { lines.push_back(std::move(line)); });
        EXPECT_EQ(fine, c.fine) << c.length;
        EXPECT_EQ(reader.Overflowed(), !c.fine) << c.length;
        // Even a block of 1,048,576 bytes must not make the reader hold more than the limit.
        EXPECT_LE(reader.PendingSize(), RemoteLineReader::kMaxLine) << c.length;
        // The end of the line: a reader that overflowed ignores it and hands nothing on.
        const std::uint8_t cr = 13;
        reader.Feed(&cr, 1, [&lines](std::string line) { lines.push_back(std::move(line)); });
        EXPECT_EQ(lines.size(), c.fine ? 1u : 0u) << c.length;
    }
}
} // namespace
