/*
 * Posts a copy of the line; any result but S_OK, even S_FALSE, gives false.
 */
#include "kscore/document/EngineLineSink.h"

bool EngineLineSink::PostLine(const ORX::String &line)
{
    ORX::String text = line;
    return mEngine.PostCommand(&text, 0) == S_OK;
}
