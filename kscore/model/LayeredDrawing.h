#pragma once
// The lighting plan's drawing as the show holds it: its layers (a name and a colour each, in the order they
// were added) and its information fields (the texts the plan can show beside each fixture symbol, each
// with a name and whether it is shown). The plan's items and their editing live with the lighting plan.

#include "kscore/model/IDrawing.h"
#include "platform/OrxString.h"
#include "platform/com/ComObject.h"

#include <array>
#include <cstdint>
#include <vector>

class CLayeredDrawing final : public ComObject<IDrawing>
{
public:
    struct Colour
    {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        bool operator==(const Colour &) const = default;
    };
    struct Layer
    {
        ORX::String name;
        Colour colour;
    };
    struct InformationField
    {
        ORX::String name;
        bool shown = false;
    };
    static constexpr std::size_t kInformationFields = 4;

    void AddLayer(const ORX::String &name, Colour colour);
    const std::vector<Layer> &Layers() const { return mLayers; }
    // False for an index past the fields.
    bool SetInformationField(std::size_t index, const ORX::String &name, bool shown);
    const std::array<InformationField, kInformationFields> &InformationFields() const { return mFields; }

private:
    ~CLayeredDrawing() override = default;

    std::vector<Layer> mLayers;
    std::array<InformationField, kInformationFields> mFields;
};
