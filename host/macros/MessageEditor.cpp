/*
 * Keeps a map from message id to a command's name, category path and parameter list, and builds
 * display texts, the chooser tree, new steps and parameter edits from it. Registration comes
 * first: an id missing from the map yields S_FALSE when a step is edited or created. To edit a
 * step, its record is copied into a BinStruct, the fields are loaded into freshly made adjusters,
 * the dialog runs on those, and a confirmed result is written back into the caller's raw record.
 * Parameter i of the list describes field i of the record, so both must keep the same order.
 */
#include "host/macros/MessageEditor.h"

#include "host/macros/MacroStepTexts.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/PropertyValue.h"

#include <cstring>
#include <sstream>
#include <vector>

namespace {
constexpr char16_t kCategorySeparator = u'|';

// The category node with the text among the children, appended when there is none.
MacroStepNode &categoryNode(MacroStepNode &parent, const ORX::String &text)
{
    // The id test keeps a command apart from a category with the same text. The returned reference
    // points into the vector, so it holds until the next child is added to this parent.
    for (MacroStepNode &child : parent.children)
        if (child.id == 0 && child.text == text)
            return child;
    parent.children.push_back(MacroStepNode{text, 0, {}});
    return parent.children.back();
}

// True when the adjuster's value crosses as a signed integer (plain and n-based integer adjusters). The
// stored field is that crossing value, not the value the adjuster holds and shows: an n-based adjuster
// shows submaster 8 for a stored 7, the submaster the engine numbers 7.
bool crossesAsInteger(IAdjuster *adjuster)
{
    // The kind is found by reading the current value and looking at its type code; a failed read
    // counts as not an integer.
    PropertyValue probe;
    return adjuster->GetValue(&probe) == S_OK && probe.Code() == BinStruct::Int32;
}

// An integer field goes to an integer adjuster as its crossing value or selects the choice of that data;
// a double and a text go as they are; other fields leave the adjuster at its default.
void setAdjuster(IAdjuster *adjuster, const BinStruct &values, unsigned field)
{
    switch (values.FieldCode(field))
    {
    case BinStruct::UInt32:
    case BinStruct::Int32: {
        const bool isSigned = values.FieldCode(field) == BinStruct::Int32;
        const DWORD value = isSigned ? static_cast<DWORD>(values.GetInt32(field)) : values.GetUInt32(field);
        // Keeps the sign that value has lost: an int32 of -1 is 0xFFFFFFFF in value but -1.0 here.
        const double number = isSigned ? double(values.GetInt32(field)) : double(value);
        // Choices are tried first, and E_NOTIMPL is taken to mean that the adjuster has no choice
        // data. Another result, even a failure, ends the case here and the number is not tried.
        if (adjuster->SelectData(value) != E_NOTIMPL)
            break;
        // An unsigned value past the signed range goes as a number, to be clamped to the adjuster's limits.
        if ((isSigned || value <= 0x7FFFFFFFu) && crossesAsInteger(adjuster) &&
            adjuster->SetValue(PropertyValue::OfInt32(static_cast<LONG>(value))) == S_OK)
            break;
        adjuster->SetDouble(number);
        break;
    }
    case BinStruct::Double:
        adjuster->SetDouble(values.GetDouble(field));
        break;
    case BinStruct::String:
        if (const ORX::String *text = values.GetString(field))
            adjuster->SetText(*text, 1);
        break;
    default:
        break;
    }
}

// True for a parameter edited by an n-based integer adjuster ("NIADJ", with or without its limits).
bool isNBased(const MessageParam &param)
{
    // The arguments are cut off before comparing, so "NIADJ(1,99)" and "NIADJ" both match while
    // "NIADJX" does not.
    const std::size_t open = param.adjuster.Find(u'(');
    const ORX::String name = open == ORX::String::npos ? param.adjuster : param.adjuster.Left(open);
    return name.Trimmed() == ORX::String("NIADJ");
}

// The offset of a field in a record, walking the fields before it by their sizes.
std::size_t fieldOffset(const BYTE *record, unsigned field)
{
    DWORD typeWord = 0;
    std::memcpy(&typeWord, record, sizeof typeWord);
    std::size_t offset = sizeof typeWord;
    // Fields lie back to back after the type word, and their sizes can depend on their contents,
    // so the offset has to be summed from the start. Field 0 is at 4; after a uint32 of 4 bytes,
    // field 1 is at 8.
    for (unsigned i = 0; i < field; ++i)
        offset += BinStruct::HandlerOf(BinStruct::FieldCode(typeWord, i))->Size(record + offset);
    return offset;
}

// Writes the adjuster's value into the record's field in place; the record keeps owning its text.
void writeField(BYTE *record, unsigned field, IAdjuster *adjuster)
{
    DWORD typeWord = 0;
    std::memcpy(&typeWord, record, sizeof typeWord);
    // The fields carry no alignment padding (a double in field 0 sits at offset 4), which is why
    // values are moved with memcpy and not through typed pointers.
    BYTE *at = record + fieldOffset(record, field);
    switch (BinStruct::FieldCode(typeWord, field))
    {
    case BinStruct::UInt32:
    case BinStruct::Int32: {
        DWORD data = 0;
        // Mirrors the order in setAdjuster: the data of the selected choice, then the signed
        // crossing value, then the double.
        if (adjuster->GetSelectedData(&data) == E_NOTIMPL)
        {
            const bool isSigned = BinStruct::FieldCode(typeWord, field) == BinStruct::Int32;
            PropertyValue crossing;
            if (adjuster->GetValue(&crossing) == S_OK && crossing.Code() == BinStruct::Int32)
            {
                LONG number = 0;
                if (!crossing.IsNull())
                    std::memcpy(&number, crossing.Payload(), sizeof number);
                // A negative number has no unsigned form and is stored as 0: -3 gives 0 in a
                // uint32 field but 0xFFFFFFFD in an int32 field. A null crossing value also stores
                // 0.
                data = isSigned || number >= 0 ? static_cast<DWORD>(number) : 0;
            }
            else
            {
                const double number = adjuster->GetDouble();
                // The cast drops the fraction, so 2.9 is stored as 2.
                data = isSigned ? static_cast<DWORD>(static_cast<LONG>(number))
                                : static_cast<DWORD>(number < 0 ? 0 : number);
            }
        }
        std::memcpy(at, &data, sizeof data);
        break;
    }
    case BinStruct::Double: {
        const double number = adjuster->GetDouble();
        std::memcpy(at, &number, sizeof number);
        break;
    }
    case BinStruct::String: {
        ORX::String text;
        adjuster->GetText(&text);
        // The field holds a pointer to a heap string that the record owns. The new string is in
        // place before the old one is deleted, so the record does not point at freed memory in
        // between; a null old pointer is fine to delete.
        ORX::String *old = nullptr;
        std::memcpy(&old, at, sizeof old);
        auto *fresh = new ORX::String(text);
        std::memcpy(at, &fresh, sizeof fresh);
        delete old;
        break;
    }
    default:
        break;
    }
}
} // namespace

MessageEditor::MessageEditor(MacroStepChooser chooser, MacroStepEditor editor)
    : mChooser(std::move(chooser)), mEditor(std::move(editor))
{
}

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
    // The pointer leads into the map and survives the registration of other ids; registering the
    // same id again overwrites the object it points to.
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
    {
        // The host's own steps are nobody's registrations; they still read as what they do.
        const ORX::String own = MacroStepText(id, record, UserTimeFormat());
        if (own.empty())
            return S_FALSE;
        *text = own;
        return S_OK;
    }
    // Without parameters or without a record the text is the name alone. A command "Go" with one
    // n-based field stored as 7 reads "Go (8)".
    ORX::String result = registration->name;
    if (registration->params && !registration->params->Params().empty() && record)
    {
        // An n-based field reads as the editor shows it, one above what is stored.
        BinStruct shown = BinStruct::CopyOf(record);
        const std::vector<MessageParam> &params = registration->params->Params();
        for (unsigned field = 0; field < params.size(); ++field)
        {
            if (!isNBased(params[field]))
                continue;
            // The increment is made on the copy, so the caller's record keeps its stored value.
            // The signed case adds in DWORD because adding 1 to the largest LONG would overflow.
            if (shown.FieldCode(field) == BinStruct::UInt32)
                shown.SetUInt32(field, shown.GetUInt32(field) + 1);
            else if (shown.FieldCode(field) == BinStruct::Int32)
                shown.SetInt32(field, static_cast<LONG>(static_cast<DWORD>(shown.GetInt32(field)) + 1));
        }
        std::ostringstream values;
        shown.Dump(values);
        result += " (" + ORX::String(values.str()) + ")";
    }
    *text = result;
    return S_OK;
}

HRESULT MessageEditor::EditMessage(HWND parent, IAdjusterFactory *adjusters, ZAFId id, void *record)
{
    const Registration *registration = Find(id);
    if (!registration)
        return S_FALSE;
    // Tested before the dialog function, so a command with nothing to edit succeeds even where no
    // dialog was supplied.
    if (!registration->params || registration->params->Params().empty())
        return S_OK;
    if (!mEditor)
        return E_NOTIMPL;
    if (!adjusters || !record)
        return S_FALSE;
    const BinStruct values = BinStruct::CopyOf(record);
    // Holds the references that keep the adjusters alive while the rows pass plain pointers to the
    // dialog; it must outlive the mEditor call.
    std::vector<COMPtr<IAdjuster>> made;
    std::vector<MacroStepParamRow> rows;
    DWORD adjusterId = 1;
    for (const MessageParam &param : registration->params->Params())
    {
        COMPtr<IAdjuster> adjuster;
        if (FAILED(adjusters->CreateAdjusterFromSpec(param.adjuster, 0, adjusterId, adjuster.put())) ||
            !adjuster)
            return S_FALSE;
        // Adjuster ids count from 1 and record fields from 0, so adjuster 1 edits field 0.
        const unsigned field = adjusterId - 1;
        setAdjuster(adjuster.get(), values, field);
        rows.push_back({param.label, param.ControlKind(), adjuster.get()});
        made.push_back(adjuster);
        ++adjusterId;
    }
    // The record is first touched here, so cancelling leaves it as it was; the caller gets S_OK
    // either way.
    if (mEditor(parent, rows))
    {
        for (unsigned field = 0; field < made.size(); ++field)
            writeField(static_cast<BYTE *>(record), field, made[field].get());
    }
    return S_OK;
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
    // A failure while creating the step is also reported as S_FALSE, so callers cannot tell it
    // from a cancelled choice by the result.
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
    // The type word sets which fields the new record has; a command without parameters gets word
    // 0.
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
        // Returns before the map is changed, so a refused list leaves an earlier registration of
        // the id intact. An accepted list is shared, not copied: parameters added to it later show
        // up in this command too.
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
        // Walks down from the root one category at a time. Just the children of the current node
        // grow, so the pointer stays valid during the descent; it is not kept for the next
        // command.
        MacroStepNode *node = &root;
        const std::u16string &category = registration.category.u16();
        if (!category.empty())
        {
            std::size_t start = 0;
            for (;;)
            {
                // For "First|Second" the first pass takes 0 to 5 and the second starts at 6. With
                // no separator left, end is npos and substr stops at the end of the text. An empty
                // part, as in "A||B", makes a category with empty text.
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

HRESULT RegisterMessageEditor(IObjectFactory *factory, IStandardMsgEditor **out, MacroStepChooser chooser,
                              MacroStepEditor editor)
{
    if (out)
        *out = nullptr;
    if (!factory)
        return E_POINTER;
    // Holds a reference during registration, so the object is released on return if registration
    // fails and nobody else has kept it.
    COMPtr<MessageEditor> registry(new MessageEditor(std::move(chooser), std::move(editor)));
    const HRESULT hr = factory->RegisterClassObject(static_cast<IZAFClassObject *>(registry.get()));
    // detach hands the caller a reference of its own, which the caller must release.
    if (SUCCEEDED(hr) && out)
        *out = COMPtr<IStandardMsgEditor>(registry.get()).detach();
    return hr;
}
