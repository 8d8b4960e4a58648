#pragma once
// A fixture (IFixture): one instrument of a fixture type placed in a show, with a unit number, a rigging
// position, an item on the lighting plan and one compartment (Light) per cell of its type. Its site holds
// the unit number and the plan flag; the position's adjusters are offered through it as well.
//
// Record (numbers u32 little-endian): version 2, the compartment count n and its check word -n, n
// compartments as shared persistent objects, the plan item and the position as shared objects (null when
// none), the unit number + 1, the type's GUID (16 bytes), from version 2 the show-on-plan byte. A record
// is read whole and checked before the fixture changes: a check word that does not match fails with
// E_FAIL; more compartments than a type can have, a compartment that is missing, not a compartment of
// this program, out of its place or already another fixture's fails with STG_E_DOCFILECORRUPT; either way
// the fixture is left as it was. A type id that no registered type has gives a placeholder type of that
// id (ResolveFixtureClass), never another type.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/model/IDrawingItem.h"
#include "kscore/model/IEnumCompartments.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/IPosition.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IPersistObject.h"

#include <vector>

class Fixture final
    : public ComObject<IFixture, IPersistObject, IObjectLifeTime, AdjusterSite, Mixin<ZAFObjectDiags>>
{
public:
    enum : DWORD
    {
        kUnitNumberId = 0x80118003,
        kShowOnPlanId = 0x80118043,
    };
    static constexpr DWORD kVersion = 2;
    // The key under which a show's reader registers its document in the stream's object map.
    static constexpr DWORD kShowDocumentKey = 0x80000000;

    // No type, position, item or compartments: the state a record is read into.
    Fixture();
    // A fixture of the type with count compartments (Light 0 .. count-1) and, when the plan has installed
    // its hooks, an item on the show document's plan.
    Fixture(IFixtureClass *type, IUnknown *showDocument, DWORD count);
    // No type, position, item or compartments, then Load (see ReadResult).
    explicit Fixture(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }
    ADJ::Int &UnitNumber() { return mUnitNumber; }

    // IFixture
    IFixtureClass *GetFixtureClass() override { return mType.get(); }
    // Only the type and the plan item's symbol change; the compartments stay as they are.
    void SetFixtureClass(IFixtureClass *type) override;
    HRESULT GetPosition(IPosition **out) override;
    HRESULT SetPosition(IPosition *position) override;
    // Over the compartments as they are now (each with a reference).
    HRESULT EnumCompartments(IEnumCompartments **out) override;
    // S_FALSE, the output untouched, for an index outside the compartments.
    HRESULT GetCompartment(DWORD index, IFixtureComp **out) override;
    // Stores n + 1 held to 1..1000, so numbers below 0 read back as 0 and above 999 as 999.
    void SetUnitNumber(DWORD number) override;
    DWORD GetUnitNumber() override { return static_cast<DWORD>(mUnitNumber.Value() - 1); }
    DWORD GetCompartmentCount() override { return static_cast<DWORD>(mCompartments.size()); }
    IDrawingItem *GetDrawingItem() override { return mDrawingItem.get(); }
    bool IsShownOnPlan() override { return mShowOnPlan.Value() != 0; }
    void SetShownOnPlan(bool shown) override;

    // IObjectLifeTime: lets go of the compartments, the plan item (telling it first: the item keeps the
    // fixture without a reference), the type and the position.
    HRESULT ReleaseReferences() override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // (the core's id category << 16) | 1.
    HRESULT GetClassId(ClassId *id) override;

    // IAdjusterSite: the position's site first, then this site and its sub-sites.
    HRESULT GetAdjuster(DWORD id, IAdjuster **out) override;

private:
    ~Fixture() override;
    void setUpAdjusters();

    COMPtr<IDrawingItem> mDrawingItem;
    COMPtr<IFixtureClass> mType;
    COMPtr<IPosition> mPosition;
    // The unit number + 1.
    ADJ::Int mUnitNumber{Adjuster::StaticLifetime, kUnitNumberId, 0x82000003};
    ADJ::Bool mShowOnPlan{Adjuster::StaticLifetime, kShowOnPlanId, 0x82000043, true};
    // Element i is the compartment with index i.
    std::vector<COMPtr<IFixtureComp>> mCompartments;
    HRESULT mReadResult = S_OK;
};

// What the lighting plan does for fixtures. The plan installs them; until then fixtures have no item.
struct FixtureDrawingHooks
{
    // A new item of the fixture on the show document's plan, with one reference; null for none. The
    // fixture may not be referenced yet: the item must not take and give back a reference on it.
    IDrawingItem *(*create)(IFixture *fixture, IUnknown *showDocument) = nullptr;
    // Tells the item that the fixture is its owner (again): it takes up the fixture type's symbol and
    // rebuilds its tags. The document is null when it does not change.
    void (*attach)(IDrawingItem *item, IFixture *fixture, IUnknown *showDocument) = nullptr;
    // The fixture lets go of the item (it ends, or takes another item). The fixture holds its item, so
    // the item may keep the fixture without a reference, as long as it forgets the fixture here.
    void (*release)(IDrawingItem *item, IFixture *fixture) = nullptr;
};
void SetFixtureDrawingHooks(const FixtureDrawingHooks &hooks);

// (the core's id category << 16) | 1; the category is 0 while the framework cannot be reached.
ClassId FixtureObjectClassId();
