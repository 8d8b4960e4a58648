// The text form of a fixture type: written for library export and the fixture database, read back
// from the properties of one block of a text library.

#include "kscore/lib/naming/GelSize.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/SymbolCache.h"

#include <cmath>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace {

bool HasLineBreak(const std::string &text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// Quotes and backslashes of a choice text, each after a backslash.
std::string EscapedChoice(const std::string &text)
{
    std::string escaped;
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

bool IsImplCode(long long impl)
{
    return (impl >= 0 && impl <= 5) || impl == kAttributeCheckSum || impl == kAttributeCheckSum2;
}

// The largest power and DMX offset the text form carries: they are written and read as signed decimal
// numbers, so a larger one would not read back as itself.
constexpr long long kLargestTextNumber = 0x7FFFFFFF;

bool FitsText(DWORD value)
{
    return value <= kLargestTextNumber;
}

} // namespace

HRESULT FixtureClass::WriteText(std::ostream &out)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    bool refused = false;
    auto line = [&](const std::string &key, const std::string &value) {
        refused = refused || HasLineBreak(value);
        text << key << " = " << value << "\r\n";
    };
    std::ostringstream weight;
    weight.imbue(std::locale::classic());
    weight << mWeight.Value();

    text << "[\r\n";
    line("Name", mName.Value().narrow());
    line("Manu", mManufacturer.Value().narrow());
    line("Cat", mCategory.Value().narrow());
    line("Weight", weight.str());
    line("Compartments", std::to_string(mCompartments));
    line("Id", GuidToString(mId));
    line("GelSize", GelSize(mGelSize).Text().narrow());
    refused = refused || !FitsText(mPower);
    line("Power", std::to_string(mPower));
    line("Image", mImage.narrow());
    line("Symbol", mSymbol.narrow());
    // Slot 0 is never an attribute. A type without an intensity says so: a block that does not name the
    // intensity reads back with the fresh 8-bit one.
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
    {
        const AttributeSlot &slot = *std::as_const(mAttributes).Slot(type);
        const std::string prefix = "Attributes." + AttributeTypeName(type).narrow() + ".";
        if (slot.impl == kImplNone && type == kAttributeIntensity)
            line(prefix + "Impl", "0");
        if (slot.impl == kImplNone)
            continue;
        line(prefix + "Impl", std::to_string(slot.impl));
        auto dmxLine = [&](DWORD k) {
            refused = refused || !FitsText(slot.dmx[k]);
            line(prefix + "DMX" + std::to_string(k), std::to_string(slot.dmx[k]));
        };
        if (slot.impl <= 3)
            dmxLine(0);
        if (slot.impl <= 2)
            dmxLine(1);
        if (slot.impl <= 1)
        {
            dmxLine(3);
            dmxLine(2);
        }
        if (const ADJ::DiscreteData *values = mAttributes.GetNamedValues(type))
            for (LONG i = 0; i < values->Count(); ++i)
            {
                const std::string choice = values->GetText(i).narrow();
                refused = refused || HasLineBreak(choice);
                text << prefix << "Values.Add (" << static_cast<LONG>(values->GetData(i)) << ", \""
                     << EscapedChoice(choice) << "\")\r\n";
            }
    }
    text << "]\r\n";
    if (refused)
        return E_INVALIDARG;
    out << text.str();
    return out ? S_OK : E_FAIL;
}

HRESULT FixtureClass::ReadProperties(const FixtureTextProperties &properties)
{
    // Every number must fit its field: a value that would be cut or wrapped refuses the block.
    const PropertyRecord &general = properties.general;
    long long compartments = 1;
    if (!general.GetIntInRange("Compartments", 1, 1, kMaxCompartments, &compartments))
        return E_INVALIDARG;
    long long power = 0;
    if (!general.GetIntInRange("Power", 0, 0, kLargestTextNumber, &power))
        return E_INVALIDARG;
    ORX::String gelText;
    const std::optional<GelSize> gelSize =
        general.GetString("GelSize", gelText) ? GelSize::FromText(gelText) : GelSize(0);
    if (!gelSize)
        return E_INVALIDARG;
    const double weight = general.GetDouble("Weight", 0.0);
    if (!std::isfinite(weight))
        return E_INVALIDARG;
    GUID id = mId;
    ORX::String idText;
    if (general.GetString("Id", idText) && FAILED(CLSIDFromString(idText.narrow().c_str(), &id)))
        return E_INVALIDARG;

    FixtureAttributes table = mAttributes;
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
    {
        const PropertyRecord &record = properties.attributes[type];
        if (record.IsEmpty())
            continue;
        AttributeSlot &slot = *table.Slot(type);
        // A record without an Impl line (only choices, say) keeps the slot's code: the fresh intensity
        // stays an 8-bit intensity.
        long long impl = slot.impl;
        if (record.Has("Impl") &&
            (!record.GetIntInRange("Impl", 0, 0, kLargestTextNumber, &impl) || !IsImplCode(impl)))
            return E_INVALIDARG;
        slot.impl = static_cast<DWORD>(impl);
        for (DWORD i = 0; i < 4; ++i)
        {
            long long dmx = 0;
            if (!record.GetIntInRange("DMX" + std::to_string(i), 0, 0, kLargestTextNumber, &dmx))
                return E_INVALIDARG;
            slot.dmx[i] = static_cast<DWORD>(dmx);
        }
        table.SetNamedValues(type, properties.namedValues[type].get());
    }
    if (table.AssignByteOffsets() > kSceneValueBytes)
        return E_INVALIDARG;

    ORX::String text;
    mName.SetText(general.GetString("Name", text) ? text : ORX::String(), false);
    mManufacturer.SetText(general.GetString("Manu", text) ? text : ORX::String(), false);
    mCategory.SetText(general.GetString("Cat", text) ? text : ORX::String(), false);
    mWeight.SetDouble(weight, false);
    mCompartments = static_cast<DWORD>(compartments);
    mGelSize = gelSize->value;
    mPower = static_cast<DWORD>(power);
    SetGuid(id);
    mAttributes = std::move(table);
    // Names that would lead out of the images or symbols folder are dropped.
    if (general.GetString("Image", text))
        mImage = IsBareFileName(text) ? text : ORX::String();
    if (general.GetString("Symbol", text))
        mSymbol = IsBareFileName(text) ? text : ORX::String();
    return S_OK;
}
