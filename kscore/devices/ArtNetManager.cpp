#include "kscore/devices/ArtNetManager.h"

#include "platform/UdpSocket.h"

#include <atomic>

namespace {
std::atomic<ArtNetManager *> gCurrent{nullptr};

// 1 to 255 and round again, never 0 (no sequence).
std::uint8_t nextSequence(std::uint8_t last)
{
    return static_cast<std::uint8_t>(last % 255 + 1);
}
} // namespace

ArtNetSockets ArtNetSockets::Open()
{
    ArtNetSockets sockets;
    sockets.firstOutput = std::make_unique<UdpSocket>();
    sockets.secondOutput = std::make_unique<UdpSocket>();
    sockets.poll = std::make_unique<UdpSocket>();
    sockets.receive = std::make_unique<UdpSocket>();
    return sockets;
}

ArtNetManager::ArtNetManager(const ArtNetSettings &settings, ArtNetSockets sockets, const IClock &clock)
    : mSettings(settings), mSockets(std::move(sockets)), mNodes(clock), mReceiveThread(*this),
      mPollThread(*this)
{
    mSockets.firstOutput->SetBroadcast(true);
    mSockets.secondOutput->SetBroadcast(true);
    mSockets.poll->SetBroadcast(true);
    mListening = mSockets.receive->Bind(mSettings.ListenAddress());
    ArtNetManager *none = nullptr;
    gCurrent.compare_exchange_strong(none, this);
}

ArtNetManager::~ArtNetManager()
{
    ArtNetManager *self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
    Stop();
}

ArtNetManager *ArtNetManager::Current()
{
    return gCurrent.load();
}

ArtDmxSendResult ArtNetManager::SendDmx(std::uint16_t portAddress, const std::uint8_t *universe)
{
    ArtDmxSendResult result;
    if (portAddress >= kArtNetPortAddresses)
        return result;
    std::lock_guard<std::mutex> lock(mSendLock);
    const std::uint8_t sequence = nextSequence(mLastSequence[portAddress]);
    ArtDmxPacket packet;
    BuildArtDmx(sequence, portAddress, universe, packet);
    result.first = mSockets.firstOutput->SendTo(mSettings.FirstOutputAddress(), packet.data(), packet.size());
    result.second =
        mSockets.secondOutput->SendTo(mSettings.SecondOutputAddress(), packet.data(), packet.size());
    if (result.Any())
        mLastSequence[portAddress] = sequence;
    return result;
}

bool ArtNetManager::SendPoll()
{
    const ArtPollPacket packet = BuildArtPoll();
    return mSockets.poll->SendTo(mSettings.PollAddress(), packet.data(), packet.size());
}

ReceiveResult ArtNetManager::ReceiveOnce(std::int64_t timeoutMicros)
{
    Datagram datagram;
    const ReceiveResult result = mSockets.receive->Receive(datagram, timeoutMicros);
    if (result == ReceiveResult::Received)
        mNodes.HandleDatagram(datagram);
    return result;
}

void ArtNetManager::Start()
{
    if (mListening)
        mReceiveThread.Start("ArtNet receive");
    mPollThread.Start("ArtNet poll");
}

void ArtNetManager::Stop()
{
    mPollThread.Shutdown();
    mReceiveThread.Shutdown();
}

std::uint8_t ArtNetManager::NextSequence(std::uint16_t portAddress) const
{
    if (portAddress >= kArtNetPortAddresses)
        return 0;
    std::lock_guard<std::mutex> lock(mSendLock);
    return nextSequence(mLastSequence[portAddress]);
}
