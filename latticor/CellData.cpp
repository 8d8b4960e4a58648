/*
 * Supplies the text side of the typed cells: each conversion goes through the virtual GetValue and
 * SetValue, so a derived cell only has to provide its storage.
 */
#include "latticor/CellData.h"

#include "latticor/NumberText.h"

#include <cstdlib>
#include <sstream>

namespace NKGrid {

template class RefCounted<CellStringData>;
template class RefCounted<CellUint32Data>;

CellData::~CellData() = default;

void CellData::SetString(const ORX::String &) {}

ORX::String CellBoolData::GetString()
{
    return GetValue() ? "On" : "Off";
}

ORX::String CellDoubleData::GetString()
{
    std::ostringstream out;
    out << GetValue();
    return out.str();
}

void CellDoubleData::SetString(const ORX::String &text)
{
    // Read as it is shown, with a point, whatever the user's locale.
    SetValue(LeadingDouble(text.narrow()));
}

ORX::String CellUint32Data::GetString()
{
    // The cast shows 4294967295 as "-1", and SetString turns "-1" back into the same value.
    return std::to_string(static_cast<std::int32_t>(GetValue()));
}

void CellUint32Data::SetString(const ORX::String &text)
{
    SetValue(static_cast<std::uint32_t>(std::atoi(text.c_str())));
}

} // namespace NKGrid
