/*
 * Turns definition texts into typed parameters and packs their types into the type word from which
 * a new record is made. AddParam splits a text at its top-level commas and looks up the type name
 * at once, while the control name stays text until ControlKind is asked. Unlisted names are not
 * errors: they give type 0 or control kind Unknown, and the parameter is still appended.
 */
#include "host/macros/MessageParams.h"

#include "zaf/client/BinStruct.h"

#include <array>
#include <utility>

namespace {
constexpr unsigned kDefinitionFields = 4;

const std::array<std::pair<const char *, DWORD>, 10> kTypeNames = {{
    {"uint32", BinStruct::UInt32},
    {"int32", BinStruct::Int32},
    {"double", BinStruct::Double},
    {"ZAFId", BinStruct::Id},
    {"DynId", BinStruct::DynamicId},
    {"PersistObject", BinStruct::PersistObject},
    {"String", BinStruct::String},
    {"Rect", BinStruct::Rect},
    {"Size", BinStruct::Size},
    {"BinaryBlob", BinStruct::Blob},
}};

// The names are matched as spelled here, so a definition has to write "HorzontalSlider" to get
// that control.
const std::array<std::pair<const char *, MessageParamControl>, 7> kControlNames = {{
    {"Edit", MessageParamControl::Edit},
    {"Spinner", MessageParamControl::Spinner},
    {"HorzontalSlider", MessageParamControl::HorzontalSlider},
    {"Static", MessageParamControl::Static},
    {"SliderEdit", MessageParamControl::SliderEdit},
    {"CheckBox", MessageParamControl::CheckBox},
    {"ComboBox", MessageParamControl::ComboBox},
}};
} // namespace

DWORD MessageParamTypeCode(const ORX::String &name)
{
    for (const auto &[text, code] : kTypeNames)
        if (name == text)
            return code;
    return 0;
}

MessageParamControl MessageParamControlKind(const ORX::String &name)
{
    for (const auto &[text, kind] : kControlNames)
        if (name == text)
            return kind;
    return MessageParamControl::Unknown;
}

MessageParamControl MessageParam::ControlKind() const
{
    return MessageParamControlKind(control);
}

MessageParam ParseMessageParam(const ORX::String &definition)
{
    std::array<std::u16string, kDefinitionFields> fields;
    unsigned field = 0;
    int depth = 0;
    for (char16_t c : definition.u16())
    {
        // In "uint32,Level,IADJ(0,255),Spinner" the comma after 0 is met at depth 1 and stays in
        // the third field.
        if (c == u',' && depth == 0)
        {
            if (++field == kDefinitionFields)
                break;
            continue;
        }
        // An unmatched closing parenthesis leaves the depth at 0, so later commas still separate.
        // The parentheses themselves are kept in the field.
        if (c == u'(')
            ++depth;
        else if (c == u')' && depth > 0)
            --depth;
        fields[field] += c;
    }
    MessageParam param;
    param.type = MessageParamTypeCode(ORX::String(fields[0]));
    param.label = ORX::String(fields[1]);
    param.adjuster = ORX::String(fields[2]);
    param.control = ORX::String(fields[3]);
    return param;
}

MessageParams::MessageParams()
{
    SetDiagnosticName("MessageParams");
}

HRESULT MessageParams::AddParam(IAutoORXString *definition)
{
    if (!definition)
        return E_POINTER;
    mParams.push_back(ParseMessageParam(*definition));
    return S_OK;
}

DWORD MessageParams::RecordTypeWord() const
{
    DWORD typeWord = 0;
    // A uint32 (1) followed by a BinaryBlob (10) gives 0xA1. Parameters past the limit stay in the
    // list but get no bits in the word.
    for (unsigned i = 0; i < mParams.size() && i < BinStruct::kMaxFields; ++i)
        typeWord |= (mParams[i].type & 0xF) << (4 * i);
    return typeWord;
}
