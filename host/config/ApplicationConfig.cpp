/*
 * Writes the application page from a version record, either the one given at construction or the
 * running program's, read afresh for each text. Write puts out the record's strings first, leaving
 * out those it lacks, then the two numeric versions through writeVersion, the build stamp and the
 * words for the file flags. The mode is ignored, so the shown and the copied text are the same.
 */
#include "host/config/ApplicationConfig.h"

#include "host/config/BuildStamp.h"

namespace {
void writeVersion(std::ostream &out, DWORD mostSignificant, DWORD leastSignificant)
{
    // Each half packs two 16-bit numbers: 0x00010002 and 0x00030022 give "1.2.3 Dev 34", the last
    // word being worded by BuildKindText.
    out << (mostSignificant >> 16) << "." << (mostSignificant & 0xFFFF) << "." << (leastSignificant >> 16)
        << BuildKindText(static_cast<WORD>(leastSignificant & 0xFFFF));
}
} // namespace

std::string BuildKindText(WORD buildWord)
{
    // The cast to SHORT makes words from 0x8000 up negative, so they land in the first range:
    // 0xFFFF gives " Dev -1".
    const int w = static_cast<SHORT>(buildWord);
    if (w < 256)
        return " Dev " + std::to_string(w);
    if (w < 512)
        return " Alpha " + std::to_string(w - 256);
    if (w < 768)
        return " Beta " + std::to_string(w - 512);
    // Each range holds 256 builds and counts from its own start: 771 gives " Final candidate 3".
    if (w < 1024)
        return " Final candidate " + std::to_string(w - 768);
    const int m = w - 1024;
    if (m == 0)
        return {};
    // '@' is the character just before 'A', so 1025 gives "A" and 1050 gives "Z".
    if (m <= 26)
        return std::string(1, static_cast<char>('@' + m));
    return "Z" + std::to_string(m - 26);
}

ORX::String ApplicationConfig::Title()
{
    return "Kestrane";
}

void ApplicationConfig::Write(std::ostream &out, DWORD)
{
    VersionBlock version;
    if (mVersion)
        version = *mVersion;
    else
        ReadProgramVersionBlock(&version);

    if (const auto product = version.String("ProductName"))
        out << *product << " ";
    if (const auto productVersion = version.String("ProductVersion"))
        out << *productVersion << " ";
    out << kConfigLineEnd;
    if (const auto copyright = version.String("LegalCopyright"))
        out << *copyright << kConfigLineEnd;
    if (const auto original = version.String("OriginalFilename"))
        out << "Original file name: " << *original << kConfigLineEnd;
    out << "File version: ";
    writeVersion(out, version.fileVersionMS, version.fileVersionLS);
    out << kConfigLineEnd;
    out << "Product version: ";
    writeVersion(out, version.productVersionMS, version.productVersionLS);
    out << kConfigLineEnd;
    out << "Compiled: " << BuildTime << ", " << BuildDate;
    if (version.fileFlags & VS_FF_SPECIALBUILD)
    {
        if (const auto special = version.String("SpecialBuild"))
            out << *special << kConfigLineEnd;
    }
    if (version.fileFlags & VS_FF_DEBUG)
        out << ", Debugging version";
    if (version.fileFlags & VS_FF_PATCHED)
        out << ", Patched";
    if (version.fileFlags & VS_FF_PRERELEASE)
        out << ", Pre-release";
    if (version.fileFlags & VS_FF_PRIVATEBUILD)
        out << ", Private build";
    out << kConfigLineEnd << kConfigLineEnd;
}
