#pragma once
// Hears the show document class's levels tick (five times a second) on the class's subject and runs a
// callback for it; attached while it lives. The level views repaint their changed cells on it. GUI thread.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <functional>

struct IKestraneDocument;

class LevelsTickObserver final : public UnownedComObject<IObserver>
{
public:
    // Attached to the subject of the show's document class; without a show or a class it hears nothing.
    LevelsTickObserver(IKestraneDocument *show, std::function<void()> tick);
    ~LevelsTickObserver() override;
    LevelsTickObserver(const LevelsTickObserver &) = delete;
    LevelsTickObserver &operator=(const LevelsTickObserver &) = delete;

    // The show notification of the tick.
    static DWORD TickId();
    bool IsAttached() const { return static_cast<bool>(mSubject); }

    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

private:
    std::function<void()> mTick;
    COMPtr<ISubject> mSubject;
};
