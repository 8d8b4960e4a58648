#pragma once
// The message frame of the Enttec-protocol widgets: 0x7E, a label, the data length (low byte first), the
// data and 0xE7. EnttecReceiver takes received bytes in any blocks and hands on every whole message.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

inline constexpr std::uint8_t kEnttecStart = 0x7E;
inline constexpr std::uint8_t kEnttecEnd = 0xE7;
// Label 5: a universe received by the widget (status byte, start code, slots).
inline constexpr std::uint8_t kEnttecReceivedDmx = 5;
// Label 6: a universe to send (start code, slots).
inline constexpr std::uint8_t kEnttecSendDmx = 6;
// Label 8: which received universes the widget reports; data 0 asks for every one.
inline constexpr std::uint8_t kEnttecReceiveMode = 8;

std::vector<std::uint8_t> MakeEnttecMessage(std::uint8_t label, const std::uint8_t *data, std::size_t count);

class EnttecReceiver
{
public:
    // The largest data a message may carry; a longer one is skipped without being read.
    static constexpr std::size_t kMaxData = 1027;
    using Handler = std::function<void(std::uint8_t label, const std::vector<std::uint8_t> &data)>;

    explicit EnttecReceiver(Handler handler) : mHandler(std::move(handler)) {}

    void Feed(const std::uint8_t *bytes, std::size_t count);
    // Back to waiting for a start byte (the port was closed).
    void Reset();

private:
    enum class State
    {
        Start,
        Label,
        LengthLow,
        LengthHigh,
        Data,
        End,
    };

    Handler mHandler;
    State mState = State::Start;
    std::uint8_t mLabel = 0;
    std::size_t mLength = 0;
    std::vector<std::uint8_t> mData;
};
