// Fuzz target: any bytes read as a Vardelle cue text, as File, Import, Vardelle reads the file. A crash, a
// sanitizer report or an abort is a finding: a text that was read but whose cues, written out as the
// export writes them, do not read back to cues that are written again byte for byte. A run:
//     bin/VardelleTextFuzz -max_total_time=60 /tmp/vardelle-corpus ../tests/data/exchange

#include "kscore/document/exchange/VardelleCueText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::string Written(const std::vector<VardelleCue> &cues)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (const VardelleCue &cue : cues)
        WriteVardelleCueBlock(out, cue);
    return out.str();
}

bool Read(const std::string &text, std::vector<VardelleCue> &cues)
{
    std::istringstream in(text);
    return ReadVardelleText(in, cues) == VardelleReadResult::Read;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<VardelleCue> cues;
    if (!Read(std::string(reinterpret_cast<const char *>(data), size), cues))
        return 0;
    if (cues.empty())
        std::abort();
    // Times are written to a tenth of a second and levels as whole percentages, so the first text written
    // may say less than the file did; from then on text and cues stay as they are.
    const std::string first = Written(cues);
    std::vector<VardelleCue> again;
    if (!Read(first, again) || again.size() != cues.size() || Written(again) != first)
        std::abort();
    for (std::size_t i = 0; i < cues.size(); ++i)
        if (again[i].levels.size() != cues[i].levels.size())
            std::abort();
    return 0;
}
