#pragma once
// Sends one command line to another instance's command server: connect, send the text with CR LF, close.
// Connecting and sending together may take at most kSendWaitMicros; a failure is logged. The text is cut
// to kMaxText characters. RemoteCommandSender owns these threads: each is joined when it has ended (at
// the next send) or when the sender goes, and at most kMaxInFlight run at once.

#include "kscore/devices/RemoteLog.h"
#include "kscore/devices/WorkerThread.h"
#include "platform/IUdpSocket.h"
#include "platform/OrxString.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>

class ServerCommandThread : public WorkerThread
{
public:
    static constexpr std::size_t kMaxText = 2045;
    static constexpr std::int64_t kSendWaitMicros = 1'000'000;

    ServerCommandThread(SocketAddress server, std::string text, RemoteLog log);
    ~ServerCommandThread() { Shutdown(); }

    bool Ended() const { return mEnded; }
    // Whether the whole line went out.
    bool Sent() const { return mSent; }
    unsigned Run() override;

private:
    bool sendLine();

    const SocketAddress mServer;
    const std::string mLine;
    const RemoteLog mLog;
    std::atomic<bool> mEnded{false};
    std::atomic<bool> mSent{false};
};

class RemoteCommandSender
{
public:
    static constexpr std::size_t kMaxInFlight = 16;

    explicit RemoteCommandSender(RemoteLog log) : mLog(std::move(log)) {}
    ~RemoteCommandSender() { StopAll(); }
    RemoteCommandSender(const RemoteCommandSender &) = delete;
    RemoteCommandSender &operator=(const RemoteCommandSender &) = delete;

    // Starts a thread that sends the text to the server; false (logged) when kMaxInFlight sends are still
    // running.
    bool Send(const SocketAddress &server, const ORX::String &text);
    // Stops every send still running (its line may not have gone) and joins it.
    void StopAll();
    std::size_t InFlight();

private:
    void reap();

    const RemoteLog mLog;
    std::mutex mLock;
    std::list<std::unique_ptr<ServerCommandThread>> mThreads;
};
