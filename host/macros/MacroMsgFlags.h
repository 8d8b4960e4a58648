#pragma once
// The message flag bits that the macro recorder and player read.

#include "platform/Types.h"

// Message flag bits that the macro system reads.
namespace MacroMsgFlag {
inline constexpr DWORD NeverRecorded = 0x1;
// Recorded but not delivered while a recording runs.
inline constexpr DWORD RecordOnly = 0x2;
// Recorded only while the Shift key is held down.
inline constexpr DWORD RecordWithShift = 0x4;
// Not delivered while a recording runs.
inline constexpr DWORD NotWhileRecording = 0x40000;
// The player ends its time slice after sending it.
inline constexpr DWORD EndsSlice = 0x80000;
} // namespace MacroMsgFlag
