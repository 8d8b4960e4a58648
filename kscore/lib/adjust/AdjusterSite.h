#pragma once
// The owner of a set of adjusters: every editable model object derives from AdjusterSite and adds
// its adjusters to it. Dialogs, property pages and grids find the adjusters by id, enumerate them,
// read and write their values, save and restore all of them at once, and observe the site. A site
// may offer the adjusters of sub-sites too.
//
// AdjusterSite is a mix-in: the deriving class supplies QueryInterface, AddRef and Release. It never
// deletes its adjusters (they are members of the model object or counted objects of their own).

#include "kscore/lib/adjust/Adjuster.h"
#include "platform/com/ComObject.h"
#include "zaf/client/CIArray.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <map>

// The observers of a site, each held with a reference.
class SimpleObservers final : public ComObject<ISimpleObservers, Mixin<ZAFObjectDiags>>
{
public:
    SimpleObservers();
    HRESULT Add(ISimpleObserver *observer) override;
    HRESULT Remove(ISimpleObserver *observer) override;
    // Tells every observer, in the order they were added.
    HRESULT NotifyAll() override;

private:
    ~SimpleObservers() override;
    // Room is taken as observers come: most sites (each of tens of thousands of fixture types) have one or
    // none.
    InterfaceArray<ISimpleObserver> mObservers{0};
};

// The values of a site's adjusters by adjuster id. It does not refer to the site: it may outlive it
// and be restored into any site with adjusters of the same ids.
class AdjusterSiteState final : public ComObject<IAdjusterSiteState, Mixin<ZAFObjectDiags>>
{
public:
    AdjusterSiteState();

    std::map<DWORD, PropertyValue> values;

private:
    ~AdjusterSiteState() override;
};

class AdjusterSite : public IAdjusterSite
{
public:
    AdjusterSite();
    // The same empty site: a copied model object adds its own adjusters again.
    AdjusterSite(const AdjusterSite &);
    AdjusterSite &operator=(const AdjusterSite &) = delete;

    HRESULT GetAdjuster(DWORD id, IAdjuster **out) override;
    // Over this site's own adjusters as the list is now; sub-sites are not enumerated.
    HRESULT EnumAdjusters(IEnumIAdjuster **out) override;
    ISimpleObservers *GetObservers() override { return mObservers; }
    HRESULT SaveState(IAdjusterSiteState **out) override;
    // Only a state that SaveState made is taken (E_INVALIDARG otherwise); ids without an adjuster
    // are skipped. Each value runs its adjuster's change protocol.
    HRESULT RestoreState(IAdjusterSiteState *state) override;
    HRESULT SetAdjusterValue(DWORD id, const PropertyValue &value) override;
    HRESULT GetAdjusterValue(DWORD id, PropertyValue *value) override;
    // "Modify param " and the adjuster's name.
    ORX::String UndoText(IAdjuster *adjuster) override;
    // Nothing here; model objects react to changes of their adjusters.
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

    // Appends the adjuster and points it at this site.
    void AddAdjuster(Adjuster *adjuster);
    // Empties the list; adjusters that point at this site point at none after.
    void RemoveAdjusters();
    // Keeps the object's IAdjusterSite with a reference; nothing for an object without one.
    void AddSubSite(IUnknown *object);
    void RemoveSubSite(IUnknown *object);
    // The first of this site's own adjusters with the id (no reference added), or null.
    Adjuster *FindAdjuster(DWORD id) const;
    // True when the site's own list has the adjuster.
    bool GetAdjusterValue(DWORD id, PropertyValue &value) const;
    // Tells the site's observers that they must read it again.
    void NotifySiteObservers();

protected:
    ~AdjusterSite() override;

private:
    void saveInto(AdjusterSiteState &state) const;

    // Room for a few adjusters at first (a fixture type has four until its angles are asked for); a site of
    // many grows eight at a time.
    CIArray<Adjuster> mAdjusters{4, 0, 8, false};
    // Few sites have sub-sites: room is taken as they come.
    InterfaceArray<IAdjusterSite> mSubSites{0};
    SimpleObservers *mObservers;
};

// Sort comparisons of model objects by one of their adjusters. Objects without the adjuster come
// after those with it in an ascending sort.
LONG CompareSitesByAdjusterText(IUnknown *a, IUnknown *b, DWORD adjusterId);
LONG CompareSitesByAdjusterValue(IUnknown *a, IUnknown *b, DWORD adjusterId);
