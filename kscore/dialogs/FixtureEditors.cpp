#include "kscore/dialogs/FixtureEditors.h"

#include "kscore/dialogs/FixtureLibraryDlg.h"
#include "kscore/dialogs/FixturePropertySheet.h"
#include "kscore/dialogs/FixtureTypeSheet.h"
#include "kscore/dialogs/MultipleFixtureProperties.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/Light.h"
#include "platform/owl/WindowHandles.h"

namespace {

HRESULT EditType(HWND parent, IFixtureClass *type, DWORD)
{
    if (!type)
        return E_POINTER;
    // Reached from a type alone, the category list offers the global library's categories only when the
    // caller is the library's own dialog; here it is the type's own.
    RunEditFixtureTypeSheet(parent ? GetWindowPtr(parent) : nullptr, type, nullptr);
    return S_OK;
}

HRESULT EditLight(HWND parent, IFixtureComp *light)
{
    if (!light)
        return E_POINTER;
    RunFixturePropertySheet(parent ? GetWindowPtr(parent) : nullptr, light);
    return S_OK;
}

} // namespace

void InstallFixtureEditors()
{
    SetFixtureTypeEditor(&EditType);
    SetCompartmentPropertiesSheet(&EditLight);
}

IFixtureClass *RunFixturePalleteForShow(HWND parent, IUnknown *show, const ORX::String &caption,
                                        bool addEnabled, bool hideNameAndNumber, LONG startChannel)
{
    const COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
    if (!document)
        return nullptr;
    // The library keeps the type alive: the caller borrows it.
    return RunFixturePalleteDlg(parent ? GetWindowPtr(parent) : nullptr, caption, addEnabled,
                                hideNameAndNumber, startChannel, document.get())
        .get();
}

void ShowFixturePalleteForShow(HWND parent, IUnknown *show)
{
    const COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
    if (!document)
        return;
    ShowFixturePalleteDlg(parent ? GetWindowPtr(parent) : nullptr, document.get(),
                          NextFreeChannel(*document.get()));
}

void RunMultipleFixturePropertiesForShow(HWND parent, IUnknown *show, IContainer *lights)
{
    const COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
    DWORD count = 0;
    if (!document || !lights || FAILED(lights->GetCount(&count)))
        return;
    InterfaceArray<IFixtureComp> array(32);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> light;
        if (SUCCEEDED(lights->GetItemAs(i, IFixtureComp::iid, light.putVoid())) && light)
            array.Add(light.get());
    }
    RunMultipleFixtureProperties(parent ? GetWindowPtr(parent) : nullptr, document.get(), array);
}

HRESULT RunFixtureTypeEditorForShow(HWND parent, IUnknown *show, IFixtureClass *type)
{
    const COMPtr<IKestraneDocument> document = QueryAs<IKestraneDocument>(show);
    if (!document || !type)
        return E_INVALIDARG;
    RunEditFixtureTypeSheet(parent ? GetWindowPtr(parent) : nullptr, type,
                            document->GetFixtureLibraryTypes());
    return S_OK;
}
