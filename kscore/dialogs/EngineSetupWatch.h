#pragma once
// What the show file keeps of the engine's setup that dialogs change straight in the engine, outside the
// undo history: the interface list (each entry's interface and universe, in order) and the DMX-in routing.
// A watch takes both when a dialog opens; MarkShowIfChanged then marks the show changed when either differs,
// so Save is offered and closing asks to save. Cancel, or an OK that leaves both as they were, marks nothing.

#include "kscore/engine/DMXInputRouting.h"
#include "platform/OrxString.h"

#include <utility>
#include <vector>

class KestraneDocument;

class EngineSetupWatch
{
public:
    explicit EngineSetupWatch(KestraneDocument &show);

    // True when the setup differs from the one taken, after marking the show changed.
    bool MarkShowIfChanged();

private:
    struct Setup
    {
        std::vector<std::pair<ORX::String, DWORD>> interfaces;
        DMXInputRouting routing;
        bool operator==(const Setup &) const = default;
    };
    Setup current() const;

    KestraneDocument &mShow;
    Setup mTaken;
};
