/*
 * Holds a fixture's lights, type, position, drawing item and unit number, and reads and writes
 * them as one record. Load first fills a FixtureRecord and checks it, and only then swaps the
 * contents in, so a refused record leaves the fixture as it was. Lights point back at their
 * fixture, so each path that drops them clears that pointer first. The drawing side is reached
 * only through the hooks in gHooks, which are shared by all fixtures and tested before each call.
 */
#include "kscore/model/Fixture.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/FixtureClassRegistry.h"
#include "kscore/model/Light.h"
#include "platform/Guid.h"
#include "platform/Storage.h"
#include "platform/com/ComEnum.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
FixtureDrawingHooks gHooks;

constexpr WORD kFixtureClassIndex = 1;

// What a fixture record holds, read whole before the fixture changes.
struct FixtureRecord
{
    DWORD version = 0;
    std::vector<COMPtr<IFixtureComp>> compartments;
    COMPtr<IDrawingItem> drawingItem;
    COMPtr<IPosition> position;
    DWORD unitValue = 1;
    GUID typeId{};
    bool hasShowOnPlan = false;
    bool showOnPlan = true;
};

// The list is accepted when n plus the low 16 bits of the check word, taken as a signed 16-bit number,
// is 0: the writer puts -n there.
bool CountCheckMatches(DWORD count, DWORD check)
{
    // For 3 compartments, Save writes 0xFFFFFFFD; its low half, 0xFFFD, is -3 as a signed number,
    // and 3 - 3 is 0. The sum is made in 64 bits so that a large count cannot wrap round to a
    // match.
    return static_cast<std::int64_t>(count) + static_cast<std::int16_t>(check & 0xFFFF) == 0;
}

HRESULT ReadFixtureRecord(IBinInStream *stream, IFixture *owner, FixtureRecord &record)
{
    BinInStreamReader reader(stream);
    // Every version is read as version 2 is; only version 2 has the plan flag.
    record.version = ReadUInt32(reader);
    const DWORD count = ReadUInt32(reader);
    const DWORD check = ReadUInt32(reader);
    // The status comes first, so that a stream that ended early reports its own error and not a
    // failed count check.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    if (!CountCheckMatches(count, check))
        return E_FAIL;
    if (count > FixtureClass::kMaxCompartments)
        return STG_E_DOCFILECORRUPT;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> compartment;
        const HRESULT hr = stream->ReadSharedObject(IFixtureComp::iid, compartment.putVoid());
        if (FAILED(hr) || FAILED(stream->GetStatus()))
            return FAILED(stream->GetStatus()) ? stream->GetStatus() : hr;
        // Compartments are this program's lights, each in its own place and of no other fixture: a
        // record that says otherwise would give two fixtures one light or a light two places.
        auto *light = dynamic_cast<Light *>(compartment.get());
        // The cast also gives null for a null compartment, so an empty entry is refused here too.
        // Load relies on this check when it casts to Light without testing.
        if (!light || light->IndexInFixture() != static_cast<LONG>(i))
            return STG_E_DOCFILECORRUPT;
        COMPtr<IFixture> current;
        light->GetFixture(current.put());
        if (current && current.get() != owner)
            return STG_E_DOCFILECORRUPT;
        record.compartments.push_back(compartment);
    }
    // A failure here is kept in hr while the plain fields after it are read. At the end, a stream
    // error is reported ahead of it.
    HRESULT hr = stream->ReadSharedObject(IDrawingItem::iid, record.drawingItem.putVoid());
    if (SUCCEEDED(hr))
        hr = stream->ReadSharedObject(IPosition::iid, record.position.putVoid());
    record.unitValue = ReadUInt32(reader);
    BYTE id[16] = {};
    stream->ReadBytes(id, sizeof id);
    record.typeId = GuidFromBytes(id);
    // For other versions hasShowOnPlan stays false, and Load then leaves the fixture's present
    // setting alone.
    if (record.version == 2)
    {
        BYTE flag = 1;
        stream->ReadUInt8(&flag);
        record.hasShowOnPlan = true;
        record.showOnPlan = flag != 0;
    }
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    return FAILED(hr) ? hr : S_OK;
}
} // namespace

void SetFixtureDrawingHooks(const FixtureDrawingHooks &hooks)
{
    gHooks = hooks;
}

Fixture::Fixture()
{
    SetDiagnosticName("Fixture");
    setUpAdjusters();
}

Fixture::Fixture(IFixtureClass *type, IUnknown *showDocument, DWORD count) : Fixture()
{
    mType = type;
    // Each light gets its place in the list as its index, the same match that ReadFixtureRecord
    // demands when the record is read back.
    for (DWORD i = 0; i < count; ++i)
        mCompartments.emplace_back(static_cast<IFixtureComp *>(new Light(this, static_cast<LONG>(i))));
    if (gHooks.create)
        mDrawingItem = COMPtr<IDrawingItem>::adopt(gHooks.create(this, showDocument));
}

Fixture::Fixture(IBinInStream *stream) : Fixture()
{
    // A constructor cannot return a result, so it is kept for the creator to ask for before it
    // hands the object out.
    mReadResult = Load(stream);
}

Fixture::~Fixture()
{
    ReleaseReferences();
}

void Fixture::setUpAdjusters()
{
    mUnitNumber.SetRange(1, 1000, 1, {});
    AddAdjuster(&mUnitNumber);
    AddAdjuster(&mShowOnPlan);
}

void Fixture::SetFixtureClass(IFixtureClass *type)
{
    mType = type;
    // No document is passed, because none is at hand here; Load takes one from the stream's object
    // map.
    if (mDrawingItem && gHooks.attach)
        gHooks.attach(mDrawingItem.get(), this, nullptr);
}

HRESULT Fixture::GetPosition(IPosition **out)
{
    if (!out)
        return E_POINTER;
    *out = mPosition.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT Fixture::SetPosition(IPosition *position)
{
    // The old position must leave the sub-sites while mPosition still names it.
    if (mPosition)
        RemoveSubSite(mPosition.get());
    mPosition = position;
    if (mPosition)
        AddSubSite(mPosition.get());
    return S_OK;
}

HRESULT Fixture::EnumCompartments(IEnumCompartments **out)
{
    if (!out)
        return E_POINTER;
    // The enumerator gets its own copy of the list, so a later change to mCompartments does not
    // disturb a walk under way.
    return ComEnum<IEnumCompartments, COMPtr<IFixtureComp>>::Create(
        {std::vector<COMPtr<IFixtureComp>>(mCompartments), static_cast<IFixture *>(this)}, out);
}

HRESULT Fixture::GetCompartment(DWORD index, IFixtureComp **out)
{
    if (!out)
        return E_POINTER;
    // S_FALSE counts as success and *out is not written, so a caller must test for S_OK before
    // using it.
    if (index >= mCompartments.size())
        return S_FALSE;
    return HandOut(mCompartments[index].get(), reinterpret_cast<void **>(out));
}

void Fixture::SetUnitNumber(DWORD number)
{
    // The number passed in counts from 0 and the adjuster from 1: 4 is shown as 5, and 5000 is
    // held to 1000. 0xFFFFFFFF becomes -1, then 0, and is raised to 1. The wider type keeps the
    // largest LONG plus one from overflowing.
    const long long shown = static_cast<long long>(static_cast<LONG>(number)) + 1;
    mUnitNumber.SetClampedValue(static_cast<LONG>(std::clamp<long long>(shown, 1, 1000)), true);
}

void Fixture::SetShownOnPlan(bool shown)
{
    mShowOnPlan.SetClampedValue(shown ? 1 : 0, false);
}

HRESULT Fixture::ReleaseReferences()
{
    // The compartments point back at this fixture: they must not outlive it pointing at nothing.
    for (const COMPtr<IFixtureComp> &compartment : mCompartments)
        if (auto *light = dynamic_cast<Light *>(compartment.get()))
            light->SetFixture(nullptr);
    mCompartments.clear();
    if (mPosition)
        RemoveSubSite(mPosition.get());
    // The members are moved into locals before the hook runs and before the references go, so code
    // called back from there no longer finds them in the fixture. The locals are let go on return.
    COMPtr<IDrawingItem> item = std::move(mDrawingItem);
    if (item && gHooks.release)
        gHooks.release(item.get(), this);
    COMPtr<IFixtureClass> type = std::move(mType);
    COMPtr<IPosition> position = std::move(mPosition);
    return S_OK;
}

HRESULT Fixture::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    FixtureRecord record;
    const HRESULT read = ReadFixtureRecord(stream, this, record);
    if (FAILED(read))
        return read;

    // The old lights are cleared before the new ones are set. A record may hold lights this
    // fixture already has, and in the other order they would end without a fixture.
    for (const COMPtr<IFixtureComp> &old : mCompartments)
        if (auto *light = dynamic_cast<Light *>(old.get()))
            light->SetFixture(nullptr);
    mCompartments = std::move(record.compartments);
    for (const COMPtr<IFixtureComp> &compartment : mCompartments)
        static_cast<Light *>(compartment.get())->SetFixture(this);

    COMPtr<IDrawingItem> previous = std::exchange(mDrawingItem, record.drawingItem);
    // When the record gives back the item the fixture already had, it is not released, only
    // attached again.
    if (previous && previous.get() != mDrawingItem.get() && gHooks.release)
        gHooks.release(previous.get(), this);
    if (mDrawingItem && gHooks.attach)
    {
        COMPtr<IUnknown> document;
        if (IObjectMap *objects = stream->GetObjectMap())
            objects->Get(kShowDocumentKey, document.put());
        gHooks.attach(mDrawingItem.get(), this, document.get());
    }
    SetPosition(record.position.get());
    // This is the number as shown, counted from 1, so nothing is added as in SetUnitNumber. It is
    // capped while still unsigned: 4294967295 becomes 1000, where a cast alone would make it -1.
    mUnitNumber.SetClampedValue(static_cast<LONG>(std::min<DWORD>(record.unitValue, 1000)), true);
    mType = ResolveFixtureClass(record.typeId);
    if (record.hasShowOnPlan)
        mShowOnPlan.SetClampedValue(record.showOnPlan ? 1 : 0, true);
    return S_OK;
}

HRESULT Fixture::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    const DWORD count = static_cast<DWORD>(mCompartments.size());
    WriteUInt32(stream, kVersion);
    WriteUInt32(stream, count);
    // The negated count, which CountCheckMatches tests on reading. The fields from here on must
    // keep the order in which ReadFixtureRecord takes them.
    WriteUInt32(stream, 0u - count);
    for (const COMPtr<IFixtureComp> &compartment : mCompartments)
        stream->WriteSharedPersistObject(QueryAs<IPersistObject>(compartment.get()).get());
    stream->WriteSharedObject(mDrawingItem.get());
    stream->WriteSharedObject(mPosition.get());
    WriteUInt32(stream, static_cast<DWORD>(mUnitNumber.Value()));
    GUID id{};
    const GUID *typeId = nullptr;
    if (mType && SUCCEEDED(mType->GetIdPtr(&typeId)) && typeId)
        id = *typeId;
    const auto bytes = GuidToBytes(id);
    // The id is written even when there is no type, because the reader always takes 16 bytes here.
    stream->WriteBytes(bytes.data(), static_cast<DWORD>(bytes.size()));
    stream->WriteUInt8(IsShownOnPlan() ? 1 : 0);
    return stream->GetStatus();
}

HRESULT Fixture::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = FixtureObjectClassId();
    return S_OK;
}

HRESULT Fixture::GetAdjuster(DWORD id, IAdjuster **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The position's adjuster goes before the fixture's own of the same id. S_OK is returned even
    // when neither has one, so a caller must look at *out.
    if (COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(mPosition.get()))
        site->GetAdjuster(id, out);
    if (!*out)
        AdjusterSite::GetAdjuster(id, out);
    return S_OK;
}

ClassId FixtureObjectClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The category fills the upper 16 bits and the index the lower: category 0x0012 gives
    // 0x00120001.
    return (static_cast<ClassId>(category) << 16) | kFixtureClassIndex;
}
