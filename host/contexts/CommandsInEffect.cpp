/*
 * Makes one description of the context and feeds it to both the menu and the accelerators, so the
 * two are judged against the same context.
 */
#include "host/contexts/CommandsInEffect.h"

#include "zaf/interfaces/IZAFContext.h"

HRESULT CollectCommandsInEffect(IZAFContextClass *contexts, IZAFCommandClass *commands, IUnknown *context,
                                CommandsInEffect &out)
{
    if (!contexts || !commands)
        return E_POINTER;
    COMPtr<IZAFContextDescription> description;
    HRESULT hr = contexts->CreateContextDescription(context, description.put());
    if (FAILED(hr))
        return hr;
    // Replaced only once the description exists: an earlier failure leaves out untouched, a later
    // one leaves new contents that may be incomplete.
    out.menu = COMPtr<ZAFMenu>(new ZAFMenu);
    out.accelerators = AcceleratorTable();
    hr = FillMenu(commands, description.get(), out.menu.get());
    if (FAILED(hr))
        return hr;
    return out.accelerators.Collect(commands, description.get());
}
