#pragma once
// What the DXF reader can hold, checked before it is handed a file. The reader counts an LWPOLYLINE's
// points in 16 bits and writes before its arrays past 32,768 of them; it reads a line into 4,096 bytes and
// a number into 512 without looking at their length; it leaves an LWPOLYLINE's points unset where the file
// gives fewer than it declares; it follows block inserts by recursion, so a block that inserts itself
// never ends and deep nesting runs out of stack; and an INSERT may repeat its block in rows and columns,
// so a small file can expand beyond what a plan holds. The check reads the file once, line by line as
// the reader does, and refuses what the reader or the plan cannot take, naming the entity and its line.

#include "kscore/lib/util/WorkProgress.h"

#include <cstdint>
#include <string>

class dimeModel;

struct DxfCheck
{
    // The user stopped the check.
    bool cancelled = false;
    // Why the file cannot be read, for the user; empty when the reader may have it.
    std::string refusal;
    // The entities the reader's walk over the drawing meets (inserts expanded), and the lines, circles,
    // arcs and polylines among them.
    std::uint64_t entities = 0;
    std::uint64_t items = 0;
};

// The reader's limits, and the plan's.
inline constexpr std::int64_t kDxfMostPolylinePoints = 32768;
inline constexpr std::size_t kDxfLongestLine = 4095;
inline constexpr std::size_t kDxfLongestNumber = 500;
inline constexpr unsigned kDxfDeepestInserts = 128;
inline constexpr std::uint64_t kDxfMostEntities = std::uint64_t{1} << 24;

DxfCheck CheckDxfFile(const std::string &path, WorkProgress *progress = nullptr);

// The same loop and depth of inserts, looked for again in the model the reader made, where each insert
// already points at the block the reader will follow: the check above reads names as the reader does, and
// this one cannot differ from it. Why the model cannot be drawn, for the user; empty when it can.
std::string CheckDxfInserts(dimeModel &model);

// A count as the user reads it: 40000 as "40,000".
std::string GroupedNumber(std::uint64_t n);
