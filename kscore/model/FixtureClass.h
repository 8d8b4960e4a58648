#pragma once
// A fixture type (see IFixtureClass): its editable properties are adjusters on its own site, its
// attribute table says which attributes its fixtures have and how they are laid out. Every living type
// is listed in the fixture-type registry (FixtureClassRegistry.h), through which fixtures find their type
// by GUID when a show loads. It persists in a versioned binary form and writes and reads a text form.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "kscore/lib/util/PropertyRecord.h"
#include "kscore/model/AngleAdjuster.h"
#include "kscore/model/ChannelLayout.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/IDrawing.h"
#include "kscore/model/IFixtureClass.h"
#include "platform/DataObject.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IPersistObject.h"

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// What one text block gives a fixture type: its general keys and, for each attribute type, the keys of
// that type's lines and the choices of its "Values.Add" lines.
struct FixtureTextProperties
{
    PropertyRecord general;
    std::array<PropertyRecord, kAttributeTypeCount> attributes;
    std::array<UTIL::RefPtr<ADJ::DiscreteData>, kAttributeTypeCount> namedValues;
};

class FixtureClass final : public ComObject<AdjusterSite, IFixtureClass, IDataObject, IPersistObject>
{
public:
    // Adjuster ids of the type's site; message ids are 0x82000000 | the low byte of these.
    enum : DWORD
    {
        kWeightId = 0x80118000,
        kCategoryId = 0x80118001,
        kBeamMaxId = 0x80118037,
        kBeamMinId = 0x80118038,
        kFieldMaxId = 0x80118039,
        kFieldMinId = 0x8011803A,
        kBeamVerticalId = 0x8011803B,
        kFieldVerticalId = 0x8011803C,
        kNameId = 0x8011803D,
        kManufacturerId = 0x8011803E,
        kImageId = 0x8011803F,
        kSymbolId = 0x80118040,
        kPanRangeId = 0x80118041,
        kTiltRangeId = 0x80118042,
    };
    enum BeamKind : DWORD
    {
        kBeamFixed = 0,
        kBeamAdjustable = 1,
        kBeamAsymmetric = 2,
    };
    // The binary form that Save writes (shows, exchange files, the clipboard) and its attribute-table form.
    static constexpr DWORD kVersion = 12;
    static constexpr DWORD kTableVersion = 2;
    // The compact form, which SaveCompact writes for the fixture library's file: the fields of kVersion, but
    // of the 256 attribute slots only those that are not empty (a type uses a few), so a type takes a few
    // hundred bytes instead of more than 6 kB. The newest form Load knows; a newer one is read as this one.
    static constexpr DWORD kCompactVersion = 13;
    // Most compartments one fixture can have: each is patched to a channel of its own.
    static constexpr DWORD kMaxCompartments = 512;

    // kind: 1 for an intelligent light, 0 for a plain or multi-compartment one.
    FixtureClass(DWORD kind, DWORD compartments);
    // A plain light of one compartment.
    FixtureClass() : FixtureClass(0, 1) {}
    // A copy with the source's GUID (the same type: the editor's working copy, a flattened copy to write);
    // named-value lists shared, control entries copied.
    FixtureClass(const FixtureClass &source);
    // A fresh type, then Read; a damaged stream leaves it fresh (see ReadResult).
    explicit FixtureClass(IBinInStream *stream);
    // A fresh type, then ReadProperties (see ReadResult).
    explicit FixtureClass(const FixtureTextProperties &properties);
    FixtureClass &operator=(const FixtureClass &) = delete;

    // The answer of the reading constructors' read.
    HRESULT ReadResult() const { return mReadResult; }
    // A type of its own made from this one ("Create Copy"): every field copied, and a new GUID, so that the
    // copy is saved, found by the lights of it and uploaded apart from its source.
    COMPtr<FixtureClass> CopyAsNewType() const;

    // IFixtureClass
    HRESULT Clone(IFixtureClass **out) override;
    HRESULT GetIdPtr(const GUID **id) override;
    HRESULT GetName(ORX::String *out) override;
    HRESULT GetManufacturer(ORX::String *out) override;
    HRESULT CreateFixture(IUnknown *showDocument, IFixture **out) override;
    HRESULT GetSymbol(IDrawing **out) override;
    HRESULT ShowEditor(HWND parent, DWORD argument) override;
    HRESULT GetCategory(ORX::String *out) override;
    HRESULT SetCategory(const ORX::String &category) override;
    HRESULT GetGelSize(DWORD *packed) override;
    HRESULT GetGuid(GUID *id) override;
    HRESULT GetAttributeTable(FixtureAttributes **out) override;
    bool IsMultiAttribute() override;
    DWORD GetPower() override { return mPower; }
    HRESULT GetImage(ORX::String *out) override;
    HRESULT SetImage(const ORX::String &image) override;
    HRESULT RefreshSymbol() override;
    HRESULT SetBeamKind(DWORD kind) override;
    HRESULT GetBeamKind(DWORD *kind) override;
    HRESULT GetSummary(FixtureClassSummary *out) override;
    IAdjuster *GetWeightAdjuster() override { return &mWeight; }
    HRESULT GetHomePanTilt(DWORD *pan, DWORD *tilt) override;
    HRESULT SetHomePanTilt(DWORD pan, DWORD tilt) override;

    // IDataObject: a fixture type offers no clipboard data.
    HRESULT GetData(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }

    // IPersistObject: the binary form. Load reads all of it before it changes the type; a damaged form
    // fails with STG_E_DOCFILECORRUPT (or the stream's failure) and changes nothing.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // The same type in the compact form (kCompactVersion); Load reads both.
    HRESULT SaveCompact(IBinOutStream *stream);
    HRESULT GetClassId(ClassId *id) override;

    // IAdjusterSite: the beam angles that the beam kind does not use, and the pan and tilt ranges of a
    // type without pan or tilt, are not offered; image and symbol are offered as new text adjusters.
    HRESULT GetAdjuster(DWORD id, IAdjuster **out) override;
    // The site's list, state and values, with the angles among them (made for it when not yet made).
    HRESULT EnumAdjusters(IEnumIAdjuster **out) override;
    HRESULT SaveState(IAdjusterSiteState **out) override;
    HRESULT RestoreState(IAdjusterSiteState *state) override;
    HRESULT SetAdjusterValue(DWORD id, const PropertyValue &value) override;
    HRESULT GetAdjusterValue(DWORD id, PropertyValue *value) override;
    // Any field of the type that changes (through an adjuster, its undo or redo, or a setter below) tells
    // the site's observers, so that a list of types follows an edit made in any window.
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

    // The text form: one bracketed block, lines ended by "\r\n". A value with a line break is refused
    // (E_INVALIDARG, nothing written); quotes and backslashes in choice texts are escaped with a
    // backslash. A type without an intensity writes its intensity's Impl code 0, so that it reads back
    // without one.
    HRESULT WriteText(std::ostream &out);
    // Fills the type from one text block's properties; refuses (nothing changed) an attribute of an Impl
    // code that is no code, a layout longer than a value block, a malformed Id or a compartment count
    // outside 1..kMaxCompartments. Symbol and image names that are not bare file names are dropped.
    HRESULT ReadProperties(const FixtureTextProperties &properties);

    // E_INVALIDARG for a name that is not a bare file name (nothing changes).
    HRESULT SetSymbolName(const ORX::String &name);
    const ORX::String &SymbolName() const { return mSymbol; }

    // Plain access for the model and its tests.
    const FixtureAttributes &Attributes() const { return mAttributes; }
    FixtureAttributes &Attributes() { return mAttributes; }
    const GUID &Guid() const { return mId; }
    void SetGuid(const GUID &id);
    ADJ::StringAdjuster &Name() { return mName; }
    ADJ::StringAdjuster &Manufacturer() { return mManufacturer; }
    ADJ::StringAdjuster &Category() { return mCategory; }
    ADJ::Double &Weight() { return mWeight; }
    AngleAdjuster &BeamAngle(DWORD adjusterId);
    TiltPanAngleAdjuster &PanRange();
    TiltPanAngleAdjuster &TiltRange();
    // Whether the angles' adjusters are made (something asked for one, or the type has angles of its own).
    bool HasAngleAdjusters() const { return mAngles != nullptr; }
    void SetPower(DWORD watts);
    void SetGelSize(DWORD packed);
    DWORD Compartments() const { return mCompartments; }
    void SetCompartments(DWORD count) { mCompartments = count; }
    DWORD Kind() const { return mKind; }
    void SetKind(DWORD kind) { mKind = kind; }
    // Whether the type only stands in for one that was missing when a fixture of it was read
    // (ResolveFixtureClass): it is no type of the show's or of a library's, and is not stored as one.
    bool IsPlaceholder() const { return mPlaceholder; }
    void MarkPlaceholder();
    struct Accessories
    {
        bool hasBarnDoors = true;
        bool gelFrameHolder = true;
        bool goboHolder = true;
    };
    Accessories &AccessoryFlags() { return mAccessories; }
    // As the reference above, telling the site's observers of a change.
    void SetAccessoryFlags(const Accessories &flags);

private:
    // The beam and field angles and the pan and tilt ranges. Most types keep the angles a fresh type has (the
    // text forms carry none), so their adjusters, the larger part of a type, are made only when something
    // asks for one of them or the type is given other angles; until then each angle is its default.
    struct Angles
    {
        Angles();
        AngleAdjuster beamMax;
        AngleAdjuster beamMin;
        AngleAdjuster fieldMax;
        AngleAdjuster fieldMin;
        AngleAdjuster beamVertical;
        AngleAdjuster fieldVertical;
        TiltPanAngleAdjuster panRange;
        TiltPanAngleAdjuster tiltRange;
        // In the stored form's order.
        std::array<ADJ::Double *, 8> InOrder()
        {
            return {&beamMax,      &beamMin,       &fieldMax, &fieldMin,
                    &beamVertical, &fieldVertical, &panRange, &tiltRange};
        }
        std::array<const ADJ::Double *, 8> InOrder() const
        {
            return {&beamMax,      &beamMin,       &fieldMax, &fieldMin,
                    &beamVertical, &fieldVertical, &panRange, &tiltRange};
        }
    };
    // The angles' adjusters, made (and listed on the site) when not yet made.
    Angles &angles();
    // The angles' adjusters when made, else those of a fresh type (never changed).
    const Angles &anglesOrDefaults() const;

    ~FixtureClass() override;
    void setUpAdjusters();
    void enrol();
    // The site's list in its order: weight, the six beam angles (when made), name, manufacturer, category.
    void listAdjusters();
    HRESULT save(IBinOutStream *stream, bool compact);

    FixtureAttributes mAttributes;
    ADJ::StringAdjuster mName{Adjuster::StaticLifetime, kNameId, 0x8200003D};
    ADJ::StringAdjuster mManufacturer{Adjuster::StaticLifetime, kManufacturerId, 0x8200003E};
    ADJ::StringAdjuster mCategory{Adjuster::StaticLifetime, kCategoryId, 0x82000001};
    ADJ::Double mWeight{Adjuster::StaticLifetime, kWeightId, 0x82000000};
    DWORD mPower = 0;
    COMPtr<IDrawing> mSymbolDrawing;
    GUID mId;
    DWORD mGelSize = 0;
    DWORD mBeamKind = kBeamAdjustable;
    std::unique_ptr<Angles> mAngles;
    DWORD mCompartments = 1;
    DWORD mKind = 0;
    ORX::String mImage;
    ORX::String mSymbol;
    Accessories mAccessories;
    DWORD mHomeTilt = 50;
    DWORD mHomePan = 50;
    HRESULT mReadResult = S_OK;
    bool mPlaceholder = false;
};

// Runs the fixture-type editor on a type; the editing dialogs install it. Until then ShowEditor answers
// E_NOTIMPL.
using FixtureTypeEditor = HRESULT (*)(HWND parent, IFixtureClass *type, DWORD argument);
void SetFixtureTypeEditor(FixtureTypeEditor editor);

// Types read together (a library's file, a show's types, an imported file) of which several have one id, or
// have the id of a type in known: one of the types of an id keeps it (none when known had it), the others are
// each given an id of their own, made from the id they had, their name and how many types of that id and name
// gave it up before them, so that the same file read again gives each the same id. The type that keeps an id
// is the first of it, unless keepers names the id: then the first of the types of that name, when one has
// it (the name of the library's type of that id, so that the library's type is found in the show by its
// id whatever order the show holds them in). Every id given is told in the diagnostics log with where (the
// file read). The ids of the types join known. The number of types given an id.
DWORD SeparateSharedFixtureTypeIds(const std::vector<FixtureClass *> &types, std::set<GUID> &known,
                                   const std::string &where,
                                   const std::map<GUID, std::u16string> &keepers = {});
