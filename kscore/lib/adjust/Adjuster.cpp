/*
 * Carries what adjusters share however they keep their value: reference counting by lifetime mode,
 * the list of bindings, change notices and conversion to and from PropertyValue records. The
 * interface's setters pass on to virtual operations that take a final flag, and the value kind
 * picks the operation for a record in either direction. A subclass stores its value and then calls
 * NotifyChanged, which reaches the site before the observers. Choice operations refuse with
 * E_NOTIMPL unless a subclass overrides them.
 */
#include "kscore/lib/adjust/Adjuster.h"

#include <cmath>
#include <cstring>

Adjuster::Adjuster(LONG lifetime, LONG valueKind, DWORD adjusterId, DWORD messageId)
    : mValueKind(valueKind), mAdjusterId(adjusterId), mMessageId(messageId), mLifetime(lifetime)
{
}

// Both ids are 0 until SetIds is called, and notices sent before that carry message 0.
Adjuster::Adjuster(LONG lifetime, LONG valueKind) : Adjuster(lifetime, valueKind, 0, 0) {}

// The name is cloned because each adjuster owns its text. The count and the bindings keep their
// initial values, while a suspended site report is copied as it stands.
Adjuster::Adjuster(const Adjuster &other)
    : IAdjuster(other), ZAFSubject(), mValid(other.mValid),
      mName(other.mName ? std::make_unique<ORX::String>(*other.mName) : nullptr),
      mValueKind(other.mValueKind), mSite(other.mSite), mAdjusterId(other.mAdjusterId),
      mMessageId(other.mMessageId), mLifetime(other.mLifetime), mReportToSite(other.mReportToSite)
{
}

Adjuster::~Adjuster()
{
    // Each binding is unlinked before it hears, so it may remove itself or another.
    while (AdjusterBinding *binding = mBindings)
    {
        mBindings = binding->mNextBinding;
        binding->mNextBinding = nullptr;
        binding->AdjusterEnding(this);
    }
}

void Adjuster::AddBinding(AdjusterBinding *binding)
{
    // Linking a binding a second time would overwrite its next pointer and could close the list
    // into a ring.
    for (AdjusterBinding *b = mBindings; b; b = b->mNextBinding)
        if (b == binding)
            return;
    binding->mNextBinding = mBindings;
    mBindings = binding;
}

void Adjuster::RemoveBinding(AdjusterBinding *binding)
{
    // The link is the pointer that leads to the current binding, so the head needs no case of its
    // own: removing B from A, B, C writes C into A's next pointer.
    for (AdjusterBinding **link = &mBindings; *link; link = &(*link)->mNextBinding)
        if (*link == binding)
        {
            *link = binding->mNextBinding;
            binding->mNextBinding = nullptr;
            return;
        }
}

HRESULT Adjuster::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    // Both interfaces get the same ISubject pointer, which keeps the COM identity stable.
    // IAdjuster itself is not obtainable here.
    if (iid != IID_IUnknown && iid != ISubject::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<ISubject *>(this);
    AddRef();
    return S_OK;
}

ULONG Adjuster::AddRef()
{
    switch (mLifetime)
    {
    case StaticLifetime:
        return 1;
    case CountedLifetime:
        return static_cast<ULONG>(++mRefs);
    default:
        // In site lifetime the references are counted on the site; before a site is set, nothing
        // is counted.
        return mSite ? mSite->AddRef() : 1;
    }
}

ULONG Adjuster::Release()
{
    switch (mLifetime)
    {
    case StaticLifetime:
        return 1;
    case CountedLifetime:
        // The count starts at 0, so the first AddRef makes it 1 and the matching Release deletes.
        // Nothing of the object may be read after the delete, hence the literal 0.
        if (--mRefs == 0)
        {
            delete this;
            return 0;
        }
        return static_cast<ULONG>(mRefs);
    default:
        return mSite ? mSite->Release() : 1;
    }
}

HRESULT Adjuster::GetName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = Name();
    return S_OK;
}

HRESULT Adjuster::SetText(const ORX::String &text, DWORD)
{
    // A text or number set through the interface counts as a final change, unlike a value that
    // arrives as a record.
    SetText(text, true);
    return S_OK;
}

HRESULT Adjuster::GetText(ORX::String *text)
{
    if (!text)
        return E_POINTER;
    *text = Text();
    return S_OK;
}

HRESULT Adjuster::SetValue(const PropertyValue &value)
{
    SetValueFromBinStruct(value);
    return S_OK;
}

HRESULT Adjuster::SetDouble(double value)
{
    SetDouble(value, true);
    return S_OK;
}

HRESULT Adjuster::GetValue(PropertyValue *value)
{
    if (!value)
        return E_POINTER;
    *value = ValueAsBinStruct();
    return S_OK;
}

HRESULT Adjuster::GetSelectedData(DWORD *)
{
    // ValueAsBinStruct turns this refusal into an empty record.
    return E_NOTIMPL;
}
HRESULT Adjuster::SelectData(DWORD)
{
    return E_NOTIMPL;
}
HRESULT Adjuster::GetFirstChoice(DWORD *, ORX::String *)
{
    return E_NOTIMPL;
}
HRESULT Adjuster::GetNextChoice(DWORD *, ORX::String *)
{
    return E_NOTIMPL;
}
HRESULT Adjuster::GetChoice(LONG, DWORD *, ORX::String *)
{
    return E_NOTIMPL;
}
HRESULT Adjuster::SelectIndex(LONG)
{
    return E_NOTIMPL;
}
HRESULT Adjuster::GetSelectedIndex(LONG *)
{
    return E_NOTIMPL;
}
HRESULT Adjuster::GetSelectedChoice(DWORD *, ORX::String *)
{
    return E_NOTIMPL;
}
IAction *Adjuster::MakeSelectDataAction(DWORD, DWORD)
{
    return nullptr;
}
HRESULT Adjuster::Configure(const ORX::String &)
{
    return S_OK;
}

void Adjuster::SetIds(DWORD adjusterId, DWORD messageId)
{
    mAdjusterId = adjusterId;
    mMessageId = messageId;
}

void Adjuster::NotifyChanged(bool final)
{
    // Suspension silences only the site: a drag of three steps gives the observers three messages
    // and the site one, from ResumeSiteNotification.
    if (mSite && mReportToSite)
        mSite->OnAdjusterChanged(this, final);
    Notify(mMessageId, nullptr);
}

void Adjuster::NotifyChangedAlways(bool final)
{
    if (mSite)
        mSite->OnAdjusterChanged(this, final);
    Notify(mMessageId, nullptr);
}

void Adjuster::ResumeSiteNotification(bool final)
{
    // The flag is set before the call, so a change the site makes in answer is reported too. The
    // observers are left out because they heard each step already.
    mReportToSite = true;
    if (mSite)
        mSite->OnAdjusterChanged(this, final);
}

namespace {
LONG FirstInt32(const PropertyValue &value)
{
    LONG number = 0;
    // Copied by bytes because the payload need not be aligned for the type; the first four are
    // taken whatever the record's type.
    if (!value.IsNull())
        std::memcpy(&number, value.Payload(), sizeof number);
    return number;
}

DWORD FirstUInt32(const PropertyValue &value)
{
    // The bits are kept, so -1 reads as 4294967295.
    return static_cast<DWORD>(FirstInt32(value));
}

double PayloadDouble(const PropertyValue &value)
{
    double number = 0.0;
    if (!value.IsNull())
        std::memcpy(&number, value.Payload(), sizeof number);
    return number;
}

// Towards zero, saturating at the limits of a 32-bit integer (a NaN gives 0).
LONG TruncatedInt32(double value)
{
    // A NaN fails both comparisons below and would reach the cast, whose result is undefined for
    // it as for numbers out of range. Within range -2.7 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<LONG>(value);
}
} // namespace

void Adjuster::SetValueFromBinStruct(const PropertyValue &value)
{
    if (value.IsEmpty())
    {
        // The stored value stays and no notice is sent from here.
        mValid = false;
        return;
    }
    switch (mValueKind)
    {
    case AdjusterKindText:
        SetText(value.AsString(), false);
        break;
    case AdjusterKindInteger:
        SetDouble(static_cast<double>(FirstInt32(value)), false);
        break;
    case AdjusterKindDouble:
        SetDouble(PayloadDouble(value), false);
        break;
    case AdjusterKindDiscreteData:
        // The answer is dropped, so an adjuster without choices ignores the record.
        SelectData(FirstUInt32(value));
        break;
    case AdjusterKindDiscreteIndex:
        SelectIndex(FirstInt32(value));
        break;
    case AdjusterKindPosition:
        SetPosition(PayloadDouble(value), false);
        break;
    case AdjusterKindNBased:
        // The record counts from 0 and the adjuster from 1: a record of 3 sets 4.0, and
        // ValueAsBinStruct takes the 1 off again.
        SetDouble(static_cast<double>(FirstInt32(value)) + 1.0, false);
        break;
    default:
        break;
    }
}

PropertyValue Adjuster::ValueAsBinStruct()
{
    switch (mValueKind)
    {
    case AdjusterKindText:
        return PropertyValue::OfString(Text());
    case AdjusterKindInteger:
        return PropertyValue::OfInt32(TruncatedInt32(GetDouble()));
    case AdjusterKindDouble:
        return PropertyValue::OfDouble(GetDouble());
    case AdjusterKindDiscreteData: {
        DWORD data = 0;
        // Only S_OK gives a record with a value; another success code such as S_FALSE gives the
        // empty one.
        return GetSelectedData(&data) == S_OK ? PropertyValue::OfUInt32(data) : PropertyValue();
    }
    case AdjusterKindDiscreteIndex: {
        LONG index = 0;
        // An index of -1 is stored as 4294967295 and read back by FirstInt32 as -1.
        return GetSelectedIndex(&index) == S_OK ? PropertyValue::OfUInt32(static_cast<DWORD>(index))
                                                : PropertyValue();
    }
    case AdjusterKindPosition:
        return PropertyValue::OfDouble(Position());
    case AdjusterKindNBased:
        // The 1 comes off before truncation, so 0.5 becomes -0.5 and then 0.
        return PropertyValue::OfInt32(TruncatedInt32(GetDouble() - 1.0));
    default:
        return PropertyValue();
    }
}
