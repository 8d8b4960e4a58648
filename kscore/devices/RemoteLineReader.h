#pragma once
// Cuts the bytes of a remote-control connection into command lines. A CR ends a line; an LF right after a
// CR is dropped, so clients that end lines with CR LF (telnet, the system's own command client) do not
// start their next line with an LF. Any other LF stays in the text. Bytes arrive in blocks split
// anywhere, so the unended rest is kept for the next block; a pending line longer than kMaxLine bytes
// stops the reader, and its connection is to be closed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class RemoteLineReader
{
public:
    static constexpr std::size_t kMaxLine = 4096;

    // Hands every line the block completes to the callback, without its CR. False once a pending line
    // has grown past kMaxLine: the rest of the block and every later one are ignored.
    bool Feed(const std::uint8_t *bytes, std::size_t count, const std::function<void(std::string)> &line);
    bool Overflowed() const { return mOverflowed; }
    std::size_t PendingSize() const { return mPending.size(); }

private:
    std::string mPending;
    bool mAfterCr = false;
    bool mOverflowed = false;
};
