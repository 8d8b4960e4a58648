#pragma once
// Opening files the program reads by itself (settings, libraries, documents) so that a fifo, a device
// or a folder at the name can neither hang the program nor be taken for data: the open never waits,
// and anything but a regular file is refused. Every refusal is reported with the file's name.

#include <cstdint>
#include <string>
#include <string_view>

// Settings files hold a few kilobytes; a larger one is refused rather than read.
inline constexpr std::int64_t kMaxSettingsFileSize = std::int64_t(1) << 20;

// Opens an existing regular file with the given access flags (O_RDONLY, O_RDWR; O_CLOEXEC is always
// added) without waiting on a fifo or device, and answers a blocking descriptor. A file larger than
// maxSize (when not negative) is refused too. Answers -1 with errno set when the file cannot be
// opened; a refused file sets EINVAL (not a regular file) or EFBIG (too large) and is reported.
int OpenRegularFile(const std::string &path, int flags, std::int64_t maxSize = -1);

// Makes (when missing) and opens a regular file for writing without following a link at its name or
// waiting on a fifo, emptied; anything but a regular file is refused (EINVAL) and reported.
int CreateRegularFile(const std::string &path, int mode);

// Makes (when missing) and opens a regular file for appending, keeping what it holds; like
// CreateRegularFile it neither follows a link at its name nor waits on a fifo, and refuses (EINVAL,
// reported) anything but a regular file.
int AppendRegularFile(const std::string &path, int mode);

// Receives every refused file: the path (bytes) and why ("not a regular file"). Reports made before
// a receiver is installed are held (the first few) and handed to it when it is; null removes it.
using RefusedFileReceiver = void (*)(const std::string &path, const std::string &reason);
void SetRefusedFileReceiver(RefusedFileReceiver receiver);
void ReportRefusedFile(const std::string &path, const std::string &reason);

// A file name as it goes into a one-line log: control characters and the backslash are written as
// escapes ("\n", "\\", "\x1b"), every other byte as it is, so one name is always one line.
std::string PrintableFileName(std::string_view path);
