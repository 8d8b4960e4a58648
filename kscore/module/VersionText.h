#pragma once
// The product version as the splash and the about box draw it over the picture: "V", major, ".", minor,
// a blank and the release stage that the high byte of the third part names ("dev", "alpha", "beta", "fc"
// or nothing for a release); then a blank and the fourth part, unless it is 0. The low byte of the third
// part is not shown. A stage byte past the table (above 4) names no stage, like a release.

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <optional>

struct ProductVersion
{
    WORD major = 0;
    WORD minor = 0;
    WORD third = 0;
    WORD fourth = 0;
};

ORX::String FormatVersionText(const ProductVersion &version);

// The running program's product version from its version record; none when it has no record.
std::optional<ProductVersion> ProgramProductVersion();
