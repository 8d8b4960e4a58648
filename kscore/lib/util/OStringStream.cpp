/*
 * Fixes the stream to the classic locale at construction, because a new stream otherwise takes the
 * global C++ locale.
 */
#include "kscore/lib/util/OStringStream.h"

#include <locale>

namespace ORX {
OStringStream::OStringStream() : std::stringstream(std::ios_base::in | std::ios_base::out)
{
    imbue(std::locale::classic());
}

String OStringStream::GetString()
{
    result = String(str());
    return result;
}
} // namespace ORX
