/*
 * Fills both stamp buffers during static initialisation, as a side effect of the lambda that
 * initialises sStamped.
 */
#include "host/config/BuildStamp.h"

#include <cstring>

char BuildDate[kBuildStampSize];
char BuildTime[kBuildStampSize];

void CopyBuildStamp(char (&buffer)[kBuildStampSize], const char *text)
{
    buffer[0] = '\0';
    if (!text)
        return;
    std::strncpy(buffer, text, kBuildStampSize - 1);
    // strncpy adds no NUL when the text fills the space, so the last byte is set here.
    buffer[kBuildStampSize - 1] = '\0';
}

namespace {
// The stamp records when this file was compiled.
const bool sStamped = [] {
    CopyBuildStamp(BuildDate, __DATE__);
    CopyBuildStamp(BuildTime, __TIME__);
    return true;
}();
} // namespace
