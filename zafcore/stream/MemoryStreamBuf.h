#pragma once
// Stream buffers over memory: an output buffer that grows (or writes into a caller's block of a fixed
// size and never grows) and an input buffer over a caller's bytes. Both seek anywhere inside their
// memory; the output buffer's end is the furthest position written or moved to.

#include <cstddef>
#include <streambuf>
#include <vector>

class MemoryOutStreamBuf final : public std::streambuf
{
public:
    // A growing buffer whose first allocation holds initialSize bytes.
    explicit MemoryOutStreamBuf(std::size_t initialSize);
    // The caller's block of exactly size bytes; writes beyond it come up short.
    MemoryOutStreamBuf(char *block, std::size_t size);

    char *Data() { return pbase(); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *s, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    std::size_t position() const { return static_cast<std::size_t>(pptr() - pbase()); }
    // Makes room for at least size bytes (growing buffers only); keeps the position.
    bool reserve(std::size_t size);
    void setPosition(std::size_t position);

    std::vector<char> mStore;
    bool mGrows;
    // The furthest position written or moved to.
    std::size_t mEnd = 0;
};

class MemoryInStreamBuf final : public std::streambuf
{
public:
    // Reads the caller's size bytes, which must stay alive while the buffer lives.
    MemoryInStreamBuf(const char *data, std::size_t size);

    const char *Data() const { return eback(); }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};
