/*
 * Turns comma-separated spec strings into a type id with three parameters and back again. The
 * constructors that take text, an adjuster or a live entry end in one parser, and joined rebuilds
 * the text for spec strings and display alike. AcquireDriver and SameSpec work on the rebuilt
 * text, so spaces around the parameters make no difference.
 */
#include "kscore/devices/DMXInterfaceSpec.h"

#include "kscore/devices/DMXInterfaceEntry.h"
#include "kscore/devices/DMXTypes.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "kscore/lib/util/TextFields.h"

DMXInterfaceSpec::DMXInterfaceSpec(const ORX::String &spec, std::uint32_t index)
    : mTypeId(DMXTypeIdFromKey(GetCommaField(spec, 0))), mIndex(index)
{
    // A driver's "ENTEC-OUT ,3" becomes type 1 with first parameter "3" and formats back as
    // "ENTEC-OUT, 3".
    for (std::size_t n = 0; n < mParameters.size(); ++n)
        mParameters[n] = RemoveSpaces(GetCommaField(spec, n + 1));
}

DMXInterfaceSpec::DMXInterfaceSpec(const ADJ::StringAdjuster &spec, std::uint32_t index)
    : DMXInterfaceSpec(spec.Value(), index)
{
}

DMXInterfaceSpec::DMXInterfaceSpec(const DMXInterfaceEntry &entry, std::uint32_t index)
    : DMXInterfaceSpec(GetDriverSpec(entry), index)
{
}

DMXInterfaceSpec::DMXInterfaceSpec(std::uint32_t typeId, const ORX::String &first, const ORX::String &second,
                                   const ORX::String &third, std::uint32_t index)
    : mTypeId(typeId), mParameters{first, second, third}, mIndex(index)
{
}

ORX::String DMXInterfaceSpec::joined(const ORX::String &head) const
{
    ORX::String text = head;
    for (const ORX::String &parameter : mParameters)
    {
        // Parameters "1", "" and "5" add only "1" to the head: the "5" stays readable through
        // Parameter but counts neither for the pool nor for SameSpec.
        if (parameter.empty())
            break;
        text += ", ";
        text += parameter;
    }
    return text;
}

ORX::String DMXInterfaceSpec::FormatSpecString() const
{
    return joined(DMXTypeKey(mTypeId));
}

ORX::String DMXInterfaceSpec::GetDisplayText() const
{
    return joined(DMXTypeDisplayName(mTypeId));
}

DMXDriverRef DMXInterfaceSpec::AcquireDriver(DMXDriverPool &pool) const
{
    return pool.AcquireDriver(FormatSpecString());
}

const DMXDriverClass *DMXInterfaceSpec::GetDriverClass(const DMXDriverRegistry &registry) const
{
    return FindDriverClass(mTypeId, registry);
}

bool DMXInterfaceSpec::SameSpec(const DMXInterfaceSpec &other) const
{
    return FormatSpecString() == other.FormatSpecString();
}
