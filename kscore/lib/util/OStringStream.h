#pragma once
// The string stream the system formats text with: a narrow (UTF-8) string stream whose text comes
// back as an ORX::String. It formats numbers in the "C" locale whatever the process's locale;
// a caller that shows numbers to the user imbues the user's number locale itself.

#include "platform/OrxString.h"

#include <sstream>

namespace ORX {
class OStringStream : public std::stringstream
{
public:
    OStringStream();

    // The whole text written so far. The stream keeps it, so later writes append to it.
    String GetString();

private:
    String result;
};
} // namespace ORX
