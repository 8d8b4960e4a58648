#include "host/macros/windows/MacroViewClass.h"

#include "zaf/client/ZAFClassObject.h"

#include <new>

namespace {
constexpr ViewClassInfo kMacroViewClass{"Macro View", 0, nullptr, 0, ZafClass::MacroView};

// The host's start-up registers it with its other class objects.
class MacroViewClassRecord final : public ZAFClassObject
{
public:
    IUnknown *CreateClassObject() override { return CreateMacroViewClass(); }
};
MacroViewClassRecord sMacroViewClass;
} // namespace

MacroViewWindow::MacroViewWindow(TWindow *parent, IDocument *document, TModule *module)
    : MacroWindow(parent, document, module), ViewBase(document)
{
}

HRESULT MacroViewWindow::SetObject(IUnknown *object)
{
    MacroWindow::SetObject(object);
    return S_OK;
}

IUnknown *CreateMacroViewClass()
{
    return static_cast<IViewClass *>(new (std::nothrow) ZAFOwlDocViewClass<MacroView>(kMacroViewClass));
}
