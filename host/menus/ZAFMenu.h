#pragma once
// The root of one menu tree with its IZAFMenu face, and the class object (class 0x80000000) that
// makes new, empty trees. The main frame fills a fresh tree with the commands of the current context on
// every rebuild; the macro tools fill one to offer the top-level menu names.

#include "host/menus/Menu.h"
#include "platform/com/ComPart.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/interfaces/IZAFMenu.h"

class ZAFMenu final : public ComObject<IZAFMenu>, public Menu
{
public:
    // Paths longer than this (in UTF-16 units) are refused.
    static constexpr std::size_t MaxPathLength = 1023;

    // An empty root: no text, no group; no reference yet.
    ZAFMenu() : Menu(ORX::String(), ORX::String()) {}

    HRESULT AddItem(const char16_t *path, IZAFCommand *command) override;
    HRESULT RemoveItem(const char16_t *path) override;
    HRESULT SetItemProperty(const char16_t *path, DWORD property, const DWORD *value) override;
    HRESULT Reserved6(const char16_t *path, DWORD, DWORD) override;

private:
    ~ZAFMenu() override = default;
};

// Adds to the menu, in command table order, every command with a menu path that the filter admits (a
// null filter admits all); the answer of the command class's walk.
HRESULT FillMenu(IZAFCommandClass *commands, IZAFContextDescription *filter, IZAFMenu *menu);

// Makes new trees; refuses aggregation.
class ZAFMenuClass final : public ZAFClassObjectBase<IGenericClassObject>
{
public:
    ZAFMenuClass() : ZAFClassObjectBase(ZafClass::Menu, "class ZAFMenu") {}

    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;

private:
    ~ZAFMenuClass() override = default;
};
