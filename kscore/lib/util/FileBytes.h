#pragma once
// Whole files as bytes, for the text and binary exchanges of the show: read through OpenRegularFile (a
// fifo, device or folder at the name is refused, never waited on) and written through ReplaceFile (only
// ever whole under the name).

#include <cstdint>
#include <string>
#include <string_view>

// Exchange files are small; a larger one is refused rather than read.
inline constexpr std::int64_t kMaxExchangeFileSize = std::int64_t(64) << 20;

// The whole file; false (bytes empty) when it cannot be opened or read, or is larger than maxSize.
bool ReadFileBytes(const std::string &path, std::string &bytes, std::int64_t maxSize = kMaxExchangeFileSize);
// Makes the file hold the bytes: written to a new file beside it and renamed to its name, so the name holds
// the old file or the whole new one whenever the write stops. Anything but a regular file at the name (a
// symbolic link, a fifo, a folder) is refused and reported. False when it cannot be written.
bool WriteFileBytes(const std::string &path, std::string_view bytes);
