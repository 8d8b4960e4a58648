#pragma once
// The cue text of the Vardelle console: a block of CR LF lines a cue with its number, its up and down
// times in seconds and the levels of the show's channels, written and read as bytes.
//
//       CUE 1.5
//           UP 2.5
//           DOWN 0.0
//           DELAY 0.0
//         CHANNEL 1,FL 2,50 3,0 ...   (twelve entries a line, each followed by a space)
//
// Levels go out as the console reads them: "FL" for full, else a whole percentage. A percentage p reads
// back as (p x 255) / 100, and the percentage written for a level is the nearest one, so text written
// from read levels is written again byte for byte.

#include "platform/Types.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

struct VardelleCue
{
    // Whole x 100 + hundredths; -1 for a cue without a number.
    LONG number = -1;
    LONG upMs = 0;
    LONG downMs = 0;
    struct Level
    {
        // 1-based, as the text numbers channels.
        DWORD channel = 0;
        BYTE level = 0;
        bool operator==(const Level &) const = default;
    };
    std::vector<Level> levels;
    bool operator==(const VardelleCue &) const = default;
};

enum class VardelleReadResult
{
    Read,
    // A keyword that is not the expected one, a word too long, an entry that is no number.
    FormatError,
};

// One cue's block: cue, up, down and delay lines, the channels' levels in the order given, twelve a
// line, and the two empty lines after it. A cue without times (not a scene cue) is written with 0.0.
void WriteVardelleCueBlock(std::ostream &out, const VardelleCue &cue);
// The nearest whole percentage, "FL" where that is 100.
std::string VardelleLevelWord(BYTE level);
// "FL" is 255; any other word is a whole percentage from its leading digits, 0 to 100 (outside that
// range it is held at the nearer end).
BYTE VardelleLevelFromWord(const std::string &word);
// The cue number as the text gives it: the value / 100 with at most six significant digits.
std::string VardelleCueNumberText(LONG number);

// Reads a whole cue text into cues, in file order. Nothing is changed by the caller until this has
// answered Read, so a text that fails part way changes nothing.
VardelleReadResult ReadVardelleText(std::istream &in, std::vector<VardelleCue> &cues);
