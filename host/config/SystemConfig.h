#pragma once
// The "System" page of the configuration dialog: operating system, computer and user, processors,
// memory.

#include "host/config/ConfigInfo.h"

#include <cstdint>
#include <optional>
#include <string>

// What the page shows, read from the running system or given by a test.
struct SystemFacts
{
    DWORD platformId = 0;
    DWORD majorVersion = 0;
    DWORD minorVersion = 0;
    DWORD buildNumber = 0;
    std::string servicePack;
    // The name written for the platform family 2; the running system gives its own kernel's name.
    std::string ntFamilyName = "Windows NT";
    std::string computerName;
    std::string userName;
    DWORD processorCount = 1;
    DWORD processorType = 0;
    DWORD pageSize = 0;
    // Sizes in bytes, 64-bit: machines have more memory than 32 bits count.
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalSwap = 0;
    std::uint64_t availableSwap = 0;
};

// The running system's facts.
SystemFacts ReadSystemFacts();

// A size with a unit letter: divided by 1024 while it is above 1024 (up to T), the integer part of
// value + 0.6, then the unit (a blank for bytes). 1024 gives "1024 ", 1025 "1K".
std::string FormatMemorySize(std::uint64_t bytes);

class SystemConfig final : public ConfigInfo
{
public:
    // Reads the running system each time its text is asked for.
    SystemConfig() = default;
    // Always shows these facts.
    explicit SystemConfig(SystemFacts facts) : mFacts(std::move(facts)) {}

    ORX::String Title() override;
    void Write(std::ostream &out, DWORD mode) override;

private:
    std::optional<SystemFacts> mFacts;
};
