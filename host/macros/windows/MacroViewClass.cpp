#include "host/macros/windows/MacroViewClass.h"

#include "zaf/client/EventTable.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFClassObject.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/ISRKeyClass.h"
#include "zaf/interfaces/ZafIds.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

namespace {
constexpr ViewClassInfo kMacroViewClass{"Macro View", 0, nullptr, 0, ZafClass::MacroView};
// The root document is about to be saved: its views hear it as an event of its subject.
constexpr DWORD kRootDocumentSaving = 0x80050003;

// The host's start-up registers it with its other class objects.
class MacroViewClassRecord final : public ZAFClassObject
{
public:
    IUnknown *CreateClassObject() override { return CreateMacroViewClass(); }
};
MacroViewClassRecord sMacroViewClass;

// The settings key of the macro shown by the macro view at that place among its show's macro views.
COMPtr<ISettingsRegistrarKey> shownMacroKey(int place)
{
    COMPtr<ISRKeyClass> keys;
    ISettingsRegistrarKey_PersistIDAndUint32 *key = nullptr;
    if (place < 0 || FAILED(GetZAFClassObject(ZafClass::SettingsKeys, ISRKeyClass::iid, keys.putVoid())) ||
        !keys ||
        FAILED(keys->CreatePersistIDAndUint32Key(ZafClass::MacroView, static_cast<DWORD>(place), nullptr,
                                                 &key)) ||
        !key)
        return {};
    return COMPtr<ISettingsRegistrarKey>::adopt(key);
}
} // namespace

// clang-format off
EventTableEntry MacroViewWindow::sEventTable[] = {
    EventTableHead(),
    ObserverEntry<&MacroViewWindow::RememberMacro>(&FixedId<kRootDocumentSaving>),
    EventTableEnd(),
};
// clang-format on

MacroViewWindow::MacroViewWindow(TWindow *parent, IDocument *document, TModule *module)
    : MacroWindow(parent, document, module), ViewBase(document)
{
}

HRESULT MacroViewWindow::SetObject(IUnknown *object)
{
    MacroWindow::SetObject(object);
    return S_OK;
}

void MacroViewWindow::SetupWindow()
{
    MacroWindow::SetupWindow();
    // The macro its place was saved with. A view opened from Tools, Macros is handed its own macro right
    // after it is made, which takes the place of this one.
    ISettingsRegistrar *settings = Settings();
    const COMPtr<IContainer> macros = showMacros();
    const COMPtr<ISettingsRegistrarKey> key = shownMacroKey(placeAmongMacroViews());
    DWORD index = 0;
    if (GetMacro() || !settings || !macros || !key || FAILED(settings->GetUint32(key.get(), &index)))
        return;
    COMPtr<IMacro> macro;
    if (SUCCEEDED(macros->GetItemAs(index, IMacro::iid, macro.putVoid())) && macro)
        MacroWindow::SetObject(macro.get());
}

void MacroViewWindow::RememberMacro()
{
    ISettingsRegistrar *settings = Settings();
    const COMPtr<IContainer> macros = showMacros();
    const COMPtr<ISettingsRegistrarKey> key = shownMacroKey(placeAmongMacroViews());
    if (!settings || !key)
        return;
    LONG index = -1;
    if (!macros || !GetMacro() || FAILED(macros->IndexOf(GetMacro(), &index)) || index < 0)
    {
        // A view that shows none of the show's macros leaves its place empty for the next opening.
        settings->Remove(key.get());
        return;
    }
    settings->SetUint32(key.get(), static_cast<DWORD>(index));
}

int MacroViewWindow::placeAmongMacroViews() const
{
    COMPtr<IEnumViews> views;
    if (!Document() || FAILED(Document()->EnumViews(views.put())) || !views)
        return -1;
    // The place is the rank of the view's number: the show opens its saved macro views in the order of
    // their numbers, each keeping its own, so each finds the place it was saved under.
    std::vector<DWORD> others;
    std::optional<DWORD> own;
    for (;;)
    {
        COMPtr<IDocView> view;
        ULONG fetched = 0;
        if (views->Next(1, view.put(), &fetched) != S_OK || fetched != 1)
            break;
        auto *macroView = dynamic_cast<MacroView *>(view.get());
        DWORD number = 0;
        if (!macroView || FAILED(view->GetViewNumber(&number)))
            continue;
        if (macroView->GetWindow() == this)
            own = number;
        else
            others.push_back(number);
    }
    if (!own)
        return -1;
    return static_cast<int>(std::count_if(others.begin(), others.end(), [&](DWORD n) { return n < *own; }));
}

COMPtr<IContainer> MacroViewWindow::showMacros() const
{
    COMPtr<IContainer> macros;
    if (COMPtr<IRootDocument> root = QueryAs<IRootDocument>(RootDocument()))
        root->GetMacros(macros.put());
    return macros;
}

IUnknown *CreateMacroViewClass()
{
    return static_cast<IViewClass *>(new (std::nothrow) ZAFOwlDocViewClass<MacroView>(kMacroViewClass));
}
