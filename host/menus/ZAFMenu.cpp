#include "host/menus/ZAFMenu.h"

#include "platform/com/ComObject.h"
#include "zaf/client/ZAFClassObject.h"

#include <string_view>

namespace {
// The host registers its class objects from this list at start-up.
RegisterClassObject<ZAFMenuClass> gMenuClass;

// The path as a view, or nothing for a null path or one too long to take.
bool pathView(const char16_t *path, std::u16string_view &view)
{
    if (!path)
        return false;
    view = std::u16string_view(path);
    return view.size() <= ZAFMenu::MaxPathLength;
}
// Hands each visited command to the menu; lives on the stack for one walk.
class MenuFiller final : public StaticComObject<Mixin<IZAFCommandVisitor>>
{
public:
    explicit MenuFiller(IZAFMenu *menu) : mMenu(menu) {}
    HRESULT Visit(const char16_t *menuPath, IZAFCommand *command) override
    {
        return mMenu->AddItem(menuPath, command);
    }

private:
    IZAFMenu *mMenu;
};
} // namespace

HRESULT FillMenu(IZAFCommandClass *commands, IZAFContextDescription *filter, IZAFMenu *menu)
{
    if (!commands || !menu)
        return E_POINTER;
    MenuFiller filler(menu);
    return commands->VisitCommands(filter, &filler);
}

HRESULT ZAFMenu::AddItem(const char16_t *path, IZAFCommand *command)
{
    std::u16string_view view;
    if (!pathView(path, view))
        return E_FAIL;
    AddPath(view, command);
    return S_OK;
}

HRESULT ZAFMenu::RemoveItem(const char16_t *path)
{
    std::u16string_view view;
    if (!pathView(path, view))
        return E_FAIL;
    MenuItem *item = FindItemByPath(view);
    if (!item)
        return E_FAIL;
    // Destroying an item takes it out of its list.
    delete item;
    return S_OK;
}

HRESULT ZAFMenu::SetItemProperty(const char16_t *path, DWORD property, const DWORD *value)
{
    std::u16string_view view;
    if (!pathView(path, view) || !value)
        return E_FAIL;
    auto *item = dynamic_cast<TextMenuItem *>(FindItemByPath(view));
    if (!item)
        return E_FAIL;
    auto *entry = dynamic_cast<MenuEntry *>(item);
    switch (property)
    {
    case ZafMenuProperty::Visible:
        item->SetVisible(*value != 0);
        return S_OK;
    case ZafMenuProperty::EntryFlag:
        if (!entry)
            return E_FAIL;
        entry->SetFlag(*value != 0);
        return S_OK;
    case ZafMenuProperty::Accelerator:
        if (!entry)
            return E_FAIL;
        entry->SetAccelerator(*value & 0xFFFF, *value >> 16);
        return S_OK;
    case ZafMenuProperty::SeparatorBefore:
        item->SetSeparatorBefore(*value != 0);
        return S_OK;
    default:
        return E_FAIL;
    }
}

HRESULT ZAFMenu::Reserved6(const char16_t *, DWORD, DWORD)
{
    return E_NOTIMPL;
}

HRESULT ZAFMenuClass::CreateInstance(IUnknown *outer, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return E_FAIL;
    COMPtr<IZAFMenu> menu(new ZAFMenu);
    return menu->QueryInterface(iid, out);
}
