/*
 * Keeps one colour in a single DWORD and converts its byte order at the edges. GetColour and
 * ArgbFromColourRef are the two directions of that conversion; the interface and the stream both
 * use them, so a saved colour loads back unchanged.
 */
#include "kscore/document/objects/KSColour.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "zaf/client/FrameworkServices.h"

#include <string>

namespace {
// Red and blue change places and green stays: 0x00332211 becomes 0xFF112233. The masks drop the
// top byte.
DWORD ArgbFromColourRef(DWORD colourRef)
{
    const DWORD red = colourRef & 0xFF;
    const DWORD green = (colourRef >> 8) & 0xFF;
    const DWORD blue = (colourRef >> 16) & 0xFF;
    return KSColour::kOpaque | red << 16 | green << 8 | blue;
}
} // namespace

KSColour::KSColour() : KSColour(kOpaque, ORX::String()) {}

KSColour::KSColour(const ORX::String &name) : KSColour(kOpaque, name) {}

KSColour::KSColour(DWORD argb, const ORX::String &name)
    : ComObject(kNameId, kNameMessageId, name), mArgb(argb | kOpaque)
{
    // The other constructors all delegate to this one, so the name's adjuster joins the site
    // exactly once.
    AddAdjuster(&NameAdjuster());
}

KSColour::KSColour(IBinInStream *stream) : KSColour()
{
    // A constructor returns nothing, so the result is kept; whoever builds a colour from a stream
    // must ask ReadResult.
    mReadResult = Load(stream);
}

DWORD KSColour::GetColour()
{
    const DWORD red = (mArgb >> 16) & 0xFF;
    const DWORD green = (mArgb >> 8) & 0xFF;
    const DWORD blue = mArgb & 0xFF;
    return red | green << 8 | blue << 16;
}

void KSColour::SetColour(DWORD colourRef)
{
    mArgb = ArgbFromColourRef(colourRef);
}

ORX::String KSColour::GetDescription()
{
    const std::string rgb = ": (" + std::to_string((mArgb >> 16) & 0xFF) + ", " +
                            std::to_string((mArgb >> 8) & 0xFF) + ", " + std::to_string(mArgb & 0xFF) + ")";
    return Name() + ORX::String(rgb.c_str());
}

HRESULT KSColour::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    NameAdjuster().AssignSilently(*name);
    return S_OK;
}

HRESULT KSColour::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    ReadVersion(reader, kVersion);
    const ORX::String name = reader.ReadString();
    const DWORD colourRef = ReadUInt32(reader);
    // Both values sit in locals until the status is known, so one check covers both reads and a
    // failure assigns neither.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    NameAdjuster().AssignSilently(name);
    mArgb = ArgbFromColourRef(colourRef);
    return S_OK;
}

HRESULT KSColour::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // Version, name, colour: the order must stay the one Load reads in.
    WriteUInt32(stream, kVersion);
    WriteString(stream, Name());
    WriteUInt32(stream, GetColour());
    return stream->GetStatus();
}

HRESULT KSColour::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = KSColourClassId();
    return S_OK;
}

ClassId KSColour::KSColourClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The category fills the high word and the class index the low one, so a category of 1 would
    // give 0x0001001B.
    return (static_cast<ClassId>(category) << 16) | kClassIndex;
}
