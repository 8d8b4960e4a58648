#include "kscore/model/LayeredDrawing.h"

void CLayeredDrawing::AddLayer(const ORX::String &name, Colour colour)
{
    mLayers.push_back({name, colour});
}

bool CLayeredDrawing::SetInformationField(std::size_t index, const ORX::String &name, bool shown)
{
    if (index >= mFields.size())
        return false;
    mFields[index] = {name, shown};
    return true;
}
