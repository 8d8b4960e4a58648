/*
 * Implements a fixture type: its texts, weight, angles, attribute table, symbol and ids, kept
 * partly as adjusters and partly as plain fields. Each constructor ends up filing the object in
 * FixtureClassRegistry and listing its adjusters on the site; the destructor takes it out again,
 * and a change of id files it anew. Changes to adjusters and to most plain fields meet in
 * NotifySiteObservers, which tells observers that the type changed. The angles are made on first
 * use, so calls that need them go through angles() and pure readers through anglesOrDefaults(). A
 * separate step gives types that share an id ids of their own.
 */
#include "kscore/model/FixtureClass.h"

#include "kscore/model/Fixture.h"
#include "kscore/model/FixtureClassRegistry.h"
#include "kscore/model/SymbolCache.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/Diagnostics.h"

#include <cstdint>
#include <map>
#include <tuple>

namespace {
// Null until SetFixtureTypeEditor is called; ShowEditor answers E_NOTIMPL while it is.
FixtureTypeEditor gEditor = nullptr;

// FNV-1a over the bytes, from the hash given.
std::uint64_t MixBytes(std::uint64_t hash, const void *data, std::size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// The id a type of that id, name and place among the types of both gets of its own: the same for the same
// three, so that a file read twice gives its type the same id each time.
GUID DerivedTypeId(const GUID &id, const std::u16string &name, DWORD occurrence)
{
    const std::array<BYTE, 16> bytes = GuidToBytes(id);
    std::array<BYTE, 16> made{};
    // Two 64-bit hashes of the same input fill the 16 bytes. They differ just in their start
    // value, the second being the first with its 32-bit halves swapped.
    for (std::size_t half = 0; half < 2; ++half)
    {
        std::uint64_t hash = half == 0 ? 0xCBF29CE484222325ull : 0x84222325CBF29CE4ull;
        hash = MixBytes(hash, bytes.data(), bytes.size());
        hash = MixBytes(hash, name.data(), name.size() * sizeof(char16_t));
        // The occurrence makes the result differ for types that share both id and name, and lets
        // the caller try again when an id is taken.
        hash = MixBytes(hash, &occurrence, sizeof occurrence);
        for (std::size_t i = 0; i < 8; ++i)
            made[half * 8 + i] = static_cast<BYTE>(hash >> (8 * i));
    }
    // A well-formed id of the kind made by a rule of one's own (version 8, RFC 4122 variant).
    GUID derived = GuidFromBytes(made.data());
    // Only the marker bits are overwritten: a Data3 of 0x1234 becomes 0x8234, and below it a first
    // Data4 byte of 0xFF becomes 0xBF.
    derived.Data3 = static_cast<decltype(derived.Data3)>((derived.Data3 & 0x0FFF) | 0x8000);
    derived.Data4[0] = static_cast<BYTE>((derived.Data4[0] & 0x3F) | 0x80);
    return derived;
}

// A text adjuster handed out with one reference, holding a copy of a text.
IAdjuster *NewTextAdjuster(DWORD id, const ORX::String &text)
{
    auto *adjuster = new ADJ::StringAdjuster(Adjuster::CountedLifetime, id, id);
    adjuster->SetText(text, false);
    adjuster->AddRef();
    return adjuster;
}
} // namespace

void SetFixtureTypeEditor(FixtureTypeEditor editor)
{
    gEditor = editor;
}

FixtureClass::FixtureClass(DWORD kind, DWORD compartments) : mCompartments(compartments), mKind(kind)
{
    // The id has to be there before enrol, which files the type in the registry.
    CoCreateGuid(&mId);
    mName.SetText("Un-named", false);
    setUpAdjusters();
    enrol();
}

// The copy takes the source's id as well, so two types share it until SetGuid is called on one.
// The angles are copied deeply, so that editing one type leaves the other alone. setUpAdjusters is
// not run here: it would put the copied weight back to its default.
FixtureClass::FixtureClass(const FixtureClass &source)
    : ComObject(static_cast<const AdjusterSite &>(source)), mAttributes(source.mAttributes),
      mName(source.mName), mManufacturer(source.mManufacturer), mCategory(source.mCategory),
      mWeight(source.mWeight), mPower(source.mPower), mSymbolDrawing(source.mSymbolDrawing), mId(source.mId),
      mGelSize(source.mGelSize), mBeamKind(source.mBeamKind),
      mAngles(source.mAngles ? std::make_unique<Angles>(*source.mAngles) : nullptr),
      mCompartments(source.mCompartments), mKind(source.mKind), mImage(source.mImage),
      mSymbol(source.mSymbol), mAccessories(source.mAccessories), mHomeTilt(source.mHomeTilt),
      mHomePan(source.mHomePan)
{
    enrol();
}

FixtureClass::FixtureClass(IBinInStream *stream) : mAttributes(FixtureAttributes::WithoutTypes()), mId{}
{
    mName.SetText("Un-named", false);
    setUpAdjusters();
    // The id and the table are the stream's: a fresh type's are made only when it gives none, and the type
    // is filed once, under the id it keeps.
    mReadResult = Load(stream);
    if (FAILED(mReadResult))
    {
        // A type that failed to load is still enrolled, so it needs an id and a usable table.
        // Whoever made it learns of the failure from mReadResult.
        CoCreateGuid(&mId);
        mAttributes = FixtureAttributes();
    }
    enrol();
}

FixtureClass::FixtureClass(const FixtureTextProperties &properties)
{
    CoCreateGuid(&mId);
    mName.SetText("Un-named", false);
    setUpAdjusters();
    enrol();
    mReadResult = ReadProperties(properties);
}

FixtureClass::~FixtureClass()
{
    // The registry was given the bare pointer, so the entry has to go before the object does.
    FixtureClassRegistry::Remove(this);
}

void FixtureClass::SetGuid(const GUID &id)
{
    // Stored before Refile, so that the registry finds the new id in the type.
    mId = id;
    FixtureClassRegistry::Refile(this);
}

void FixtureClass::MarkPlaceholder()
{
    mPlaceholder = true;
    FixtureClassRegistry::Refile(this);
}

void FixtureClass::setUpAdjusters()
{
    // The value is in grams: the range runs from 0.1 to 100 kg and a new type starts at 1 kg.
    mWeight.SetRange(100.0, 100000.0, 100.0);
    mWeight.SetUnits("g");
    mWeight.SetPrefixRange(0, u'K');
    mWeight.SetPrefixAllowed(true);
    mWeight.SetDefaultPrefix(u'K');
    mWeight.SetDouble(1000.0, false);
}

FixtureClass::Angles::Angles()
{
    // Entry i goes to adjuster i of InOrder(), so the two lists must keep the same order and
    // length. The second id takes the low byte of the first: one ending in 0x43 would give
    // 0x82000043.
    constexpr DWORD kIds[] = {kBeamMaxId,      kBeamMinId,       kFieldMaxId, kFieldMinId,
                              kBeamVerticalId, kFieldVerticalId, kPanRangeId, kTiltRangeId};
    const std::array<ADJ::Double *, 8> all = InOrder();
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->SetIds(kIds[i], 0x82000000 | (kIds[i] & 0xFF));
}

// Makes the angles on first use and lists the adjusters again, since the list built by enrol did
// not have them. Later calls answer the same object, so references into it stay good.
FixtureClass::Angles &FixtureClass::angles()
{
    if (!mAngles)
    {
        mAngles = std::make_unique<Angles>();
        listAdjusters();
    }
    return *mAngles;
}

const FixtureClass::Angles &FixtureClass::anglesOrDefaults() const
{
    // One set of defaults shared by all types without angles and never deleted. Reading a type
    // through it costs that type no memory.
    static const Angles *const defaults = new Angles();
    return mAngles ? *mAngles : *defaults;
}

void FixtureClass::enrol()
{
    FixtureClassRegistry::Add(this);
    listAdjusters();
}

void FixtureClass::listAdjusters()
{
    // The list is built from scratch because this runs a second time when the angles are made;
    // without the removal the weight and the texts would be added twice.
    RemoveAdjusters();
    AddAdjuster(&mWeight);
    if (mAngles)
        for (Adjuster *angle : {&mAngles->beamMax, &mAngles->beamMin, &mAngles->fieldMax, &mAngles->fieldMin,
                                &mAngles->beamVertical, &mAngles->fieldVertical})
            AddAdjuster(angle);
    for (Adjuster *adjuster : {&mName, &mManufacturer, &mCategory})
        AddAdjuster(adjuster);
    // The ranges are offered only to a type with pan or tilt and are not listed among the site's adjusters,
    // but they are this type's (not a copied source's): their changes reach the type as the others' do.
    if (mAngles)
    {
        mAngles->panRange.SetSite(this);
        mAngles->tiltRange.SetSite(this);
    }
}

void FixtureClass::OnAdjusterChanged(IAdjuster *, bool)
{
    // Observers hear that the type changed, not which adjuster did.
    NotifySiteObservers();
}

void FixtureClass::SetPower(DWORD watts)
{
    // An equal value returns early, so observers are not told of a change that did not happen. The
    // setters below work the same way.
    if (watts == mPower)
        return;
    mPower = watts;
    NotifySiteObservers();
}

void FixtureClass::SetGelSize(DWORD packed)
{
    if (packed == mGelSize)
        return;
    mGelSize = packed;
    NotifySiteObservers();
}

void FixtureClass::SetAccessoryFlags(const Accessories &flags)
{
    if (flags.hasBarnDoors == mAccessories.hasBarnDoors &&
        flags.gelFrameHolder == mAccessories.gelFrameHolder && flags.goboHolder == mAccessories.goboHolder)
        return;
    mAccessories = flags;
    NotifySiteObservers();
}

COMPtr<FixtureClass> FixtureClass::CopyAsNewType() const
{
    COMPtr<FixtureClass> copy(new FixtureClass(*this));
    GUID id;
    CoCreateGuid(&id);
    // Until here the copy is filed under the source's id; SetGuid moves it to its own. Clone
    // leaves this step out and so keeps the id.
    copy->SetGuid(id);
    return copy;
}

// Works in two passes: first it settles which type keeps each id, then it gives the others derived
// ids. With A and B both holding an id not yet known, A keeps it, B gets a derived one and the
// answer is 1. Had the id been known before, both would get new ones and the answer would be 2.
// Null entries are skipped.
DWORD SeparateSharedFixtureTypeIds(const std::vector<FixtureClass *> &types, std::set<GUID> &known,
                                   const std::string &where, const std::map<GUID, std::u16string> &keepers)
{
    // The type that keeps each id; none for an id known before. Every id of the types joins known first, so
    // that no id given is one a later type has.
    std::map<GUID, FixtureClass *> keeper;
    const auto named = [](FixtureClass *type, const std::u16string &name) {
        return type->Name().Value().utf16() == name;
    };
    for (FixtureClass *type : types)
    {
        if (!type)
            continue;
        const GUID id = type->Guid();
        const auto [held, first] = keeper.try_emplace(id, nullptr);
        if (first)
        {
            // When the id was known already, the keeper stays null, and so no type of this list
            // keeps it.
            if (known.insert(id).second)
                held->second = type;
            continue;
        }
        // A later type takes the id from the first when it, and not the first, has the name the id goes with.
        const auto name = keepers.find(id);
        // A null keeper is left alone, so a matching name cannot win back an id known before. Once
        // a type with the right name holds the id, later ones of that name do not displace it.
        if (held->second && name != keepers.end() && !named(held->second, name->second) &&
            named(type, name->second))
            held->second = type;
    }
    // Gathered in full before any id changes, because the keepers are looked up by the ids the
    // types came with.
    std::vector<FixtureClass *> sharing;
    for (FixtureClass *type : types)
        if (type && keeper[type->Guid()] != type)
            sharing.push_back(type);
    std::map<std::tuple<GUID, std::u16string>, DWORD> met;
    for (FixtureClass *type : sharing)
    {
        const GUID id = type->Guid();
        const std::u16string name(type->Name().Value().utf16());
        // Counts per id and name: two types alike in both start from occurrences 0 and 1. It is a
        // reference, so occurrences skipped in the loop below are not tried again for the next
        // type.
        DWORD &occurrence = met[{id, name}];
        GUID own = DerivedTypeId(id, name, occurrence++);
        while (known.count(own))
            own = DerivedTypeId(id, name, occurrence++);
        type->SetGuid(own);
        // Joins the known ids at once, so that no later type is given the same one.
        known.insert(own);
        WriteDiagnosticLine("Fixture type \"", type->Name().Value().narrow(), "\" of ", where, " had the id ",
                            GuidToString(id), " of another type: it is kept as a type of its own, id ",
                            GuidToString(own));
    }
    return static_cast<DWORD>(sharing.size());
}

HRESULT FixtureClass::Clone(IFixtureClass **out)
{
    if (!out)
        return E_POINTER;
    return HandOut(static_cast<IFixtureClass *>(new FixtureClass(*this)), reinterpret_cast<void **>(out));
}

HRESULT FixtureClass::GetIdPtr(const GUID **id)
{
    // The pointer answered leads into the type itself: it is good only as long as the type lives,
    // and it shows a later SetGuid.
    if (!id)
        return E_POINTER;
    *id = &mId;
    return S_OK;
}

HRESULT FixtureClass::GetName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mName.Value();
    return S_OK;
}

HRESULT FixtureClass::GetManufacturer(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mManufacturer.Value();
    return S_OK;
}

HRESULT FixtureClass::CreateFixture(IUnknown *showDocument, IFixture **out)
{
    if (!out)
        return E_POINTER;
    return HandOut(static_cast<IFixture *>(new Fixture(this, showDocument, mCompartments)),
                   reinterpret_cast<void **>(out));
}

HRESULT FixtureClass::GetSymbol(IDrawing **out)
{
    if (!out)
        return E_POINTER;
    // Looked up on first use: the type's symbol is what it was, nothing of the type changes.
    if (!mSymbolDrawing)
        mSymbolDrawing = SymbolCache::Lookup(mSymbol);
    // The default symbol is not stored in the type, so a lookup that found nothing is tried again
    // on the next call.
    COMPtr<IDrawing> symbol = mSymbolDrawing ? mSymbolDrawing : SymbolCache::DefaultSymbol();
    *out = symbol.detach();
    return *out ? S_OK : E_FAIL;
}

HRESULT FixtureClass::ShowEditor(HWND parent, DWORD argument)
{
    return gEditor ? gEditor(parent, this, argument) : E_NOTIMPL;
}

HRESULT FixtureClass::GetCategory(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mCategory.Value();
    return S_OK;
}

HRESULT FixtureClass::SetCategory(const ORX::String &category)
{
    mCategory.SetText(category, false);
    return S_OK;
}

HRESULT FixtureClass::GetGelSize(DWORD *packed)
{
    if (!packed)
        return E_POINTER;
    *packed = mGelSize;
    return S_OK;
}

HRESULT FixtureClass::GetGuid(GUID *id)
{
    if (!id)
        return E_POINTER;
    *id = mId;
    return S_OK;
}

HRESULT FixtureClass::GetAttributeTable(FixtureAttributes **out)
{
    // Hands out the type's own table, not a copy. The table has no link to the site, so edits made
    // through it do not notify observers by themselves.
    if (!out)
        return E_POINTER;
    *out = &mAttributes;
    return S_OK;
}

bool FixtureClass::IsMultiAttribute()
{
    // A fresh table has just the intensity, which counts 1 and answers false; with pan added it
    // counts 2 and answers true.
    return mAttributes.CountImplemented() > 1;
}

HRESULT FixtureClass::GetImage(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mImage;
    return S_OK;
}

HRESULT FixtureClass::SetImage(const ORX::String &image)
{
    // An empty name is allowed and takes the image away; a refused name leaves the type as it was.
    if (!image.empty() && !IsBareFileName(image))
        return E_INVALIDARG;
    if (image == mImage)
        return S_OK;
    mImage = image;
    NotifySiteObservers();
    return S_OK;
}

HRESULT FixtureClass::RefreshSymbol()
{
    COMPtr<IDrawing> symbol = SymbolCache::Lookup(mSymbol);
    // Compares the drawings, not the names, so observers are told only when the cache answers
    // another drawing. Before the first lookup the held drawing is null, and one found now counts
    // as a change.
    if (symbol.get() == mSymbolDrawing.get())
        return S_OK;
    mSymbolDrawing = std::move(symbol);
    NotifySiteObservers();
    return S_OK;
}

HRESULT FixtureClass::SetSymbolName(const ORX::String &name)
{
    if (!name.empty() && !IsBareFileName(name))
        return E_INVALIDARG;
    if (name == mSymbol)
        return S_OK;
    mSymbol = name;
    // Only a drawing already held is replaced at once; otherwise GetSymbol looks up the new name
    // when it is first asked.
    if (mSymbolDrawing)
        mSymbolDrawing = SymbolCache::Lookup(mSymbol);
    NotifySiteObservers();
    return S_OK;
}

HRESULT FixtureClass::SetBeamKind(DWORD kind)
{
    if (kind == mBeamKind)
        return S_OK;
    mBeamKind = kind;
    NotifySiteObservers();
    return S_OK;
}

HRESULT FixtureClass::GetBeamKind(DWORD *kind)
{
    if (!kind)
        return E_POINTER;
    *kind = mBeamKind;
    return S_OK;
}

HRESULT FixtureClass::GetSummary(FixtureClassSummary *out)
{
    if (!out)
        return E_POINTER;
    // Read through the defaults, so that a summary does not make angles for a type that has none.
    out->panRange = static_cast<float>(anglesOrDefaults().panRange.Value());
    out->tiltRange = static_cast<float>(anglesOrDefaults().tiltRange.Value());
    out->power = mPower;
    out->multiAttribute = IsMultiAttribute() ? 1 : 0;
    out->weight = static_cast<float>(mWeight.Value());
    out->gelFrameHolder = mAccessories.gelFrameHolder ? 1 : 0;
    out->compartments = mCompartments;
    return S_OK;
}

HRESULT FixtureClass::GetHomePanTilt(DWORD *pan, DWORD *tilt)
{
    if (!pan || !tilt)
        return E_POINTER;
    *pan = mHomePan;
    *tilt = mHomeTilt;
    return S_OK;
}

HRESULT FixtureClass::SetHomePanTilt(DWORD pan, DWORD tilt)
{
    if (pan == mHomePan && tilt == mHomeTilt)
        return S_OK;
    // Both values are stored before the single notification, so observers do not see a new pan
    // with an old tilt.
    mHomePan = pan;
    mHomeTilt = tilt;
    NotifySiteObservers();
    return S_OK;
}

AngleAdjuster &FixtureClass::BeamAngle(DWORD adjusterId)
{
    Angles &all = angles();
    switch (adjusterId)
    {
    case kBeamMinId:
        return all.beamMin;
    case kFieldMaxId:
        return all.fieldMax;
    case kFieldMinId:
        return all.fieldMin;
    case kBeamVerticalId:
        return all.beamVertical;
    case kFieldVerticalId:
        return all.fieldVertical;
    // An id that is none of the beam or field angles also lands here and gets the beam maximum, so
    // callers must pass a fitting one.
    default:
        return all.beamMax;
    }
}

TiltPanAngleAdjuster &FixtureClass::PanRange()
{
    return angles().panRange;
}

TiltPanAngleAdjuster &FixtureClass::TiltRange()
{
    return angles().tiltRange;
}

HRESULT FixtureClass::EnumAdjusters(IEnumIAdjuster **out)
{
    // Makes the angle adjusters first, so that they are on the site's list when the base class
    // works on it. The state, value and lookup calls below do so for the same reason.
    angles();
    return AdjusterSite::EnumAdjusters(out);
}

HRESULT FixtureClass::SaveState(IAdjusterSiteState **out)
{
    angles();
    return AdjusterSite::SaveState(out);
}

HRESULT FixtureClass::RestoreState(IAdjusterSiteState *state)
{
    angles();
    return AdjusterSite::RestoreState(state);
}

HRESULT FixtureClass::SetAdjusterValue(DWORD id, const PropertyValue &value)
{
    angles();
    return AdjusterSite::SetAdjusterValue(id, value);
}

HRESULT FixtureClass::GetAdjusterValue(DWORD id, PropertyValue *value)
{
    angles();
    return AdjusterSite::GetAdjusterValue(id, value);
}

// Answers S_FALSE with a null output for an adjuster this type knows but does not offer at
// present. What is offered follows the beam kind and the attribute table at the time of the call,
// so the answer for an id can change.
HRESULT FixtureClass::GetAdjuster(DWORD id, IAdjuster **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    Adjuster *offered = nullptr;
    switch (id)
    {
    case kBeamMaxId:
    case kFieldMaxId:
        offered = &BeamAngle(id);
        break;
    case kBeamMinId:
    case kFieldMinId:
        // The conditional also keeps BeamAngle from making the angles for a type that does not
        // offer this one.
        offered = mBeamKind == kBeamAdjustable ? &BeamAngle(id) : nullptr;
        break;
    case kBeamVerticalId:
    case kFieldVerticalId:
        offered = mBeamKind == kBeamAsymmetric ? &BeamAngle(id) : nullptr;
        break;
    // The image and symbol names are plain fields, so each call wraps the current text in a new
    // adjuster; one handed out earlier does not follow a later SetImage or SetSymbolName.
    case kImageId:
        *out = NewTextAdjuster(kImageId, mImage);
        return S_OK;
    case kSymbolId:
        *out = NewTextAdjuster(kSymbolId, mSymbol);
        return S_OK;
    case kPanRangeId:
        offered = mAttributes.HasAttribute(kAttributePan) ? &PanRange() : nullptr;
        break;
    case kTiltRangeId:
        offered = mAttributes.HasAttribute(kAttributeTilt) ? &TiltRange() : nullptr;
        break;
    // The remaining ids, such as those of the weight and the texts, are left to the site's own
    // list.
    default:
        return AdjusterSite::GetAdjuster(id, out);
    }
    if (!offered)
        return S_FALSE;
    offered->AddRef();
    *out = offered;
    return S_OK;
}
