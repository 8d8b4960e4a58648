#pragma once
// The serial wing as a device of a show ("Serial Buttons"): a counted object over one Version1RemoteWing
// of the process's reader. The show document asks the reader for one (SerialButtonDriver::CreateWing),
// puts it in its engine's device container and hands it the show's line sink; the show made live attaches
// it. When the last reference goes the wing detaches itself from the reader if it is the attached one.

#include "kscore/devices/IKestraneDevice.h"
#include "kscore/devices/Version1RemoteWing.h"
#include "kscore/lib/naming/NameableObject.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"

class ProxySerialButtonDriver final
    : public ComObject<NameableObject, IKestraneDevice, Mixin<NamedObjectDiags<"ProxySerialButtonDriver">>>
{
public:
    explicit ProxySerialButtonDriver(SerialButtonDriver &reader);

    // IKestraneDevice
    HRESULT Attach() override;
    HRESULT Configure(IComPortChooser *chooser) override;
    HRESULT SetTarget(ICommandLineSink *target) override;
    HRESULT ButtonPressed(int index) override;

    Version1RemoteWing &Wing() { return mWing; }

private:
    ~ProxySerialButtonDriver() override = default;

    Version1RemoteWing mWing;
};
