/*
 * Wraps a named curve of values per input, with editing, copying and a stream record. Edits go to
 * mCurve, which needs a Rebuild after its points change, so the methods here pair the two calls
 * unless the caller defers it. There are three ways to copy, and they differ in the use count:
 * Clone carries it over through the copy constructor, while Duplicate and CopyFrom do not. Load
 * and Save share one field order: version, name, curve version, points, flags.
 */
#include "kscore/model/Profile.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/lib/util/PercentToLevel.h"
#include "zaf/client/FrameworkServices.h"

#include <array>
#include <string>

Profile::Profile() : Profile(ORX::String(), ProfileCurve()) {}

Profile::Profile(const ORX::String &name, const ProfileCurve &curve)
    : ComObject(kNameId, kNameMessageId, name), mCurve(curve)
{
    SetDiagnosticName("Profile");
    AddAdjuster(&NameAdjuster());
}

Profile::Profile(DWORD percent)
    : Profile(ORX::String("Straight 0-" + std::to_string(percent) + "%"), ProfileCurve())
{
    // Only the top input is set, on a default curve: 50 gives the name "Straight 0-50%" and puts
    // PercentToLevel(50) at input 255.
    mCurve.SetPoint(255, PercentToLevel(static_cast<long>(percent)));
    mCurve.Rebuild();
}

Profile::Profile(IBinInStream *stream) : Profile()
{
    mReadResult = Load(stream);
}

// Goes through the name and curve constructor instead of copying the bases, so the copy registers
// its own name adjuster. The read result is not taken over.
Profile::Profile(const Profile &other) : Profile(other.Name(), other.mCurve)
{
    mUseCount = other.mUseCount;
}

void Profile::SetPoint(BYTE input, BYTE value, bool rebuild)
{
    mCurve.SetPoint(input, value);
    // Passing false lets a caller set many points and pay for one rebuild; the last call of such a
    // run should pass true.
    if (rebuild)
        mCurve.Rebuild();
}

void Profile::ClearPoint(BYTE input)
{
    mCurve.ClearPoint(input);
    mCurve.Rebuild();
}

IProfile *Profile::Duplicate()
{
    return new Profile(Name(), mCurve);
}

HRESULT Profile::CopyFrom(IProfile *other)
{
    // Only this class has a curve to copy; any other implementation is refused, not cast.
    auto *source = dynamic_cast<Profile *>(other);
    // A null argument ends here too, since dynamic_cast of null yields null.
    if (!source)
        return E_INVALIDARG;
    ORX::String name = source->Name();
    SetName(&name);
    mCurve = source->mCurve;
    return S_OK;
}

void Profile::RemoveUse()
{
    // Stops at zero, so a surplus call can't take the count below it.
    if (mUseCount > 0)
        --mUseCount;
}

HRESULT Profile::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    ReadVersion(reader, kVersion);
    ORX::String name = reader.ReadString();
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    SetName(&name);
    ReadVersion(reader, kCurveVersion);
    std::array<BYTE, ProfileCurve::kSize> points{};
    std::array<BYTE, ProfileCurve::kSize> flags{};
    const HRESULT pointsRead = stream->ReadBytes(points.data(), ProfileCurve::kSize);
    // The flags are read only if the points were; otherwise the first error is carried on, and the
    // single test below covers both reads.
    const HRESULT flagsRead =
        SUCCEEDED(pointsRead) ? stream->ReadBytes(flags.data(), ProfileCurve::kSize) : pointsRead;
    if (FAILED(flagsRead))
        return flagsRead;
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    // Points and flags belong together, so the curve gets them in one step once both arrays are
    // complete.
    mCurve.Assign(points, flags);
    return S_OK;
}

HRESULT Profile::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    WriteUInt32(stream, kVersion);
    WriteString(stream, Name());
    WriteUInt32(stream, kCurveVersion);
    // Both arrays have the fixed size kSize, so no length is written; changing kSize would change
    // the record and need a new curve version.
    stream->WriteBytes(mCurve.Points().data(), ProfileCurve::kSize);
    stream->WriteBytes(mCurve.SetFlags().data(), ProfileCurve::kSize);
    return stream->GetStatus();
}

HRESULT Profile::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ProfileClassId();
    return S_OK;
}

HRESULT Profile::Clone(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    // The cast selects the IProfile base, whose address is what the caller receives as its
    // IUnknown pointer.
    return HandOut(static_cast<IProfile *>(new Profile(*this)), reinterpret_cast<void **>(out));
}

ClassId ProfileClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // Widening the category before the shift makes the shift happen in ClassId rather than in int.
    return (static_cast<ClassId>(category) << 16) | Profile::kClassIndex;
}
