// The binary form of a fixture type (version 12; older versions read with the values of a fresh type
// for what they lack), its compact form (version 13: the attribute slots that are not empty, each with
// its type number, in place of all 256) and its persistent class object.

#include "kscore/model/FixtureClass.h"
#include "kscore/model/FixtureClassObject.h"
#include "kscore/model/SymbolCache.h"
#include "platform/Storage.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/FrameworkServices.h"

#include <array>
#include <bitset>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr HRESULT kDamaged = STG_E_DOCFILECORRUPT;
constexpr DWORD kSlotWords = 6;
constexpr DWORD kSlotBytes = kAttributeTypeCount * kSlotWords * 4;
// The first version with each field.
constexpr DWORD kCompartmentsSince = 3;
constexpr DWORD kTableSince = 4;
constexpr DWORD kWeightSince = 5;
constexpr DWORD kImageSince = 6;
constexpr DWORD kBeamSince = 7;
constexpr DWORD kSymbolSince = 8;
constexpr DWORD kNoDrawingSince = 11;
constexpr DWORD kSymbolKeptSince = 12;
constexpr DWORD kCompactSlotsSince = FixtureClass::kCompactVersion;
// A compact slot: its type number and its six words.
constexpr DWORD kCompactSlotBytes = (1 + kSlotWords) * 4;

bool IsImplCode(DWORD impl)
{
    return impl <= 5 || impl == kAttributeCheckSum || impl == kAttributeCheckSum2;
}

// Reads values from a stream, remembering the first failure; later reads do nothing.
class FieldReader
{
public:
    explicit FieldReader(IBinInStream *stream) : mStream(stream) {}
    HRESULT Result() const { return mResult; }
    bool Ok() const { return SUCCEEDED(mResult); }
    void Fail(HRESULT hr)
    {
        if (Ok())
            mResult = FAILED(hr) ? hr : E_FAIL;
    }

    DWORD U32()
    {
        DWORD v = 0;
        if (Ok())
            check(mStream->ReadUInt32(&v));
        return Ok() ? v : 0;
    }
    WORD U16()
    {
        WORD v = 0;
        if (Ok())
            check(mStream->ReadUInt16(&v));
        return Ok() ? v : 0;
    }
    BYTE U8()
    {
        BYTE v = 0;
        if (Ok())
            check(mStream->ReadUInt8(&v));
        return Ok() ? v : 0;
    }
    // A finite number; NaN and infinities are damage.
    double F64()
    {
        double v = 0.0;
        if (Ok())
            check(mStream->ReadDouble(&v));
        if (Ok() && !std::isfinite(v))
            Fail(kDamaged);
        return Ok() ? v : 0.0;
    }
    ORX::String Text()
    {
        ORX::String text;
        if (Ok())
            check(mStream->ReadString(&text));
        return Ok() ? text : ORX::String();
    }
    void Bytes(void *buffer, DWORD count)
    {
        if (Ok())
            check(mStream->ReadBytes(buffer, count));
    }
    void DropObject(REFIID iid)
    {
        if (!Ok())
            return;
        COMPtr<IUnknown> object;
        check(mStream->ReadObject(iid, object.putVoid()));
    }

private:
    void check(HRESULT hr)
    {
        if (FAILED(hr))
            Fail(hr);
    }
    IBinInStream *mStream;
    HRESULT mResult = S_OK;
};

// Everything the form carries, read before the type is changed.
struct BinaryFields
{
    ORX::String name, manufacturer, category, image, symbol;
    DWORD power = 0;
    GUID id;
    FixtureClass::Accessories accessories;
    DWORD gelSize = 0;
    std::optional<DWORD> compartments;
    DWORD kind = 0;
    std::optional<FixtureAttributes> table;
    std::optional<double> weight;
    std::optional<DWORD> beamKind;
    double angles[8] = {};
};

DWORD WordAt(const BYTE *at)
{
    return DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24;
}

void PutWord(BYTE *at, DWORD word)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(word >> (8 * i));
}

// The six words of a slot from where they are stored.
void ReadSlotWords(const BYTE *at, AttributeSlot &slot)
{
    slot.byteOffset = WordAt(at);
    slot.impl = WordAt(at + 4);
    for (DWORD i = 0; i < 4; ++i)
        slot.dmx[i] = WordAt(at + 8 + 4 * i);
}

void PutSlotWords(BYTE *at, const AttributeSlot &slot)
{
    PutWord(at, slot.byteOffset);
    PutWord(at + 4, slot.impl);
    for (DWORD i = 0; i < 4; ++i)
        PutWord(at + 8 + 4 * i, slot.dmx[i]);
}

// The slots of the full form: all 256 in type order.
void ReadAllSlots(FieldReader &in, FixtureAttributes &table)
{
    std::array<BYTE, kSlotBytes> bytes;
    in.Bytes(bytes.data(), kSlotBytes);
    if (!in.Ok())
        return;
    // Only the slots that are not empty take room in the table, taken at once.
    std::array<AttributeSlot, kAttributeTypeCount> slots;
    DWORD count = 0;
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
    {
        ReadSlotWords(&bytes[type * kSlotWords * 4], slots[type]);
        if (!(slots[type] == AttributeSlot{}))
            ++count;
    }
    table.Reserve(count);
    for (DWORD type = 0; type < kAttributeTypeCount; ++type)
        if (!(slots[type] == AttributeSlot{}))
            *table.Slot(type) = slots[type];
}

// The slots of the compact form: a count, then that many slots that are not empty, each its type number
// and its words, in rising type order; the others stay empty.
void ReadCompactSlots(FieldReader &in, FixtureAttributes &table)
{
    const DWORD count = in.U32();
    if (in.Ok() && count > kAttributeTypeCount)
        in.Fail(kDamaged);
    if (!in.Ok())
        return;
    std::array<BYTE, kAttributeTypeCount * kCompactSlotBytes> bytes;
    in.Bytes(bytes.data(), count * kCompactSlotBytes);
    table.Reserve(count);
    DWORD next = 0;
    for (DWORD i = 0; in.Ok() && i < count; ++i)
    {
        const BYTE *at = &bytes[i * kCompactSlotBytes];
        const DWORD type = WordAt(at);
        // Each type once, in order: anything else is no form this program writes.
        if (type < next || type >= kAttributeTypeCount)
            in.Fail(kDamaged);
        else
            ReadSlotWords(at + 4, *table.Slot(type));
        next = type + 1;
    }
}

void ReadTable(FieldReader &in, FixtureAttributes &table, DWORD version)
{
    const DWORD tableVersion = in.U32();
    if (in.Ok() && (tableVersion < 1 || tableVersion > FixtureClass::kTableVersion))
        in.Fail(kDamaged);
    if (version >= kCompactSlotsSince)
        ReadCompactSlots(in, table);
    else
        ReadAllSlots(in, table);
    if (!in.Ok())
        return;
    // The types the table holds; every other has an empty slot, which is no damage. Type 0 is never an
    // attribute.
    table.ForEachHeld([&in](DWORD type, const AttributeSlot &slot, const ADJ::DiscreteData *,
                            const FixtureAttributes::ControlEntry *) {
        if (!IsImplCode(slot.impl) || (type == 0 && slot.impl != kImplNone))
            in.Fail(kDamaged);
    });
    // Offsets are the layout's, never the file's: recomputed, and the whole block must fit a value area.
    if (table.AssignByteOffsets() > kSceneValueBytes)
        in.Fail(kDamaged);
    if (tableVersion < 2)
        return;
    for (DWORD type = in.U32(); in.Ok() && type != 0; type = in.U32())
    {
        if (type >= kAttributeTypeCount)
            in.Fail(kDamaged);
        const ORX::String kind = in.Text();
        const ORX::String parameters = in.Text();
        if (in.Ok())
            table.SetControlEntry(type, kind, parameters);
    }
    for (DWORD type = in.U32(); in.Ok() && type != 0; type = in.U32())
    {
        if (type >= kAttributeTypeCount)
            in.Fail(kDamaged);
        const DWORD count = in.U32();
        UTIL::RefPtr<ADJ::DiscreteData> values(new ADJ::DiscreteData);
        // Each choice is read before it is kept: a count larger than the stream ends at its end.
        for (DWORD i = 0; i < count && in.Ok(); ++i)
        {
            const DWORD value = in.U32();
            const ORX::String text = in.Text();
            if (in.Ok())
                values->AddItem(text, value);
        }
        if (in.Ok())
            table.SetNamedValues(type, values.get());
    }
}

// A stored name that is not a bare file name is dropped, never followed.
ORX::String BareOrEmpty(const ORX::String &name)
{
    return IsBareFileName(name) ? name : ORX::String();
}

void WriteDoubleField(IBinOutStream *out, const ADJ::Double &adjuster)
{
    out->WriteDouble(adjuster.Value());
}

} // namespace

HRESULT FixtureClass::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    FieldReader in(stream);
    BinaryFields f;
    DWORD version = in.U32();
    // A newer form is read as the newest this program knows.
    if (version > kCompactVersion)
        version = kCompactVersion;
    f.name = in.Text();
    f.manufacturer = in.Text();
    f.power = in.U32();
    BYTE id[16] = {};
    in.Bytes(id, sizeof id);
    f.id = GuidFromBytes(id);
    if (version < kNoDrawingSince)
        in.DropObject(IDrawing::iid);
    f.accessories.hasBarnDoors = in.U8() != 0;
    f.accessories.gelFrameHolder = in.U8() != 0;
    f.accessories.goboHolder = in.U8() != 0;
    f.gelSize = in.U32();
    f.category = in.Text();
    if (version >= kCompartmentsSince)
    {
        f.compartments = in.U32();
        f.kind = in.U32();
        if (in.Ok() && (*f.compartments < 1 || *f.compartments > kMaxCompartments))
            in.Fail(kDamaged);
    }
    if (version >= kTableSince)
    {
        f.table.emplace(FixtureAttributes::WithoutTypes());
        ReadTable(in, *f.table, version);
        // Reading handed out every slot; only those that hold something are of use to a writer.
        f.table->ForgetUnusedTypes();
    }
    if (version >= kWeightSince)
        f.weight = in.F64();
    if (version >= kImageSince)
        f.image = BareOrEmpty(in.Text());
    if (version >= kBeamSince)
    {
        f.beamKind = in.U16();
        for (double &angle : f.angles)
            angle = in.F64();
    }
    if (version >= kSymbolSince)
        f.symbol = BareOrEmpty(in.Text());
    if (version < kSymbolKeptSince)
        f.symbol = ORX::String();
    if (!in.Ok())
        return in.Result();

    // Stored directly, without telling the site or the observers.
    mName.SetText(f.name, false);
    mManufacturer.SetText(f.manufacturer, false);
    mPower = f.power;
    SetGuid(f.id);
    mAccessories = f.accessories;
    mGelSize = f.gelSize;
    mCategory.SetText(f.category, false);
    if (f.compartments)
        mCompartments = *f.compartments;
    mKind = f.kind;
    if (f.table)
        mAttributes = std::move(*f.table);
    else
    {
        mAttributes = FixtureAttributes();
    }
    if (f.weight)
        mWeight.SetDouble(*f.weight, true);
    mImage = f.image;
    if (f.beamKind)
    {
        mBeamKind = *f.beamKind;
        // A type that keeps a fresh type's angles (most: the text forms carry none) needs no adjusters for
        // them.
        const std::array<const ADJ::Double *, 8> held = anglesOrDefaults().InOrder();
        bool same = true;
        for (std::size_t i = 0; i < held.size(); ++i)
            same = same && held[i]->Value() == f.angles[i];
        if (!same)
        {
            const std::array<ADJ::Double *, 8> all = angles().InOrder();
            for (std::size_t i = 0; i < all.size(); ++i)
                all[i]->SetDouble(f.angles[i], false);
        }
    }
    mSymbol = f.symbol;
    mSymbolDrawing.reset();
    return S_OK;
}

HRESULT FixtureClass::Save(IBinOutStream *stream)
{
    return save(stream, false);
}

HRESULT FixtureClass::SaveCompact(IBinOutStream *stream)
{
    return save(stream, true);
}

HRESULT FixtureClass::save(IBinOutStream *stream, bool compact)
{
    if (!stream)
        return E_POINTER;
    COMPtr<IBinOutStream> out(stream);
    out->WriteUInt32(compact ? kCompactVersion : kVersion);
    ORX::String text = mName.Value();
    out->WriteString(&text);
    text = mManufacturer.Value();
    out->WriteString(&text);
    out->WriteUInt32(mPower);
    const auto id = GuidToBytes(mId);
    out->WriteBytes(id.data(), static_cast<DWORD>(id.size()));
    out->WriteUInt8(mAccessories.hasBarnDoors ? 1 : 0);
    out->WriteUInt8(mAccessories.gelFrameHolder ? 1 : 0);
    out->WriteUInt8(mAccessories.goboHolder ? 1 : 0);
    out->WriteUInt32(mGelSize);
    text = mCategory.Value();
    out->WriteString(&text);
    out->WriteUInt32(mCompartments);
    out->WriteUInt32(mKind);

    out->WriteUInt32(kTableVersion);
    // Only the types the table holds can hold anything.
    if (compact)
    {
        // The count first, then the slots; only what is written is handed on.
        std::array<BYTE, 4 + kAttributeTypeCount * kCompactSlotBytes> slots;
        DWORD count = 0;
        mAttributes.ForEachHeld([&](DWORD type, const AttributeSlot &slot, const ADJ::DiscreteData *,
                                    const FixtureAttributes::ControlEntry *) {
            if (slot == AttributeSlot{})
                return;
            BYTE *at = &slots[4 + count * kCompactSlotBytes];
            PutWord(at, type);
            PutSlotWords(at + 4, slot);
            ++count;
        });
        PutWord(slots.data(), count);
        out->WriteBytes(slots.data(), 4 + count * kCompactSlotBytes);
    }
    else
    {
        std::array<BYTE, kSlotBytes> slots;
        for (DWORD type = 0; type < kAttributeTypeCount; ++type)
            PutSlotWords(&slots[type * kSlotWords * 4], AttributeSlot{});
        mAttributes.ForEachHeld([&](DWORD type, const AttributeSlot &slot, const ADJ::DiscreteData *,
                                    const FixtureAttributes::ControlEntry *) {
            PutSlotWords(&slots[type * kSlotWords * 4], slot);
        });
        out->WriteBytes(slots.data(), kSlotBytes);
    }
    // Type 0 is never an attribute: its control and choices are not kept.
    mAttributes.ForEachHeld([&](DWORD type, const AttributeSlot &, const ADJ::DiscreteData *,
                                const FixtureAttributes::ControlEntry *entry) {
        if (type == 0 || !entry)
            return;
        out->WriteUInt32(type);
        text = entry->kind;
        out->WriteString(&text);
        text = entry->parameters;
        out->WriteString(&text);
    });
    out->WriteUInt32(0);
    mAttributes.ForEachHeld([&](DWORD type, const AttributeSlot &, const ADJ::DiscreteData *values,
                                const FixtureAttributes::ControlEntry *) {
        if (type == 0 || !values || values->Count() == 0)
            return;
        out->WriteUInt32(type);
        out->WriteUInt32(static_cast<DWORD>(values->Count()));
        for (LONG i = 0; i < values->Count(); ++i)
        {
            out->WriteUInt32(values->GetData(i));
            text = values->GetText(i);
            out->WriteString(&text);
        }
    });
    out->WriteUInt32(0);

    WriteDoubleField(out.get(), mWeight);
    text = mImage;
    out->WriteString(&text);
    out->WriteUInt16(static_cast<WORD>(mBeamKind));
    for (const ADJ::Double *angle : anglesOrDefaults().InOrder())
        WriteDoubleField(out.get(), *angle);
    text = mSymbol;
    out->WriteString(&text);
    return out->GetStatus() == S_OK ? S_OK : E_FAIL;
}

HRESULT FixtureClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = FixtureClassId();
    return S_OK;
}

ClassId FixtureClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    return static_cast<ClassId>(category) << 16;
}

HRESULT FixtureClassObject::CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!stream)
        return E_POINTER;
    COMPtr<FixtureClass> type(new FixtureClass(stream));
    // A damaged form gives no type at all, rather than a half-read one.
    if (FAILED(type->ReadResult()))
        return type->ReadResult();
    (void)id;
    return type->QueryInterface(IPersistObject::iid, reinterpret_cast<void **>(out));
}
