/*
 * Finds, reads, writes, saves and restores a set of adjusters by id. GetAdjuster tries the site's
 * own list and then its sub-sites, while FindAdjuster and the value calls built on it stay within
 * the own list. SaveState gathers values into one map keyed by id, and RestoreState sends them
 * back through GetAdjuster, so both reach into sub-sites. Observers live in a counted object of
 * their own, which NotifySiteObservers tells of a change. The comparisons at the end order two
 * model objects by one adjuster, found through GetAdjuster as well.
 */
#include "kscore/lib/adjust/AdjusterSite.h"

#include "platform/com/ComEnum.h"

#include <new>
#include <vector>

SimpleObservers::SimpleObservers()
{
    SetDiagnosticName("SimpleObservers");
}

SimpleObservers::~SimpleObservers() = default;

HRESULT SimpleObservers::Add(ISimpleObserver *observer)
{
    mObservers.Add(observer);
    return S_OK;
}

HRESULT SimpleObservers::Remove(ISimpleObserver *observer)
{
    mObservers.Remove(observer);
    return S_OK;
}

HRESULT SimpleObservers::NotifyAll()
{
    // An observer may remove itself or others while it is told: walk a counted snapshot.
    std::vector<COMPtr<ISimpleObserver>> snapshot;
    for (DWORD i = 0; i < mObservers.GetSize(); ++i)
        snapshot.emplace_back(mObservers.At(i));
    // An observer removed during this walk is still told this once, and one added during it waits
    // for the next call.
    for (const COMPtr<ISimpleObserver> &observer : snapshot)
        if (observer)
            observer->OnChanged();
    return S_OK;
}

AdjusterSiteState::AdjusterSiteState()
{
    SetDiagnosticName("AdjusterSiteState");
}

AdjusterSiteState::~AdjusterSiteState() = default;

AdjusterSite::AdjusterSite() : mObservers(new SimpleObservers)
{
    // The new object starts without a reference. The site takes one here and gives it back in its
    // destructor, so another holder can keep the observers beyond the site.
    mObservers->AddRef();
}

AdjusterSite::AdjusterSite(const AdjusterSite &) : AdjusterSite() {}

AdjusterSite::~AdjusterSite()
{
    mObservers->Release();
}

// S_OK comes back even when no adjuster has the id, with *out null, so callers must test the
// pointer. An adjuster that is found carries a reference the caller has to release.
HRESULT AdjusterSite::GetAdjuster(DWORD id, IAdjuster **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (Adjuster *adjuster = FindAdjuster(id))
    {
        adjuster->AddRef();
        *out = adjuster;
        return S_OK;
    }
    // Sub-sites are asked in the order they were added, and the first that fills *out ends the
    // search.
    for (DWORD i = 0; i < mSubSites.GetSize() && !*out; ++i)
        if (IAdjusterSite *sub = mSubSites.At(i))
            sub->GetAdjuster(id, out);
    return S_OK;
}

HRESULT AdjusterSite::EnumAdjusters(IEnumIAdjuster **out)
{
    if (!out)
        return E_POINTER;
    // The adjusters as they are now; the enumerator keeps the site alive.
    std::vector<COMPtr<IAdjuster>> adjusters;
    for (DWORD i = 0; i < mAdjusters.GetSize(); ++i)
        adjusters.emplace_back(mAdjusters.At(i));
    return ComEnum<IEnumIAdjuster, COMPtr<IAdjuster>>::Create(
        {std::move(adjusters), static_cast<IAdjusterSite *>(this)}, out);
}

// Flattens the site and its sub-sites into one map. A sub-site that is not an AdjusterSite is
// passed over, since this private walk needs the concrete class.
void AdjusterSite::saveInto(AdjusterSiteState &state) const
{
    for (DWORD i = 0; i < mAdjusters.GetSize(); ++i)
    {
        Adjuster *adjuster = mAdjusters.At(i);
        state.values[adjuster->GetId()] = adjuster->ValueAsBinStruct();
    }
    for (DWORD i = 0; i < mSubSites.GetSize(); ++i)
        if (auto *sub = dynamic_cast<AdjusterSite *>(mSubSites.At(i)))
            sub->saveInto(state);
}

HRESULT AdjusterSite::SaveState(IAdjusterSiteState **out)
{
    if (!out)
        return E_POINTER;
    auto *state = new AdjusterSiteState;
    saveInto(*state);
    state->AddRef();
    *out = state;
    return S_OK;
}

HRESULT AdjusterSite::RestoreState(IAdjusterSiteState *state)
{
    if (!state)
        return E_POINTER;
    // The values are a member of the concrete state class, not of the interface, so a foreign
    // implementation cannot be read and is refused.
    const auto *saved = dynamic_cast<AdjusterSiteState *>(state);
    if (!saved)
        return E_INVALIDARG;
    // The state is held while its values run change protocols that may release what holds it.
    COMPtr<IAdjusterSiteState> keep(state);
    // Values go back in ascending id order, as the map keeps them, not in the order the adjusters
    // were added. One adjuster's change protocol therefore runs before the next value is set.
    for (const auto &[id, value] : saved->values)
    {
        COMPtr<IAdjuster> found;
        GetAdjuster(id, found.put());
        if (auto *adjuster = dynamic_cast<Adjuster *>(found.get()))
            adjuster->SetValueFromBinStruct(value);
    }
    return S_OK;
}

// Only the site's own list is searched: an id held by a sub-site gives S_FALSE. Once the adjuster
// is found the answer is S_OK, whatever SetValue did.
HRESULT AdjusterSite::SetAdjusterValue(DWORD id, const PropertyValue &value)
{
    Adjuster *adjuster = FindAdjuster(id);
    if (!adjuster)
        return S_FALSE;
    adjuster->SetValue(value);
    return S_OK;
}

HRESULT AdjusterSite::GetAdjusterValue(DWORD id, PropertyValue *value)
{
    if (!value)
        return E_POINTER;
    Adjuster *adjuster = FindAdjuster(id);
    if (!adjuster)
        return S_FALSE;
    // Here the adjuster's own result reaches the caller, unlike in the bool overload below, where
    // true says only that the adjuster exists.
    return adjuster->GetValue(value);
}

bool AdjusterSite::GetAdjusterValue(DWORD id, PropertyValue &value) const
{
    Adjuster *adjuster = FindAdjuster(id);
    if (!adjuster)
        return false;
    adjuster->GetValue(&value);
    return true;
}

ORX::String AdjusterSite::UndoText(IAdjuster *adjuster)
{
    ORX::String name;
    if (adjuster)
        adjuster->GetName(&name);
    return "Modify param " + name;
}

void AdjusterSite::OnAdjusterChanged(IAdjuster *, bool) {}

void AdjusterSite::AddAdjuster(Adjuster *adjuster)
{
    mAdjusters.Add(adjuster);
    adjuster->SetSite(this);
}

void AdjusterSite::RemoveAdjusters()
{
    for (DWORD i = 0; i < mAdjusters.GetSize(); ++i)
    {
        // An adjuster added to another site in the meantime points there and must keep that link,
        // so only links to this site are cleared.
        if (mAdjusters[i]->Site() == this)
            mAdjusters[i]->SetSite(nullptr);
    }
    mAdjusters.RemoveAll();
}

void AdjusterSite::AddSubSite(IUnknown *object)
{
    if (COMPtr<IAdjusterSite> sub = QueryAs<IAdjusterSite>(object))
        mSubSites.Add(sub.get());
}

void AdjusterSite::RemoveSubSite(IUnknown *object)
{
    // The list holds IAdjusterSite pointers, so the object is asked for that interface again
    // before the removal can compare like with like.
    if (COMPtr<IAdjusterSite> sub = QueryAs<IAdjusterSite>(object))
        mSubSites.Remove(sub.get());
}

Adjuster *AdjusterSite::FindAdjuster(DWORD id) const
{
    for (DWORD i = 0; i < mAdjusters.GetSize(); ++i)
        if (mAdjusters.At(i)->GetId() == id)
            return mAdjusters.At(i);
    return nullptr;
}

void AdjusterSite::NotifySiteObservers()
{
    mObservers->NotifyAll();
}

namespace {
// Null covers both an object that is no site and a site without the id; CompareMissing treats the
// two alike.
COMPtr<IAdjuster> AdjusterOf(IUnknown *object, DWORD id)
{
    COMPtr<IAdjuster> adjuster;
    if (COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(object))
        site->GetAdjuster(id, adjuster.put());
    return adjuster;
}

// 0 when both lack the adjuster, 1 when only a does, -1 when only b does; 2 when both have it.
LONG CompareMissing(const COMPtr<IAdjuster> &a, const COMPtr<IAdjuster> &b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return 1;
    if (!b)
        return -1;
    return 2;
}
} // namespace

LONG CompareSitesByAdjusterText(IUnknown *a, IUnknown *b, DWORD adjusterId)
{
    const COMPtr<IAdjuster> first = AdjusterOf(a, adjusterId);
    const COMPtr<IAdjuster> second = AdjusterOf(b, adjusterId);
    if (const LONG missing = CompareMissing(first, second); missing != 2)
        return missing;
    ORX::String textA;
    ORX::String textB;
    first->GetText(&textA);
    second->GetText(&textB);
    // Only the sign of the text comparison counts; it is reduced to -1, 0 or 1, so callers see the
    // same three results as from the value comparison.
    const int order = textA.Compare(textB);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

LONG CompareSitesByAdjusterValue(IUnknown *a, IUnknown *b, DWORD adjusterId)
{
    const COMPtr<IAdjuster> first = AdjusterOf(a, adjusterId);
    const COMPtr<IAdjuster> second = AdjusterOf(b, adjusterId);
    if (const LONG missing = CompareMissing(first, second); missing != 2)
        return missing;
    const double valueA = first->GetDouble();
    const double valueB = second->GetDouble();
    // Compared rather than subtracted: 0.7 against 0.2 gives 1, whereas the difference 0.5 cut to
    // a LONG would be 0 and call them equal.
    if (valueA == valueB)
        return 0;
    return valueA > valueB ? 1 : -1;
}
