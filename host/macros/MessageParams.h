#pragma once
// The parameter list of a macro command: for each parameter its type code, the label shown beside
// its control, the adjuster text its value is edited with and the kind of control. Built from
// definition texts "type,label,adjuster,control"; commas inside parentheses do not separate, so an adjuster
// text with arguments such as IADJ(0,255) stays one field.

#include "platform/OrxString.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IStandardMsgEditor.h"

#include <vector>

// Control kinds of a parameter, by name; 0 for a name not listed.
enum class MessageParamControl : DWORD
{
    Unknown = 0,
    Edit = 1,
    Spinner = 2,
    HorzontalSlider = 3,
    Static = 4,
    SliderEdit = 5,
    CheckBox = 6,
    ComboBox = 7,
};

struct MessageParam
{
    // A record field's type code (BinStruct::TypeCode); 0 for an unknown type name.
    DWORD type = 0;
    ORX::String label;
    ORX::String adjuster;
    ORX::String control;

    MessageParamControl ControlKind() const;
};

// The type code of a parameter type name ("uint32" 1 ... "BinaryBlob" 10); 0 for any other name.
DWORD MessageParamTypeCode(const ORX::String &name);
MessageParamControl MessageParamControlKind(const ORX::String &name);
// Splits a definition text into its parameter; fields are taken as they stand, fields after the fourth
// are ignored and missing ones are empty.
MessageParam ParseMessageParam(const ORX::String &definition);

class MessageParams final : public ComObject<IMessageParams, Mixin<ZAFObjectDiags>>
{
public:
    MessageParams();

    // Parses the definition and appends the parameter.
    HRESULT AddParam(IAutoORXString *definition) override;

    const std::vector<MessageParam> &Params() const { return mParams; }
    // The type word of a new record: parameter i's type code in bits 4i to 4i+3 (eight at most).
    DWORD RecordTypeWord() const;

private:
    ~MessageParams() override = default;

    std::vector<MessageParam> mParams;
};
