#pragma once
// A CUPS scheduler of the test's own, in a temporary folder, answering on a local socket only, with one queue
// (kQueueName, the default) on a two-sided PostScript printer with two trays and A4 or US Letter paper (its
// default paper chosen by the test) that is stopped: a job sent to
// it stays queued, where the test reads the options it carries and its document. A test may ask for a second
// queue (kSecondQueueName, listed after the first) on the same kind of printer with a default paper of its
// own. Programs reach it through CUPS_SERVER set to Server(). The scheduler stops (and is waited for) when
// the queue goes.

#include "tests/common/TestSupport.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

class PrintQueue
{
public:
    static constexpr const char *kQueueName = "Rehearsal";
    static constexpr const char *kSecondQueueName = "Understudy";

    // The default paper is the printer description's name of it: "A4" or "Letter"; the second queue is made
    // when its default paper is named.
    explicit PrintQueue(const std::string &defaultPaper = "A4", const std::string &secondQueuePaper = {});
    ~PrintQueue();
    PrintQueue(const PrintQueue &) = delete;
    PrintQueue &operator=(const PrintQueue &) = delete;

    // Whether the scheduler runs and answers on its socket.
    bool Ready() const { return mReady; }
    // The value for CUPS_SERVER.
    std::string Server() const { return mDir.file("cups.sock"); }
    // What the scheduler wrote of its start and its jobs.
    std::string Log() const;

    // A job as the scheduler keeps it: its attributes by name, each value as text (numbers in decimal, more
    // values than one joined by commas; "job-printer-uri" ends with the queue's name), and the path of its
    // first document.
    struct Job
    {
        std::map<std::string, std::string> attributes;
        std::string document;
    };
    // The jobs queued so far, oldest first.
    std::vector<Job> Jobs() const;
    // Waits until count jobs are queued, at most deadlineMs.
    bool WaitForJobs(std::size_t count, int deadlineMs = 20000) const;

private:
    TempDir mDir{"printqueue"};
    pid_t mPid = -1;
    bool mReady = false;
};

// Whether the CUPS scheduler is installed.
bool HaveCupsScheduler();
