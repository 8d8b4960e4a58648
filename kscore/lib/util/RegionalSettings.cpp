/*
 * Reads the separators, the day-half texts and the clock format of the user's locale into a
 * record, looks for combinations that would misread numbers or times, and switches the C library's
 * numeric locale to the user's. One message at most comes out of a check. It goes to the caller's
 * prompt, else to the installed one, else it waits in gPendingMessage until
 * SetRegionalSettingsPrompt hands it over. gPrompt and gPendingMessage are shared under
 * promptLock. The module's own check runs once, inside GetRegionalSettings, which a static
 * initializer calls at load.
 */
#include "kscore/lib/util/RegionalSettings.h"

#include "kscore/lib/util/SystemInfo.h"
#include "platform/SystemText.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
std::mutex &promptLock()
{
    // Built on first use, so a check made by a static initializer finds the mutex ready.
    static std::mutex lock;
    return lock;
}
IRegionalSettingsPrompt *gPrompt = nullptr;
// Holds one message: a later one that finds no prompt replaces it.
std::string gPendingMessage;

// Shows the message through the module's prompt, or holds it until one is installed.
void deliver(const std::string &message)
{
    IRegionalSettingsPrompt *prompt = nullptr;
    {
        // The lock covers only the choice of the prompt. ShowMessage runs after its release, so a
        // prompt that calls back into SetRegionalSettingsPrompt does not lock the non-recursive
        // mutex twice.
        std::lock_guard<std::mutex> guard(promptLock());
        prompt = gPrompt;
        if (!prompt)
        {
            gPendingMessage = message;
            std::fprintf(stderr, "%s: %s\n", kRegionalSettingsTitle, message.c_str());
            return;
        }
    }
    prompt->ShowMessage(kRegionalSettingsTitle, message);
}

std::string hexCodes(const char *text)
{
    std::string codes;
    char hex[8];
    for (const char *p = text; *p; ++p)
    {
        // The step through unsigned char keeps a byte above 0x7F from being sign-extended: 0xB5
        // gives " b5", not " ffffffb5".
        std::snprintf(hex, sizeof hex, " %x", static_cast<unsigned>(static_cast<unsigned char>(*p)));
        codes += hex;
    }
    return codes;
}

// The description of the error after a failed switch of the numeric locale.
std::string describeError(DWORD code)
{
    static const char *const kNames[] = {
        "an \"Invalid Locale\"",      "an \"Invalid Category\"", "a \"Locale not installed\"",
        "a \"Locale not supported\"", "a \"Category not open\"", "a \"Invlaid MBCS codepage\"",
    };
    // The six codes are consecutive and index the table directly: 0x20000103 gives entry 2,
    // "Locale not installed". Other codes get the system's own text.
    if (code >= 0x20000101 && code <= 0x20000106)
        return kNames[code - 0x20000101];
    char text[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                   LANG_USER_DEFAULT, text, 511, nullptr);
    return std::string("a <") + text + ">";
}

bool isInitialLocale(const std::string &name)
{
    // These names mean that no one has chosen a numeric locale yet. An empty name, which
    // NumericLocaleName also gives for a null result, counts as such.
    return name.empty() || name == "C" || name == "POSIX";
}
} // namespace

int RegionalSystem::GetLocaleInfo(LCTYPE type, char *buffer, int size)
{
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, size);
}

std::string RegionalSystem::NumericLocaleName()
{
    const char *name = std::setlocale(LC_NUMERIC, nullptr);
    return name ? name : "";
}

bool RegionalSystem::SwitchNumericLocaleToUser()
{
    // Cleared first, so that LastError after a failure does not report an older error.
    errno = 0;
    return std::setlocale(LC_NUMERIC, "") != nullptr;
}

DWORD RegionalSystem::LastError()
{
    return static_cast<DWORD>(errno);
}

bool RegionalSystem::IsNtFamily()
{
    return IsWindowsNT();
}

int RegionalSystem::AnsiMaxCharSize()
{
    return 1; // Windows-1252, the code page of the file formats' narrow text
}

std::string CheckRegionalSettings(RegionalSettings *record, RegionalSystem &system,
                                  IRegionalSettingsPrompt *prompt)
{
    RegionalSettings &r = *record;
    char *texts[] = {r.decimalSeparator, r.thousandSeparator, r.timeSeparator, r.dateSeparator,
                     r.listSeparator,    r.amDesignator,      r.pmDesignator};
    // The size is taken from a member because t is only a pointer. It fits all seven, since each
    // text has 8 bytes.
    for (char *t : texts)
        std::memset(t, 0, sizeof r.decimalSeparator);
    std::string message;

    // In the same order as texts: entry i is read into texts[i].
    static constexpr LCTYPE kTypes[] = {LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_STIME, LOCALE_SDATE,
                                        LOCALE_SLIST,    LOCALE_S1159,     LOCALE_S2359};
    char timeFormat[8] = {};
    bool read = true;
    // The first failure ends the loop, and the texts after it stay empty from the clearing above.
    for (int i = 0; i < 7 && read; ++i)
    {
        read = system.GetLocaleInfo(kTypes[i], texts[i], 8) != 0;
        if (!read)
            texts[i][0] = '\0';
        texts[i][7] = '\0';
    }
    if (read)
    {
        read = system.GetLocaleInfo(LOCALE_ITIME, timeFormat, 8) != 0;
        timeFormat[7] = '\0';
    }

    // If the reading failed before this point, timeFormat is empty, atoi gives 0 and the record
    // says 12-hour clock.
    r.uses24HourClock = std::atoi(timeFormat) == 1 ? 1 : 0;
    r.microChar = '\xB5';
    // Only a system outside the NT family with a multi-byte code page gets 'u', as the single byte
    // 0xB5 need not be a whole character there.
    if (!system.IsNtFamily() && system.AnsiMaxCharSize() > 1)
        r.microChar = 'u';

    if (!read)
        message = "Error determining current Regional Settings. This could\n"
                  "cause the Tabulix to interpret times incorrectly.";
    else if (isInitialLocale(system.NumericLocaleName()))
    {
        // Each test below overwrites the message of the one before, so the last that applies is
        // reported.
        if (std::strcmp(r.dateSeparator, r.decimalSeparator) == 0)
            message = "Warning: your current Regional Settings specify the same separator for dates\n"
                      "as for the decimal point. This will cause the Tabulix to interpret times incorrectly.";
        if (std::strcmp(r.listSeparator, r.decimalSeparator) == 0)
            message = "Warning: your current Regional Settings specify the same separator for lists\n"
                      "as for the decimal symbol. This may cause problems for the arithmetic extension.";
        // An empty separator is caught too. For an apostrophe the message ends in "' < 27 >".
        if (std::strlen(r.decimalSeparator) > 1 ||
            (std::strcmp(r.decimalSeparator, ".") != 0 && std::strcmp(r.decimalSeparator, ",") != 0))
            message =
                std::string(
                    "Warning: your current Regional Settings specify an invalid decimal point "
                    "separator.\nThis may cause problems with the Tabulix.\nDecimal point separator = ") +
                r.decimalSeparator + " <" + hexCodes(r.decimalSeparator) + " >";
        // Tried even after a warning; a failure replaces that warning. On success the C library
        // reads and prints numbers with the user's decimal point.
        if (!system.SwitchNumericLocaleToUser())
            message = "Attempt to setting your Regional Settings failed with " +
                      describeError(system.LastError()) + " message.";
    }

    if (!message.empty())
    {
        if (prompt)
            prompt->ShowMessage(kRegionalSettingsTitle, message);
        else
            deliver(message);
    }
    return message;
}

void CheckRegionalSettings(RegionalSettings *record)
{
    RegionalSystem system;
    CheckRegionalSettings(record, system, nullptr);
}

void SetRegionalSettingsPrompt(IRegionalSettingsPrompt *prompt)
{
    std::string pending;
    {
        std::lock_guard<std::mutex> guard(promptLock());
        gPrompt = prompt;
        // The swap empties the held message under the lock, so a later prompt does not show it
        // again. A null prompt leaves it held.
        if (prompt)
            pending.swap(gPendingMessage);
    }
    if (prompt && !pending.empty())
        prompt->ShowMessage(kRegionalSettingsTitle, pending);
}

std::string PendingRegionalSettingsMessage()
{
    std::lock_guard<std::mutex> guard(promptLock());
    return gPendingMessage;
}

namespace {
RegionalSettings &moduleRecord()
{
    static RegionalSettings record;
    return record;
}
} // namespace

const RegionalSettings &GetRegionalSettings()
{
    // The static's initialization runs the check once, and threads that arrive meanwhile wait for
    // it to end. The comma expression only supplies a value to store.
    static const bool checked = (CheckRegionalSettings(&moduleRecord()), true);
    (void)checked;
    return moduleRecord();
}

namespace {
// The check runs while the module loads.
const bool gCheckedAtLoad = (GetRegionalSettings(), true);
} // namespace
