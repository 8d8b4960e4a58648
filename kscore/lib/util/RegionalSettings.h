#pragma once
// The user's regional settings as the module read them at load, and the check that
// warns once per process when they would make numbers or times misread.

#include "platform/Locale.h"

#include <string>

// One record per module, filled at load. Texts are terminated; a text whose reading failed is empty.
struct RegionalSettings
{
    char decimalSeparator[8] = {};
    char thousandSeparator[8] = {};
    char timeSeparator[8] = {};
    char dateSeparator[8] = {};
    char listSeparator[8] = {};
    char amDesignator[8] = {};
    char pmDesignator[8] = {};
    // The character shown for micro: the single byte 0xB5 (µ in Windows-1252), or 'u'.
    char microChar = '\xB5';
    // 1 when the user's time format is the 24-hour clock.
    unsigned char uses24HourClock = 0;
};

// Where the check's message goes. The utility library shows nothing itself: the module that has a
// GUI installs a prompt that shows a task-modal box with the title and an OK button.
class IRegionalSettingsPrompt
{
public:
    virtual void ShowMessage(const std::string &title, const std::string &text) = 0;

protected:
    ~IRegionalSettingsPrompt() = default;
};

// Installs the module's prompt (null: none). A message that the check produced before a prompt was
// installed (the check runs while the module loads) is handed to the new prompt at once, once.
void SetRegionalSettingsPrompt(IRegionalSettingsPrompt *prompt);
// The message held since load for want of a prompt; empty when none.
std::string PendingRegionalSettingsMessage();

// The system services the check reads. The default reads the platform's locale information and the
// C library's numeric locale; tests substitute their own.
class RegionalSystem
{
public:
    virtual ~RegionalSystem() = default;
    // GetLocaleInfoA for the user's default locale: characters copied with the terminator, 0 on failure.
    virtual int GetLocaleInfo(LCTYPE type, char *buffer, int size);
    // Name of the runtime library's current numeric locale ("C" until someone switches it).
    virtual std::string NumericLocaleName();
    // setlocale for the numeric category with an empty name; false when it fails.
    virtual bool SwitchNumericLocaleToUser();
    // The error code to describe after a failed switch.
    virtual DWORD LastError();
    virtual bool IsNtFamily();
    // Longest character of the ANSI code page, in bytes.
    virtual int AnsiMaxCharSize();
};

inline constexpr const char *kRegionalSettingsTitle = "Zorbel Locale";

// Fills the record and does the check, with the default system services and the module's prompt.
void CheckRegionalSettings(RegionalSettings *record);
// The same with given services; the message, if any, goes to the given prompt (or is held for the
// module's prompt when null). Answers the message (empty when none).
std::string CheckRegionalSettings(RegionalSettings *record, RegionalSystem &system,
                                  IRegionalSettingsPrompt *prompt);

// The module's record, read-only; filled (and checked) on first use, which is at the latest the
// module's load.
const RegionalSettings &GetRegionalSettings();
