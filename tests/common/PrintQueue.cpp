/*
 * Runs a private CUPS scheduler from a temporary folder and reads its queued jobs straight from
 * the spool folder. The constructor writes the configuration, the printer descriptions and the
 * queue list, then starts cupsd and polls its socket, so those files must be complete before the
 * spawn. Jobs() decodes the control files found in the spool, and WaitForJobs() polls Jobs(). mPid
 * links construction and destruction: it is positive only while there is a child process to stop
 * and wait for.
 */
#include "tests/common/PrintQueue.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {
constexpr const char *kScheduler = "/usr/sbin/cupsd";

// A PostScript printer that prints on both sides, feeds paper from an upper or a lower tray, holds A4 and US
// Letter (@PAPER@: the one it holds by default) and takes PDF as it comes (no filter runs: the printer stays
// stopped).
constexpr const char *kPrinterDescription = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "REHEARSE.PPD"
*Manufacturer: "Kestrane"
*Product: "(Rehearsal)"
*ModelName: "Rehearsal Printer"
*ShortNickName: "Rehearsal Printer"
*NickName: "Rehearsal Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: @PAPER@
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: @PAPER@
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: @PAPER@
*ImageableArea A4/A4: "18 36 577 806"
*ImageableArea Letter/US Letter: "18 36 594 756"
*DefaultPaperDimension: @PAPER@
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*OpenUI *InputSlot/Media Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Upper
*InputSlot Upper/Upper Tray: "<</MediaPosition 0>>setpagedevice"
*InputSlot Lower/Lower Tray: "<</MediaPosition 1>>setpagedevice"
*CloseUI: *InputSlot
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)ppd";

// A successful connect is the whole test: nothing is sent and the connection is closed at once. It
// fails while the socket file is missing or nobody listens on it, so the constructor can call this
// repeatedly during start-up.
bool Answers(const std::string &socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure was zeroed and the last byte is never copied over, so the path stays
    // null-terminated although copy() adds no terminator.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Does no bounds check: the caller makes sure that at + length lies within bytes. The cast keeps
// bytes from 0x80 up from being sign-extended; the bytes 01 2C give 1 * 256 + 44 = 300.
std::uint32_t BigEndian(const std::string &bytes, std::size_t at, std::size_t length)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The attributes of an IPP message (a job's control file is one): integers, enums and booleans in decimal,
// everything else as its bytes; an attribute's further values, which come without a name, joined by commas.
std::map<std::string, std::string> IppAttributes(const std::string &message)
{
    std::map<std::string, std::string> attributes;
    std::size_t at = 8; // version, operation or status, request id
    std::string name;
    while (at < message.size())
    {
        const auto tag = static_cast<unsigned char>(message[at++]);
        // 0x03 is IPP's end-of-attributes tag; whatever follows it is document data.
        if (tag == 0x03)
            break;
        // The other low tags open an attribute group and have no name or value, so the next byte
        // is a tag again. All groups end up in the same map.
        if (tag < 0x10)
            continue;
        // Each length is checked against the message before it is used, so a message cut short
        // yields the attributes decoded up to that point.
        if (at + 2 > message.size())
            break;
        const std::size_t nameLength = BigEndian(message, at, 2);
        at += 2;
        if (at + nameLength + 2 > message.size())
            break;
        // An empty name marks a further value of the attribute before it, so name keeps its
        // content from the earlier round.
        if (nameLength > 0)
            name = message.substr(at, nameLength);
        at += nameLength;
        const std::size_t valueLength = BigEndian(message, at, 2);
        at += 2;
        if (at + valueLength > message.size())
            break;
        std::string value = message.substr(at, valueLength);
        at += valueLength;
        // 0x21 is an integer, 0x23 an enum and 0x22 a boolean. The signed cast matters for
        // negative integers: FF FF FF FF becomes "-1".
        if ((tag == 0x21 || tag == 0x23) && valueLength == 4)
            value = std::to_string(static_cast<std::int32_t>(BigEndian(value, 0, 4)));
        else if (tag == 0x22 && valueLength == 1)
            value = value[0] ? "true" : "false";
        std::string &kept = attributes[name];
        // A named value replaces what is stored and an unnamed one is appended: "A4" followed by
        // an unnamed "Letter" gives "A4,Letter". The same name in a later group therefore
        // overwrites the earlier one.
        kept = nameLength > 0 ? value : kept + "," + value;
    }
    return attributes;
}
} // namespace

bool HaveCupsScheduler()
{
    return access(kScheduler, X_OK) == 0;
}

PrintQueue::PrintQueue(const std::string &defaultPaper, const std::string &secondQueuePaper)
{
    namespace fs = std::filesystem;
    // WriteFile creates no folders, so these must exist before the first file is written.
    for (const char *folder : {"conf", "conf/ppd", "spool", "cache", "state", "temp", "log"})
        fs::create_directories(mDir.file(folder));
    // DirtyCleanInterval 0 has the scheduler write changed files without its usual delay, so that
    // Jobs() soon sees a new job on disk.
    WriteFile(mDir.file("conf/cupsd.conf"), "Listen " + Server() +
                                                "\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                                "DefaultAuthType None\nDirtyCleanInterval 0\n"
                                                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                                "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n"
                                                "</Policy>\n");
    // The scheduler will not run its helpers as root: where the test runs as root they run as nobody.
    const std::string account = getuid() == 0 ? "User nobody\nGroup nogroup\n" : "";
    // Every path points into the temporary folder, which keeps this scheduler apart from the
    // machine's own. FileDevice Yes is needed for the file: device that the queues below use.
    WriteFile(mDir.file("conf/cups-files.conf"),
              "ServerRoot " + mDir.file("conf") + "\nRequestRoot " + mDir.file("spool") + "\nCacheDir " +
                  mDir.file("cache") + "\nStateDir " + mDir.file("state") + "\nTempDir " + mDir.file("temp") +
                  "\nErrorLog " + mDir.file("log/error_log") + "\nAccessLog " + mDir.file("log/access_log") +
                  "\nPageLog " + mDir.file("log/page_log") + "\nPrintcap " + mDir.file("printcap") +
                  "\nFileDevice Yes\nSandboxing Relaxed\n" + account);
    // Replaces the mark in all four defaults of the description, searching afresh until none is
    // left; 7 is the length of "@PAPER@". The scheduler finds a queue's description by the queue's
    // name under conf/ppd.
    const auto describe = [this](const char *queue, const std::string &paper) {
        std::string description = kPrinterDescription;
        for (auto at = description.find("@PAPER@"); at != std::string::npos; at = description.find("@PAPER@"))
            description.replace(at, 7, paper);
        WriteFile(mDir.file(std::string("conf/ppd/") + queue + ".ppd"), description);
    };
    // Stopped together with Accepting Yes is what holds the jobs: the queue takes them but does
    // not process them, so they remain in the spool.
    const auto entry = [](const std::string &kind, const char *queue) {
        return "<" + kind + " " + queue + ">\nInfo " + queue +
               "\nDeviceURI file:///dev/null\nState Stopped\nStateMessage Held for the test\n"
               "Accepting Yes\nShared No\n</" +
               kind + ">\n";
    };
    describe(kQueueName, defaultPaper);
    std::string printers = entry("DefaultPrinter", kQueueName);
    if (!secondQueuePaper.empty())
    {
        describe(kSecondQueueName, secondQueuePaper);
        printers += entry("Printer", kSecondQueueName);
    }
    WriteFile(mDir.file("conf/printers.conf"), printers);
    // Its helpers, running as another account, reach the folder.
    chmod(mDir.path().c_str(), 0755);

    const std::string configuration = mDir.file("conf/cupsd.conf");
    const std::string files = mDir.file("conf/cups-files.conf");
    // With -f the scheduler stays in the foreground, so the spawned process is the scheduler
    // itself and mPid is the one to signal and wait for.
    const char *argv[] = {kScheduler, "-f", "-c", configuration.c_str(), "-s", files.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = mDir.file("log/output");
    // The order counts: standard output is opened on the log first, then standard error is made a
    // copy of it.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&mPid, kScheduler, &actions, nullptr, const_cast<char **>(argv), environ) != 0)
        mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Ends when the socket answers, when the scheduler has exited or after 30 seconds; only the
    // first sets mReady.
    while (mPid > 0 && !mReady && std::chrono::steady_clock::now() < deadline)
    {
        mReady = Answers(Server());
        if (!mReady)
        {
            // WNOHANG returns 0 while the child runs. Once it has exited, this call reaps it and
            // its id may be reused, so mPid is reset to keep the destructor from signalling a
            // stranger.
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid)
                mPid = -1;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

PrintQueue::~PrintQueue()
{
    // kill() with 0 or -1 would signal a whole group of processes, or every one it may reach.
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    int status = 0;
    // mDir is destroyed after this body, so waiting here means the scheduler is gone before its
    // folder is removed.
    waitpid(mPid, &status, 0);
}

std::string PrintQueue::Log() const
{
    return ReadFile(mDir.file("log/output")) + ReadFile(mDir.file("log/error_log"));
}

std::vector<PrintQueue::Job> PrintQueue::Jobs() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> controls;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(mDir.file("spool"), error))
    {
        const std::string name = entry.path().filename().string();
        // Control files are named "c" and the job number, while documents start with "d". The size
        // check is needed because all_of is true for an empty range.
        if (name.size() > 1 && name[0] == 'c' && std::all_of(name.begin() + 1, name.end(), ::isdigit))
            controls.push_back(name);
    }
    // Directory iteration has no set order; the zero-padded job numbers sort as text in the order
    // of the jobs.
    std::sort(controls.begin(), controls.end());
    std::vector<Job> jobs;
    for (const std::string &control : controls)
    {
        Job job;
        job.attributes = IppAttributes(ReadFile(mDir.file("spool/" + control)));
        // The control file c00012 belongs to the document d00012-001. The path is composed without
        // checking that the file exists.
        job.document = mDir.file("spool/d" + control.substr(1) + "-001");
        jobs.push_back(std::move(job));
    }
    return jobs;
}

bool PrintQueue::WaitForJobs(std::size_t count, int deadlineMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    // The jobs are counted before the clock is looked at, so even a deadline of 0 checks once.
    while (Jobs().size() < count)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
