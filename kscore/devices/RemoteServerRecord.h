#pragma once
// Each show's remote-server record and the list of them that the beacon announces. A record runs the
// show's command server while it is enabled (KestraneDocTCPServer) and hands received lines to the line
// sink the show gave it. The list belongs to whoever owns the beacon (the show document class) and is
// handed to every record; it holds the remote settings the servers are made with.

#include "kscore/devices/KestraneDocTCPServer.h"
#include "kscore/devices/RemoteSettings.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class RemoteServerRecord;

// What one beacon announces: a running server's name and the port it listens on.
struct RemoteAnnouncement
{
    std::string name; // 8-bit text
    std::uint32_t port = 0;
    bool operator==(const RemoteAnnouncement &) const = default;
};

class RemoteServerList
{
public:
    // The clock times the servers' idle connections and their refusal log.
    explicit RemoteServerList(RemoteSettings settings, RemoteLog log = DiagnosticsLog(),
                              const IClock &clock = MonotonicClock::Instance());
    RemoteServerList(const RemoteServerList &) = delete;
    RemoteServerList &operator=(const RemoteServerList &) = delete;

    // The running servers, newest record first; any thread.
    std::vector<RemoteAnnouncement> Announcements() const;
    std::size_t RecordCount() const;
    const RemoteSettings &Settings() const { return mSettings; }
    const RemoteLog &Log() const { return mLog; }
    // Called on the GUI thread each time a record's server has started listening (the operator enabled a
    // show's network server): the list's owner starts what serves only then, such as server discovery.
    void SetServerStartedHandler(std::function<void()> handler) { mServerStarted = std::move(handler); }

private:
    friend class RemoteServerRecord;

    const RemoteSettings mSettings;
    const RemoteLog mLog;
    const IClock &mClock;
    std::function<void()> mServerStarted;
    // Guards the list and every record's name and server.
    mutable std::mutex mLock;
    std::vector<RemoteServerRecord *> mRecords;
};

class RemoteServerRecord
{
public:
    static constexpr std::uint16_t kDefaultPort = 1234;

    // Port 1234, no name, no server; joins the head of the list.
    RemoteServerRecord(RemoteServerList &list, ICommandLineSink &sink);
    // Leaves the list; the server and its connections close.
    ~RemoteServerRecord();
    RemoteServerRecord(const RemoteServerRecord &) = delete;
    RemoteServerRecord &operator=(const RemoteServerRecord &) = delete;

    // GUI thread. Enabled with the port unchanged while a server runs: the server runs on and only the name
    // is taken. Otherwise a running server is closed, the port and name are stored and, when enabled, a new
    // server is made; a server that cannot listen is logged and not kept. True when a server runs after.
    bool Configure(bool enable, std::uint16_t port, const ORX::String &name);

    bool IsServing() const;
    std::uint16_t ConfiguredPort() const { return mPort; }
    // The port the running server listens on (the one the system chose for port 0); 0 without a server.
    std::uint16_t ListeningPort() const;
    ORX::String Name() const;
    // The running server's open connections; 0 without a server.
    std::size_t ConnectionCount() const;

private:
    friend class RemoteServerList;

    RemoteServerList &mList;
    ICommandLineSink &mSink;
    std::uint16_t mPort = kDefaultPort;
    ORX::String mName;
    std::unique_ptr<KestraneDocTCPServer> mServer;
};
