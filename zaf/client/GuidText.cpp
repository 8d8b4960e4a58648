/*
 * Keeps a GUID parsed from text and formats it back on first request.
 */
#include "zaf/client/GuidText.h"

GuidText::GuidText(const char *text)
{
    if (!text || FAILED(CLSIDFromString(text, &mGuid)))
        mGuid = GUID_NULL;
}

const char *GuidText::GetText()
{
    if (mText.empty())
        mText = GuidToString(mGuid);
    return mText.c_str();
}
