#pragma once
// The engine's ear on every compartment of the show: a compartment that changes its dimmer says so, and
// the engine patches again. The fixture edits attach it to each compartment they put into the show and
// detach it from each they take out; the engine detaches it from itself before it shuts down, since a
// compartment kept by an undo history may outlive the engine. Dimmers change on the GUI thread, and the
// engine shuts down on it, so a notification never races the engine's end; the pointer is atomic so that
// a stray one from another thread still reads a whole value. No lock of the observer's own is held while
// the engine patches: the engine takes its refresh lock, which an edit may already hold.

#include "kscore/model/IModelEngine.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <atomic>

class CompartmentObserver final : public SharedComObject<IObserver>
{
public:
    explicit CompartmentObserver(IModelEngine *engine) : mEngine(engine) {}

    // Subscribes to the compartment's dimmer changes.
    HRESULT Subscribe(IUnknown *subject) override;
    // A dimmer changed: the engine rebuilds its cross-patch (nothing once detached).
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

    // From now on no engine is told.
    void Detach();

private:
    ~CompartmentObserver() override = default;

    std::atomic<IModelEngine *> mEngine;
};
