#include "zaf/client/Diagnostics.h"

#include "zaf/client/FrameworkServices.h"

#include <streambuf>

namespace {
constexpr std::size_t kBufferSize = 4096;

// A stream buffer over a fixed array that keeps one byte for the terminating NUL: text past the
// end is dropped (the stream goes bad) instead of running over the buffer.
class FixedBuffer : public std::streambuf
{
public:
    FixedBuffer() { rewind(); }
    void rewind()
    {
        mText[0] = 0;
        setp(mText, mText + kBufferSize - 1);
    }
    const char *text()
    {
        // A line cut at the buffer's end still ends in a NUL.
        if (pptr() == epptr())
            *pptr() = 0;
        return mText;
    }

private:
    char mText[kBufferSize];
};

struct ModuleDiagnostics
{
    CRITICAL_SECTION lock;
    FixedBuffer buffer;
    std::ostream stream{&buffer};
};

ModuleDiagnostics &diagnostics()
{
    static ModuleDiagnostics d;
    return d;
}
} // namespace

std::ostream &BootLogStream()
{
    ModuleDiagnostics &d = diagnostics();
    d.buffer.rewind();
    d.stream.clear();
    return d.stream;
}

const char *BootLogBuffer()
{
    return diagnostics().buffer.text();
}

CRITICAL_SECTION &DiagnosticsLock()
{
    return diagnostics().lock;
}

// The boot log is looked up for every line and held for the write: a cached borrowed pointer
// would dangle once the host revokes and frees its log at shut-down.
void WriteBootLog(const char *line)
{
    COMPtr<IZAFBootLog> log = GetBootLog();
    if (!log)
        return;
    // A line may carry a file name that is not UTF-8: its bytes go to the log as they are.
    ORX::String text = ORX::String::FromBytes(line ? line : "");
    log->WriteLine(&text);
}
