/*
 * Builds outgoing widget messages and picks incoming ones out of a byte stream. The receiver keeps
 * its state, label, length and data between Feed calls, so a message may arrive split anywhere.
 * The length alone decides where the data ends, so 0x7E or 0xE7 inside it is ordinary data.
 */
#include "kscore/devices/EnttecMessage.h"

std::vector<std::uint8_t> MakeEnttecMessage(std::uint8_t label, const std::uint8_t *data, std::size_t count)
{
    std::vector<std::uint8_t> message;
    message.reserve(count + 5);
    message.push_back(kEnttecStart);
    message.push_back(label);
    // 513 bytes (0x201) give 0x01, then 0x02. Two bytes carry at most 65535, so count must not
    // exceed that.
    message.push_back(static_cast<std::uint8_t>(count & 0xFF));
    message.push_back(static_cast<std::uint8_t>(count >> 8));
    message.insert(message.end(), data, data + count);
    message.push_back(kEnttecEnd);
    return message;
}

void EnttecReceiver::Reset()
{
    mState = State::Start;
    mData.clear();
}

void EnttecReceiver::Feed(const std::uint8_t *bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t byte = bytes[i];
        switch (mState)
        {
        case State::Start:
            if (byte == kEnttecStart)
                mState = State::Label;
            break;
        case State::Label:
            mLabel = byte;
            mState = State::LengthLow;
            break;
        case State::LengthLow:
            mLength = byte;
            mState = State::LengthHigh;
            break;
        case State::LengthHigh:
            mLength |= std::size_t(byte) << 8;
            mData.clear();
            // Too long for the buffer: dropped, and the next start byte begins a new message.
            mState = mLength > kMaxData ? State::Start : mLength == 0 ? State::End : State::Data;
            break;
        case State::Data:
            // Appends before comparing, so this state needs a length of at least 1; a zero length
            // goes straight to End.
            mData.push_back(byte);
            if (mData.size() == mLength)
                mState = State::End;
            break;
        case State::End:
            // The handler gets a reference to the buffer that the next message clears, so it must
            // copy what it keeps.
            if (byte == kEnttecEnd)
                mHandler(mLabel, mData);
            mState = State::Start;
            break;
        }
    }
}
