#pragma once
// Where the remote-control side hands the command lines it receives (the TCP command server, the serial
// wing). The show that owns the receiver answers it, in practice by posting the line to its lighting
// engine's queue, which runs it later on the GUI thread. Called on the receiver's own thread.

#include "platform/OrxString.h"

class ICommandLineSink
{
public:
    // False when the line was not taken (the queue is full or its show is shutting down).
    virtual bool PostLine(const ORX::String &line) = 0;

protected:
    ~ICommandLineSink() = default;
};
