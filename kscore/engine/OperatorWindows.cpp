#include "kscore/engine/OperatorWindows.h"

#include <utility>

namespace {
OperatorWindowOpeners &Installed()
{
    static OperatorWindowOpeners openers;
    return openers;
}

template <typename Opener, typename... Args> HRESULT Open(const Opener &opener, Args... args)
{
    return opener ? opener(args...) : E_NOTIMPL;
}
} // namespace

void SetOperatorWindowOpeners(OperatorWindowOpeners openers)
{
    Installed() = std::move(openers);
}

HRESULT OpenButtonProperties(HWND parent, IUnknown *button)
{
    return Open(Installed().buttonProperties, parent, button);
}

HRESULT OpenSequenceProperties(HWND parent, IUnknown *sequence, DWORD value)
{
    return Open(Installed().sequenceProperties, parent, sequence, value);
}

HRESULT OpenPeriodicStepSourceProperties(HWND parent, IUnknown *stepSource)
{
    return Open(Installed().periodicStepSourceProperties, parent, stepSource);
}

HRESULT OpenCueList(HWND parent, IUnknown *document)
{
    return Open(Installed().cueList, parent, document);
}
