/*
 * Runs Art-Net sending and receiving over one shared UDP socket. The constructor sets the socket
 * up and binds it, Start launches the poll and receive threads, and Stop ends both. A failed bind
 * is remembered, not fatal: sending goes on and just the receive thread is left out.
 */
#include "kscore/devices/ArtNetManager.h"

#include "platform/UdpSocket.h"
#include "zaf/client/Diagnostics.h"

#include <cerrno>
#include <system_error>

namespace {
// 1 to 255 and round again, never 0 (no sequence).
std::uint8_t nextSequence(std::uint8_t last)
{
    // 0 gives 1, 254 gives 255, and 255 gives 1.
    return static_cast<std::uint8_t>(last % 255 + 1);
}
} // namespace

std::unique_ptr<IUdpSocket> ArtNetManager::OpenSocket()
{
    return std::make_unique<UdpSocket>();
}

ArtNetManager::ArtNetManager(const ArtNetSettings &settings, std::unique_ptr<IUdpSocket> socket,
                             const IClock &clock)
    : mSettings(settings), mSocket(std::move(socket)), mNodes(clock), mReceiveThread(*this),
      mPollThread(*this)
{
    mSocket->SetBroadcast(true);
    // Set before Bind, as address reuse has no effect on a socket that is already bound.
    mSocket->SetReuseAddress(true);
    // Cleared so that a Bind that fails without setting errno reads as "refused" and not as some
    // earlier error.
    errno = 0;
    mListening = mSocket->Bind(mSettings.ListenAddress());
    if (!mListening)
    {
        const int error = errno;
        mBindError = error ? std::error_code(error, std::generic_category()).message() : "refused";
        WriteDiagnosticLine("Art-Net cannot use ", mSettings.ListenAddress().ToText(), ": ", mBindError,
                            "; replies of nodes are not received and output goes from another port");
    }
}

ArtNetManager::~ArtNetManager()
{
    // The threads were given a reference to this object, so they must end before its members do.
    Stop();
}

ArtDmxSendResult ArtNetManager::SendDmx(std::uint16_t portAddress, const std::uint8_t *universe)
{
    ArtDmxSendResult result;
    if (portAddress >= kArtNetPortAddresses)
        return result;
    // Held over both sends, so two callers on one port address cannot take the same number or send
    // out of order.
    std::lock_guard<std::mutex> lock(mSendLock);
    const std::uint8_t sequence = nextSequence(mLastSequence[portAddress]);
    ArtDmxPacket packet;
    BuildArtDmx(sequence, portAddress, universe, packet);
    result.first = mSocket->SendTo(mSettings.FirstOutputAddress(), packet.data(), packet.size());
    result.second = mSocket->SendTo(mSettings.SecondOutputAddress(), packet.data(), packet.size());
    // A number counts as used once either network took the packet; after a complete failure the
    // next universe goes out with the same one.
    if (result.Any())
        mLastSequence[portAddress] = sequence;
    return result;
}

bool ArtNetManager::SendPoll()
{
    const ArtPollPacket packet = BuildArtPoll();
    return mSocket->SendTo(mSettings.PollAddress(), packet.data(), packet.size());
}

ReceiveResult ArtNetManager::ReceiveOnce(std::int64_t timeoutMicros)
{
    Datagram datagram;
    const ReceiveResult result = mSocket->Receive(datagram, timeoutMicros);
    if (result == ReceiveResult::Received)
        mNodes.HandleDatagram(datagram);
    return result;
}

void ArtNetManager::Start()
{
    // Registered on the first Start and kept, so starting again after Stop adds no second hook.
    if (!mStopAtExit)
        mStopAtExit.emplace(sys::StopAtExit::Stage::kServices, [this] { Stop(); });
    if (mListening)
        mReceiveThread.Start("ArtNet receive");
    mPollThread.Start("ArtNet poll");
}

void ArtNetManager::Stop()
{
    mPollThread.Shutdown();
    mReceiveThread.Shutdown();
}

// Tells the number SendDmx would use next without using it up; 0 means the address is out of
// range.
std::uint8_t ArtNetManager::NextSequence(std::uint16_t portAddress) const
{
    if (portAddress >= kArtNetPortAddresses)
        return 0;
    std::lock_guard<std::mutex> lock(mSendLock);
    return nextSequence(mLastSequence[portAddress]);
}
