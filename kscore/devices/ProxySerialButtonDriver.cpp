/*
 * Forwards the show's device calls to the wing it holds and turns their outcomes into HRESULTs.
 */
#include "kscore/devices/ProxySerialButtonDriver.h"

ProxySerialButtonDriver::ProxySerialButtonDriver(SerialButtonDriver &reader)
    : ComObject(ORX::String(Version1RemoteWing::kName)), mWing(reader)
{
}

HRESULT ProxySerialButtonDriver::Attach()
{
    mWing.Attach();
    return S_OK;
}

HRESULT ProxySerialButtonDriver::Configure(IComPortChooser *chooser)
{
    if (!chooser)
        return E_POINTER;
    // S_FALSE still passes SUCCEEDED, so a caller that needs to know the result must compare with
    // S_OK.
    return mWing.Configure(*chooser) ? S_OK : S_FALSE;
}

HRESULT ProxySerialButtonDriver::SetTarget(ICommandLineSink *target)
{
    mWing.SetTarget(target);
    return S_OK;
}

HRESULT ProxySerialButtonDriver::ButtonPressed(int index)
{
    mWing.ButtonPressed(index);
    return S_OK;
}
