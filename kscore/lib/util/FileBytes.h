#pragma once
// Whole files as bytes, for the text and binary exchanges of the show: read through OpenRegularFile (a
// fifo, device or folder at the name is refused, never waited on) and written through CreateRegularFile.

#include <cstdint>
#include <string>
#include <string_view>

// Exchange files are small; a larger one is refused rather than read.
inline constexpr std::int64_t kMaxExchangeFileSize = std::int64_t(64) << 20;

// The whole file; false (bytes empty) when it cannot be opened or read, or is larger than maxSize.
bool ReadFileBytes(const std::string &path, std::string &bytes, std::int64_t maxSize = kMaxExchangeFileSize);
// Creates or empties the file and writes the bytes; false when it cannot be made or a write fails.
bool WriteFileBytes(const std::string &path, std::string_view bytes);
