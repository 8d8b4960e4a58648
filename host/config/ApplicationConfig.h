#pragma once
// The application page of the configuration dialog: the program's version record and when it was
// built.

#include "host/config/ConfigInfo.h"
#include "platform/VersionInfo.h"

#include <optional>
#include <string>

// The text after the third number of a version: the low word of the least significant half taken as a
// signed 16-bit build word (" Dev 34", " Alpha 2", " Beta 1", " Final candidate 3", nothing for a
// release, a letter "A" to "Z" for the releases after it, then "Z27" and on).
std::string BuildKindText(WORD buildWord);

class ApplicationConfig final : public ConfigInfo
{
public:
    // Reads the running program's version record each time its text is asked for.
    ApplicationConfig() = default;
    // Always shows this version record.
    explicit ApplicationConfig(VersionBlock version) : mVersion(std::move(version)) {}

    // "Kestrane", whatever the version record says.
    ORX::String Title() override;
    void Write(std::ostream &out, DWORD mode) override;

private:
    std::optional<VersionBlock> mVersion;
};
