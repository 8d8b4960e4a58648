/*
 * Turns diagnostic records into text lines and passes them to the sink, the log file and the
 * message box. Notify picks a handler from kEventTable, the same table Subscribe registers from,
 * and the handler unpacks the record for one of the public logging methods. Only TraceLine
 * consults the category switches and can reach the file; Error and FailedHResult go to the sink
 * and the message box regardless. Switches and the file descriptor are obtained at first use and
 * kept for the observer's lifetime.
 */
#include "zafcore/core/LogObserver.h"

#include "platform/Profile.h"
#include "platform/RegularFile.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/ZafDiagnostics.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// Handed to the ini lookup as its fallback, so getting it back means the key is missing. A key
// that holds this very text counts as missing too and is overwritten.
constexpr const char *kUnsetSwitch = "DEFAULT";

const char *orEmpty(const char *text)
{
    // Building a std::string from a null pointer is undefined, and records may carry null texts.
    return text ? text : "";
}
} // namespace

const LogObserver::EventRow LogObserver::kEventTable[] = {
    {ZafDiag::Trace, &LogObserver::onTrace},
    {ZafDiag::Error, &LogObserver::onError},
    {ZafDiag::FailedHResult, &LogObserver::onFailedHResult},
};

LogObserver::LogObserver(std::shared_ptr<LogLineSink> sink, std::string iniPath, std::string logFilePath,
                         std::shared_ptr<LogMessageBox> messageBox)
    : mSink(std::move(sink)), mIniPath(std::move(iniPath)), mLogFilePath(std::move(logFilePath)),
      mMessageBox(std::move(messageBox))
{
}

LogObserver::~LogObserver()
{
    if (mLogFile >= 0)
        close(mLogFile);
}

HRESULT LogObserver::Subscribe(IUnknown *subject)
{
    COMPtr<ISubject> s = QueryAs<ISubject>(subject);
    if (!s)
        return E_NOINTERFACE;
    // The cookie is 0 because Notify chooses by event id and ignores it.
    for (const EventRow &row : kEventTable)
        s->Subscribe(this, row.eventId, 0);
    return S_OK;
}

HRESULT LogObserver::Notify(IUnknown *, DWORD eventId, DWORD, void *data)
{
    // The handlers cast the pointer and read through it unchecked, so a null record must stop
    // here. The sender has to pass the record type that belongs to the event id.
    if (!data)
        return S_OK;
    for (const EventRow &row : kEventTable)
    {
        if (row.eventId == eventId)
        {
            (this->*row.handler)(data);
            break;
        }
    }
    return S_OK;
}

void LogObserver::onTrace(const void *record)
{
    const auto *r = static_cast<const ZafDiag::TraceRecord *>(record);
    TraceLine(r->category, r->text);
}

void LogObserver::onError(const void *record)
{
    Error(static_cast<const ZafDiag::ErrorRecord *>(record)->text);
}

void LogObserver::onFailedHResult(const void *record)
{
    const auto *r = static_cast<const ZafDiag::FailedHResultRecord *>(record);
    FailedHResult(r->code, r->text);
}

void LogObserver::TraceLine(const char *category, const char *text)
{
    const std::string name = orEmpty(category);
    const Switches &switches = switchesOf(name);
    // Enabled governs the file as well: with Enabled=0 and LogToFile=1 nothing is written
    // anywhere.
    if (!switches.enabled)
        return;
    // Category "Net" with text "up" gives "[Net] up".
    const ORX::String line(std::string("[") + name + "] " + orEmpty(text));
    if (mSink)
        mSink->WriteLine(line);
    if (switches.logToFile)
        writeToFile(line);
}

void LogObserver::Error(const char *text)
{
    if (mSink)
        mSink->WriteLine(ORX::String(std::string("[ERROR] ") + orEmpty(text)));
    if (mMessageBox)
        mMessageBox->Show(ORX::String(orEmpty(text)), ORX::String(kErrorCaption));
}

// The code is not shown, only the text.
void LogObserver::FailedHResult(HRESULT, const char *text)
{
    if (mSink)
        mSink->WriteLine(ORX::String(std::string("[HRESULT FAILED] ") + orEmpty(text)));
    if (mMessageBox)
        mMessageBox->Show(ORX::String(orEmpty(text)), ORX::String(kFailedHResultCaption));
}

const LogObserver::Switches &LogObserver::switchesOf(const std::string &category)
{
    auto found = mCategories.find(category);
    if (found == mCategories.end())
    {
        // Both switches are read even when the first is off, so a new category gets both keys in
        // the ini file at once.
        const bool enabled = readSwitch(category, "Enabled", true);
        const bool logToFile = readSwitch(category, "LogToFile", false);
        found = mCategories.emplace(category, Switches{enabled, logToFile}).first;
    }
    // The reference stays good when further categories are added, because map elements do not
    // move.
    return found->second;
}

// On only for the exact value "1"; a missing key (or file) gives the default, which is written back.
bool LogObserver::readSwitch(const std::string &category, const char *key, bool defaultValue)
{
    char value[512];
    GetPrivateProfileStringA(category.c_str(), key, kUnsetSwitch, value, sizeof value, mIniPath.c_str());
    // Any other stored value, such as "0" or "true", means off, even for a switch whose default is
    // on.
    if (std::strcmp(value, kUnsetSwitch) != 0)
        return std::strcmp(value, "1") == 0;
    WritePrivateProfileStringA(category.c_str(), key, defaultValue ? "1" : "0", mIniPath.c_str());
    return defaultValue;
}

void LogObserver::writeToFile(const ORX::String &line)
{
    if (mLogFilePath.empty())
        return;
    if (!mLogFileTried)
    {
        // Set before the attempt so that a failure is remembered as well.
        mLogFileTried = true;
        mLogFile = AppendRegularFile(mLogFilePath, 0644);
    }
    if (mLogFile < 0)
        return;
    const std::string text = line.narrow() + "\r\n";
    const char *p = text.data();
    std::size_t left = text.size();
    // A write may accept only part of the bytes: if 12 of 20 are taken, the next round starts at
    // offset 12 with 8 left. An interrupted call is repeated.
    while (left > 0)
    {
        const ssize_t written = write(mLogFile, p, left);
        if (written < 0 && errno == EINTR)
            continue;
        // Any other failure gives up on the rest of this line only; the descriptor stays open and
        // the next line tries again.
        if (written <= 0)
            break;
        p += written;
        left -= static_cast<std::size_t>(written);
    }
}
