// The text form of a fixture type: written for library export and the fixture database, read back
// from the properties of one block of a text library.

#include "kscore/lib/naming/GelSize.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/SymbolCache.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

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

bool IsImplCode(int impl)
{
    return (impl >= 0 && impl <= 5) || impl == int(kAttributeCheckSum) || impl == int(kAttributeCheckSum2);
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
    line("Power", std::to_string(mPower));
    line("Image", mImage.narrow());
    line("Symbol", mSymbol.narrow());
    // Slot 0 is never an attribute. A type without an intensity says so: a block that does not name the
    // intensity reads back with the fresh 8-bit one.
    for (DWORD type = 1; type < kAttributeTypeCount; ++type)
    {
        const AttributeSlot &slot = *mAttributes.Slot(type);
        const std::string prefix = "Attributes." + AttributeTypeName(type).narrow() + ".";
        if (slot.impl == kImplNone && type == kAttributeIntensity)
            line(prefix + "Impl", "0");
        if (slot.impl == kImplNone)
            continue;
        line(prefix + "Impl", std::to_string(slot.impl));
        if (slot.impl <= 3)
            line(prefix + "DMX0", std::to_string(slot.dmx[0]));
        if (slot.impl <= 2)
            line(prefix + "DMX1", std::to_string(slot.dmx[1]));
        if (slot.impl <= 1)
        {
            line(prefix + "DMX3", std::to_string(slot.dmx[3]));
            line(prefix + "DMX2", std::to_string(slot.dmx[2]));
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
    const PropertyRecord &general = properties.general;
    const int compartments = general.GetInt("Compartments", 1);
    if (compartments < 1 || DWORD(compartments) > kMaxCompartments)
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
        const int impl = record.GetRequiredInt("Impl");
        if (!IsImplCode(impl))
            return E_INVALIDARG;
        AttributeSlot &slot = *table.Slot(type);
        slot.impl = static_cast<DWORD>(impl);
        for (DWORD i = 0; i < 4; ++i)
            slot.dmx[i] = static_cast<DWORD>(record.GetInt("DMX" + std::to_string(i), 0));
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
    mGelSize = general.GetString("GelSize", text) ? GelSize(text).value : 0;
    mPower = static_cast<DWORD>(general.GetInt("Power", 0));
    mId = id;
    mAttributes = table;
    // Names that would lead out of the images or symbols folder are dropped.
    if (general.GetString("Image", text))
        mImage = IsBareFileName(text) ? text : ORX::String();
    if (general.GetString("Symbol", text))
        mSymbol = IsBareFileName(text) ? text : ORX::String();
    return S_OK;
}
