#pragma once
// The line sink a show hands its remote-control receivers (the command server, the serial wing): each
// line is posted to the show's lighting engine, which runs it later on the GUI thread without recording
// it in the command history.

#include "kscore/devices/ICommandLineSink.h"
#include "kscore/engine/IKSLightEngine.h"

class EngineLineSink final : public ICommandLineSink
{
public:
    // The engine is borrowed: the show keeps it longer than its receivers.
    explicit EngineLineSink(IKSLightEngine &engine) : mEngine(engine) {}

    bool PostLine(const ORX::String &line) override;

private:
    IKSLightEngine &mEngine;
};
