// Fuzz target: any bytes received by the remote command server, cut into lines in blocks as its connection
// receives them (the first bytes say where the blocks end), and every line posted to a show of dimmers and
// cues and run there as the GUI thread runs posted lines. A crash, a sanitizer report or an abort is a
// finding: lines that depend on where the blocks were cut, or a line handed on longer than the reader
// takes or holding its line end. A run:
//     bin/CommandLineFuzz -max_total_time=60 /tmp/command-corpus ../tests/data/fuzz/commands

#include "kscore/devices/RemoteLineReader.h"
#include "kscore/document/EngineLineSink.h"
#include "kscore/engine/LightingEngine.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// One show for the process: a few dimmers on their channels and some scene cues, so that channel
// expressions and cue words both find something to act on.
struct CommandWorld
{
    CommandWorld()
    {
        show = world.NewShow();
        LargeShowSize size;
        size.fixtures = 12;
        size.channels = 16;
        size.cues = 4;
        size.submasterPages = size.sequences = size.buttonPages = 1;
        size.stepsPerSequence = 2;
        if (!show || !BuildLargeShow(*show, size))
            std::abort();
        sink = std::make_unique<EngineLineSink>(show->GetLightingEngine()->Face());
    }
    ShowWorld world;
    KestraneDocument *show = nullptr;
    std::unique_ptr<EngineLineSink> sink;
};

CommandWorld &World()
{
    static CommandWorld *const world = new CommandWorld;
    return *world;
}

std::vector<std::string> Lines(const std::vector<std::uint8_t> &bytes, const std::vector<std::size_t> &cuts,
                               bool &overflowed)
{
    RemoteLineReader reader;
    std::vector<std::string> lines;
    const auto take = [&](std::string line) { lines.push_back(std::move(line)); };
    std::size_t at = 0;
    for (std::size_t cut : cuts)
    {
        const std::size_t count = std::min(cut, bytes.size() - at);
        // Each block in a buffer of its own size, so a read past a block is seen.
        const std::vector<std::uint8_t> block(bytes.begin() + at, bytes.begin() + at + count);
        reader.Feed(block.data(), block.size(), take);
        at += count;
    }
    const std::vector<std::uint8_t> rest(bytes.begin() + at, bytes.end());
    reader.Feed(rest.data(), rest.size(), take);
    overflowed = reader.Overflowed();
    if (reader.PendingSize() > RemoteLineReader::kMaxLine)
        std::abort();
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The show's engine posts its events, and the posted lines, to the application.
    new QCoreApplication(*argc, *argv);
    World();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte: how many block lengths follow (at most 15); each length byte is one block, in units
    // of 16 bytes so that blocks reach past the longest line.
    if (size == 0)
        return 0;
    const std::size_t cutCount = std::min<std::size_t>(data[0] & 0x0F, size - 1);
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < cutCount; ++i)
        cuts.push_back(std::size_t(data[1 + i]) * 16);
    const std::vector<std::uint8_t> bytes(data + 1 + cutCount, data + size);

    bool overflowed = false, overflowedInBlocks = false;
    const std::vector<std::string> lines = Lines(bytes, {}, overflowed);
    if (Lines(bytes, cuts, overflowedInBlocks) != lines || overflowedInBlocks != overflowed)
        std::abort();
    CommandWorld &world = World();
    for (const std::string &line : lines)
    {
        if (line.size() > RemoteLineReader::kMaxLine || line.find('\r') != std::string::npos)
            std::abort();
        world.sink->PostLine(ORX::String::FromBytes(line));
    }
    // The GUI thread's loop runs what was posted.
    QCoreApplication::sendPostedEvents();
    // Each line that changed levels is a step of the show's undo history, which would otherwise hold every
    // input's steps for the whole run.
    COMPtr<IUndoHistory> history;
    if (SUCCEEDED(world.show->GetUndoHistory(history.put())) && history)
        history->Clear();
    return 0;
}
