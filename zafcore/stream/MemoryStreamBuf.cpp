/*
 * Puts std::streambuf over memory: output into a growing vector or a caller's fixed block, input
 * from a caller's bytes. Output goes through the put pointer; when the area is full, reserve
 * enlarges the vector, aims the put area at it and restores the position, or refuses for a fixed
 * block. mEnd lags behind the put pointer during writes, so reserve and seekoff bring it up to
 * date before they move that pointer.
 */
#include "zafcore/stream/MemoryStreamBuf.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr std::size_t kMinimumGrowth = 256;
const std::streambuf::pos_type kInvalidMemoryPos = std::streambuf::pos_type(std::streambuf::off_type(-1));

// The target of a seek, or -1 when it lies before the start.
std::streambuf::off_type seekTarget(std::streambuf::off_type offset, std::ios_base::seekdir dir,
                                    std::size_t current, std::size_t end)
{
    std::streambuf::off_type base = 0;
    if (dir == std::ios_base::cur)
        base = static_cast<std::streambuf::off_type>(current);
    else if (dir == std::ios_base::end)
        base = static_cast<std::streambuf::off_type>(end);
    // From position 10 a relative offset of -4 gives 6, while -11 would lie before the start and
    // gives -1.
    if (offset < 0 && -offset > base)
        return -1;
    return base + offset;
}
} // namespace

MemoryOutStreamBuf::MemoryOutStreamBuf(std::size_t initialSize) : mStore(initialSize), mGrows(true)
{
    setp(mStore.data(), mStore.data() + mStore.size());
}

MemoryOutStreamBuf::MemoryOutStreamBuf(char *block, std::size_t size) : mGrows(false)
{
    setp(block, block + size);
}

void MemoryOutStreamBuf::setPosition(std::size_t position)
{
    char *base = pbase();
    char *end = epptr();
    // setp puts the write pointer back at the base, so the bumps below count from 0.
    setp(base, end);
    // pbump takes an int: large positions move in steps.
    while (position > 0)
    {
        const int step = static_cast<int>(std::min<std::size_t>(position, INT_MAX));
        pbump(step);
        position -= static_cast<std::size_t>(step);
    }
}

bool MemoryOutStreamBuf::reserve(std::size_t size)
{
    const std::size_t capacity = static_cast<std::size_t>(epptr() - pbase());
    if (size <= capacity)
        return true;
    if (!mGrows)
        return false;
    // Saved as an offset, because resize may move the store and leave the old pointers dangling.
    const std::size_t at = position();
    mEnd = std::max(mEnd, at);
    // Doubling keeps repeated small writes cheap: from 256 bytes, a need of 257 gives 512 and a
    // need of 2000 gives 2000; an empty store gets at least 256.
    mStore.resize(std::max({size, capacity * 2, kMinimumGrowth}));
    setp(mStore.data(), mStore.data() + mStore.size());
    setPosition(at);
    return true;
}

MemoryOutStreamBuf::int_type MemoryOutStreamBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (!reserve(position() + 1))
        return traits_type::eof();
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize MemoryOutStreamBuf::xsputn(const char *s, std::streamsize count)
{
    if (count <= 0)
        return 0;
    std::size_t n = static_cast<std::size_t>(count);
    // A fixed block takes what fits: with 8 of 10 bytes used, a write of 4 stores 2 and returns 2,
    // which BinStream::WriteRaw turns into kShort.
    if (!reserve(position() + n))
        n = static_cast<std::size_t>(epptr() - pptr());
    if (n == 0)
        return 0;
    std::memcpy(pptr(), s, n);
    setPosition(position() + n);
    return static_cast<std::streamsize>(n);
}

MemoryOutStreamBuf::pos_type MemoryOutStreamBuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                         std::ios_base::openmode which)
{
    if (!(which & std::ios_base::out))
        return kInvalidMemoryPos;
    mEnd = std::max(mEnd, position());
    const off_type target = seekTarget(offset, dir, position(), mEnd);
    // A target past the end is allowed: the growing store enlarges for it, a fixed block accepts
    // it up to its size. A refused seek leaves the position alone.
    if (target < 0 || !reserve(static_cast<std::size_t>(target)))
        return kInvalidMemoryPos;
    setPosition(static_cast<std::size_t>(target));
    mEnd = std::max(mEnd, position());
    return pos_type(target);
}

MemoryOutStreamBuf::pos_type MemoryOutStreamBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

MemoryInStreamBuf::MemoryInStreamBuf(const char *data, std::size_t size)
{
    // The get area is only read from; std::streambuf merely spells its pointers without const.
    char *begin = const_cast<char *>(data);
    setg(begin, begin, begin + size);
}

MemoryInStreamBuf::pos_type MemoryInStreamBuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                       std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in))
        return kInvalidMemoryPos;
    const auto size = static_cast<std::size_t>(egptr() - eback());
    const off_type target = seekTarget(offset, dir, static_cast<std::size_t>(gptr() - eback()), size);
    // The end itself is a valid target, one byte past it is not, since nothing here can grow.
    if (target < 0 || static_cast<std::size_t>(target) > size)
        return kInvalidMemoryPos;
    // setg takes the new pointer directly, so large targets need no int-sized steps as in
    // setPosition.
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

MemoryInStreamBuf::pos_type MemoryInStreamBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}
