#include "host/macros/MessageEditor.h"

#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"

#include <sstream>

namespace {
constexpr char16_t kCategorySeparator = u'|';

// The category node with the text among the children, appended when there is none.
MacroStepNode &categoryNode(MacroStepNode &parent, const ORX::String &text)
{
    for (MacroStepNode &child : parent.children)
        if (child.id == 0 && child.text == text)
            return child;
    parent.children.push_back(MacroStepNode{text, 0, {}});
    return parent.children.back();
}
} // namespace

MessageEditor::MessageEditor(MacroStepChooser chooser) : mChooser(std::move(chooser)) {}

HRESULT MessageEditor::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::MessageEditor;
    return S_OK;
}

HRESULT MessageEditor::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT MessageEditor::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = ORX::String("MessageEditor");
    return S_OK;
}

HRESULT MessageEditor::TakeText(IAutoORXString *)
{
    return S_OK;
}

const MessageEditor::Registration *MessageEditor::Find(ZAFId id) const
{
    const auto found = mRegistrations.find(id);
    return found == mRegistrations.end() ? nullptr : &found->second;
}

HRESULT MessageEditor::GetMessageText(ZAFId id, const void *record, IAutoORXString *text)
{
    if (!text)
        return E_POINTER;
    *text = ORX::String();
    const Registration *registration = Find(id);
    if (!registration)
        return S_FALSE;
    ORX::String result = registration->name;
    if (registration->params && !registration->params->Params().empty() && record)
    {
        std::ostringstream values;
        BinStruct::CopyOf(record).Dump(values);
        result += " (" + ORX::String(values.str()) + ")";
    }
    *text = result;
    return S_OK;
}

HRESULT MessageEditor::EditMessage(HWND, IAdjusterFactory *, ZAFId id, void *)
{
    const Registration *registration = Find(id);
    if (!registration)
        return S_FALSE;
    if (!registration->params || registration->params->Params().empty())
        return S_OK;
    return E_NOTIMPL;
}

HRESULT MessageEditor::NewMessage(HWND parent, IMessage **out, const POINT *position)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!mChooser)
        return E_NOTIMPL;
    const ZAFId picked = mChooser(parent, BuildStepTree(), position);
    if (picked == 0)
        return S_FALSE;
    return CreateStep(picked, out) == S_OK ? S_OK : S_FALSE;
}

HRESULT MessageEditor::CreateStep(ZAFId id, IMessage **out) const
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const Registration *registration = Find(id);
    if (!registration)
        return S_FALSE;
    IStandardMsgFactory *factory = GetStandardMsgFactory();
    if (!factory)
        return E_FAIL;
    const BinStruct record(registration->params ? registration->params->RecordTypeWord() : 0);
    return factory->CreateMessage(id, 0, 0, 0, nullptr, record.Data(), out);
}

HRESULT MessageEditor::RegisterMessage(ZAFId id, const char *name, const char *description,
                                       const char *category, BOOL offered, IMessageParams *params)
{
    Registration registration;
    if (params)
    {
        // Only lists of this registry are read field by field.
        registration.params = COMPtr<MessageParams>(dynamic_cast<MessageParams *>(params));
        if (!registration.params)
            return E_INVALIDARG;
    }
    registration.id = id;
    registration.name = ORX::String(name ? name : "");
    registration.description = ORX::String(description ? description : "");
    registration.category = ORX::String(category ? category : "");
    registration.offered = offered != 0;
    mRegistrations[id] = std::move(registration);
    return S_OK;
}

HRESULT MessageEditor::NewParams(IMessageParams **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IMessageParams>(new MessageParams).detach();
    return S_OK;
}

MacroStepNode MessageEditor::BuildStepTree() const
{
    MacroStepNode root;
    for (const auto &[id, registration] : mRegistrations)
    {
        if (!registration.offered)
            continue;
        MacroStepNode *node = &root;
        const std::u16string &category = registration.category.u16();
        if (!category.empty())
        {
            std::size_t start = 0;
            for (;;)
            {
                const std::size_t end = category.find(kCategorySeparator, start);
                node = &categoryNode(*node, ORX::String(category.substr(start, end - start)));
                if (end == std::u16string::npos)
                    break;
                start = end + 1;
            }
        }
        node->children.push_back(MacroStepNode{registration.name, id, {}});
    }
    return root;
}

HRESULT RegisterMessageEditor(IObjectFactory *factory, IStandardMsgEditor **out, MacroStepChooser chooser)
{
    if (out)
        *out = nullptr;
    if (!factory)
        return E_POINTER;
    COMPtr<MessageEditor> editor(new MessageEditor(std::move(chooser)));
    const HRESULT hr = factory->RegisterClassObject(static_cast<IZAFClassObject *>(editor.get()));
    if (SUCCEEDED(hr) && out)
        *out = COMPtr<IStandardMsgEditor>(editor.get()).detach();
    return hr;
}
