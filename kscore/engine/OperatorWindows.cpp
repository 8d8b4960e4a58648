/*
 * Routes each window request through the openers of the show it is given. Most functions name a
 * member of OperatorWindowOpeners and let Open fetch the table and call that member.
 * ConfigureDevice instead wraps the chooseComPort opener in a local object that the device calls
 * back.
 */
#include "kscore/engine/OperatorWindows.h"

#include "kscore/devices/IKestraneDevice.h"
#include "platform/com/COMPtr.h"

namespace {
// The table is borrowed: site is released on return, so only the open show keeps the result valid.
const OperatorWindowOpeners *OpenersOf(IUnknown *show)
{
    COMPtr<IOperatorWindowSite> site;
    if (!show || FAILED(show->QueryInterface(IOperatorWindowSite::iid, site.putVoid())) || !site)
        return nullptr;
    return site->GetWindowOpeners();
}

// member points to a data member of the table, so one template serves openers of different
// signatures. An empty std::function tests false here; calling it would throw.
template <typename Member, typename... Args> HRESULT Open(IUnknown *show, Member member, Args... args)
{
    const OperatorWindowOpeners *openers = OpenersOf(show);
    if (!openers || !(openers->*member))
        return E_NOTIMPL;
    return (openers->*member)(args...);
}
} // namespace

HRESULT OpenButtonProperties(IUnknown *show, HWND parent, IUnknown *button)
{
    return Open(show, &OperatorWindowOpeners::buttonProperties, parent, show, button);
}

HRESULT OpenSequenceProperties(IUnknown *show, HWND parent, IUnknown *sequence)
{
    return Open(show, &OperatorWindowOpeners::sequenceProperties, parent, show, sequence);
}

HRESULT OpenPeriodicStepSourceProperties(IUnknown *show, HWND parent, IUnknown *stepSource)
{
    return Open(show, &OperatorWindowOpeners::periodicStepSourceProperties, parent, show, stepSource);
}

HRESULT OpenCueList(IUnknown *show, HWND parent)
{
    return Open(show, &OperatorWindowOpeners::cueList, parent, show);
}

HRESULT OpenDMXInSetup(IUnknown *show, HWND parent)
{
    return Open(show, &OperatorWindowOpeners::dmxInSetup, parent, show);
}

HRESULT OpenOrganizer(IUnknown *show, HWND parent, const ORX::String &caption, IContainer *items)
{
    // Checked before the show is asked, so null items give E_INVALIDARG even without openers.
    if (!items)
        return E_INVALIDARG;
    return Open(show, &OperatorWindowOpeners::organize, parent, show, caption, items);
}

HRESULT ConfigureDevice(IUnknown *show, HWND parent, IUnknown *device)
{
    COMPtr<IKestraneDevice> configured;
    if (!device || FAILED(device->QueryInterface(IKestraneDevice::iid, configured.putVoid())) || !configured)
        return E_INVALIDARG;
    const OperatorWindowOpeners *openers = OpenersOf(show);
    if (!openers || !openers->chooseComPort)
        return E_NOTIMPL;
    // The chooser lives on the stack and refers to the show's openers, so the device may use it
    // only until Configure returns.
    class Chooser final : public IComPortChooser
    {
    public:
        Chooser(const OperatorWindowOpeners &openers, HWND parent) : mOpeners(openers), mParent(parent) {}
        bool ChooseComPort(int &port) override { return mOpeners.chooseComPort(mParent, port); }

    private:
        const OperatorWindowOpeners &mOpeners;
        HWND mParent;
    } chooser(*openers, parent);
    return configured->Configure(&chooser);
}
