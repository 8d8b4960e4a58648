/*
 * Keeps the shows' server records in one list and starts, replaces and closes each record's
 * command server. Records add and remove themselves, and the list's single mutex guards names and
 * servers, because the beacon thread reads them through Announcements while Configure changes
 * them. Servers are moved out under the lock but destroyed after it is released.
 */
#include "kscore/devices/RemoteServerRecord.h"

#include <algorithm>

RemoteServerList::RemoteServerList(RemoteSettings settings, RemoteLog log, const IClock &clock)
    : mSettings(std::move(settings)), mLog(std::move(log)), mClock(clock)
{
}

std::vector<RemoteAnnouncement> RemoteServerList::Announcements() const
{
    std::lock_guard<std::mutex> lock(mLock);
    std::vector<RemoteAnnouncement> result;
    for (const RemoteServerRecord *record : mRecords)
    {
        if (record->mServer)
            result.push_back({record->mName.ansi(), record->mServer->Port()});
    }
    return result;
}

std::size_t RemoteServerList::RecordCount() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mRecords.size();
}

RemoteServerRecord::RemoteServerRecord(RemoteServerList &list, ICommandLineSink &sink)
    : mList(list), mSink(sink)
{
    std::lock_guard<std::mutex> lock(mList.mLock);
    mList.mRecords.insert(mList.mRecords.begin(), this);
}

RemoteServerRecord::~RemoteServerRecord()
{
    // Declared outside the locked block so that the server closes after the lock is released, when
    // the list no longer holds this record.
    std::unique_ptr<KestraneDocTCPServer> server;
    {
        std::lock_guard<std::mutex> lock(mList.mLock);
        auto &records = mList.mRecords;
        records.erase(std::remove(records.begin(), records.end(), this), records.end());
        server = std::move(mServer);
    }
}

bool RemoteServerRecord::Configure(bool enable, std::uint16_t port, const ORX::String &name)
{
    std::unique_ptr<KestraneDocTCPServer> old;
    {
        std::lock_guard<std::mutex> lock(mList.mLock);
        // The running server stays; a new name is announced from the next beacon on.
        if (enable && port == mPort && mServer)
        {
            // The test above compares the configured port, so a server asked for port 0 also stays
            // when 0 is asked for again.
            mName = name;
            return true;
        }
        old = std::move(mServer);
        mPort = port;
        mName = name;
    }
    // Closed outside the lock: the beacon goes on meanwhile.
    old.reset();
    if (!enable)
        return false;
    const RemoteSettings &settings = mList.Settings();
    auto server = std::make_unique<KestraneDocTCPServer>(settings.serverAddress, port, settings.AllowList(),
                                                         mSink, mList.Log(), mList.mClock);
    // The port and name stay stored after a failure while mServer is null, so the same call made
    // again tries afresh.
    if (!server->Listening())
    {
        if (mList.Log())
            mList.Log()("Remote server cannot listen on " + settings.serverAddress + ":" +
                        std::to_string(port));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mList.mLock);
        // Stored only once it listens, so the beacon does not announce a port nobody can reach.
        mServer = std::move(server);
    }
    // Called with mLock free: the mutex is not recursive, and a handler that read the list would
    // otherwise deadlock.
    if (mList.mServerStarted)
        mList.mServerStarted();
    return true;
}

bool RemoteServerRecord::IsServing() const
{
    std::lock_guard<std::mutex> lock(mList.mLock);
    return mServer != nullptr;
}

std::uint16_t RemoteServerRecord::ListeningPort() const
{
    std::lock_guard<std::mutex> lock(mList.mLock);
    return mServer ? mServer->Port() : 0;
}

ORX::String RemoteServerRecord::Name() const
{
    std::lock_guard<std::mutex> lock(mList.mLock);
    return mName;
}

std::size_t RemoteServerRecord::ConnectionCount() const
{
    std::lock_guard<std::mutex> lock(mList.mLock);
    return mServer ? mServer->ActiveCount() : 0;
}
