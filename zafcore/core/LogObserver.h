#pragma once
// An observer of the broadcast subject that turns the diagnostic text messages (trace line, error,
// failed HRESULT) into log lines for a sink, an optional log file and message boxes. Each trace
// category has two switches, "Enabled" (default on) and "LogToFile" (default off), read from an ini
// file the first time the category is logged and kept from then on; a missing switch is written back
// with its default. The framework itself creates no log observer.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include "platform/OrxString.h"

#include <map>
#include <memory>
#include <string>

// Receives every log line.
class LogLineSink
{
public:
    virtual ~LogLineSink() = default;
    virtual void WriteLine(const ORX::String &line) = 0;
};

// Shows a message box with an OK button and no owner window. The library has no user interface of its
// own, so the owner of the observer decides what showing means.
class LogMessageBox
{
public:
    virtual ~LogMessageBox() = default;
    virtual void Show(const ORX::String &text, const ORX::String &caption) = 0;
};

class LogObserver final : public ComObject<IObserver>
{
public:
    static constexpr const char *kErrorCaption = "ZAF Error";
    static constexpr const char *kFailedHResultCaption = "HRESULT failed Error";

    // An empty log file path writes no file whatever the switches say. Without a message box, errors
    // and failed HRESULTs show nothing; their lines still reach the sink.
    // The log file is opened at its first line, and only if it is (or can be made) a regular file: a
    // fifo or device there is refused (reported to the refused-file receiver) and no file is written.
    LogObserver(std::shared_ptr<LogLineSink> sink, std::string iniPath, std::string logFilePath,
                std::shared_ptr<LogMessageBox> messageBox = nullptr);
    ~LogObserver() override;

    // Subscribes on the subject (through its ISubject) to the event id of every row of the event table.
    HRESULT Subscribe(IUnknown *subject) override;
    // Runs the table row of the event id with the notification's record; other ids are ignored.
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

    void TraceLine(const char *category, const char *text);
    void Error(const char *text);
    void FailedHResult(HRESULT code, const char *text);

private:
    struct Switches
    {
        bool enabled;
        bool logToFile;
    };
    struct EventRow
    {
        DWORD eventId;
        void (LogObserver::*handler)(const void *record);
    };
    static const EventRow kEventTable[];

    void onTrace(const void *record);
    void onError(const void *record);
    void onFailedHResult(const void *record);

    const Switches &switchesOf(const std::string &category);
    bool readSwitch(const std::string &category, const char *key, bool defaultValue);
    void writeToFile(const ORX::String &line);

    std::shared_ptr<LogLineSink> mSink;
    std::string mIniPath;
    std::string mLogFilePath;
    std::shared_ptr<LogMessageBox> mMessageBox;
    std::map<std::string, Switches> mCategories;
    int mLogFile = -1;
    // Opened once: a refused or unwritable path is not tried again for every line.
    bool mLogFileTried = false;
};
