/*
 * Builds display text from the four words of a product version, and fills those words from the
 * running program's version block, each 32-bit half split into high and low word.
 */
#include "kscore/module/VersionText.h"

#include "platform/VersionInfo.h"

#include <array>
#include <string>

namespace {
constexpr std::array<const char *, 5> kReleaseStages = {"dev", "alpha", "beta", "fc", ""};
} // namespace

ORX::String FormatVersionText(const ProductVersion &version)
{
    std::string text = "V" + std::to_string(version.major) + "." + std::to_string(version.minor) + " ";
    // The bounds test guards the table index. Version 1, 2, 0x0203, 7 gives stage 2 and reads
    // "V1.2 beta 7".
    if (const unsigned stage = version.third >> 8; stage < kReleaseStages.size())
        text += kReleaseStages[stage];
    if (version.fourth != 0)
        text += " " + std::to_string(version.fourth);
    return ORX::String(text);
}

std::optional<ProductVersion> ProgramProductVersion()
{
    VersionBlock block;
    if (FAILED(ReadProgramVersionBlock(&block)))
        return std::nullopt;
    return ProductVersion{
        static_cast<WORD>(block.productVersionMS >> 16), static_cast<WORD>(block.productVersionMS & 0xFFFF),
        static_cast<WORD>(block.productVersionLS >> 16), static_cast<WORD>(block.productVersionLS & 0xFFFF)};
}
