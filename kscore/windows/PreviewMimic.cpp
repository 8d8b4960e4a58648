/*
 * Keeps a selection of attributes over a stored scene and turns level operations into undoable
 * edits of that scene. A selection method builds a new selection and hands it to StoreSelection,
 * which replaces the old one and tells the observers. A level operation reads the scene's values
 * into a copy, changes the selected attributes there and passes the copy to Commit, which runs it
 * as an action of the show. Attribute indexes come from the channel map, so without a map nothing
 * can be selected or edited.
 */
#include "kscore/windows/PreviewMimic.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/SceneValuesAction.h"
#include "kscore/engine/ChannelOperators.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"

#include <algorithm>

// mMap is declared before mSelection and so is ready when the selection is built from it.
PreviewMimic::PreviewMimic(IKestraneDocument *show)
    : mShow(show), mMap(show ? show->GetChannelMap() : nullptr), mSelection(mMap.get())
{
}

PreviewMimic::~PreviewMimic() = default;

void PreviewMimic::SetScene(IScene *scene)
{
    mScene = COMPtr<IScene>(scene);
    // The loop runs over a copy of the list, so an observer may add or remove observers while it
    // is being told; the copy's references keep each one alive until the loop ends.
    for (const COMPtr<IMimicObserver> &observer : std::vector<COMPtr<IMimicObserver>>(mObservers))
        observer->OnMimicReset();
}

BYTE PreviewMimic::GetLevel(DWORD channel)
{
    BYTE level = 0;
    // A failed read may leave anything in level, so it is set back to 0.
    if (mScene && FAILED(mScene->GetLevelByIndex(channel, &level)))
        level = 0;
    return level;
}

HRESULT PreviewMimic::AddObserver(IMimicObserver *observer)
{
    if (!observer)
        return E_POINTER;
    // Duplicates are not filtered: an observer added twice is told twice and has to be removed
    // twice.
    mObservers.emplace_back(observer);
    return S_OK;
}

HRESULT PreviewMimic::RemoveObserver(IMimicObserver *observer)
{
    const auto found =
        std::find_if(mObservers.begin(), mObservers.end(),
                     [observer](const COMPtr<IMimicObserver> &o) { return o.get() == observer; });
    // An unknown observer is no error; S_FALSE still passes a SUCCEEDED test.
    if (found == mObservers.end())
        return S_FALSE;
    mObservers.erase(found);
    return S_OK;
}

HRESULT PreviewMimic::SaveState(IMimicState **out)
{
    // A preview has no state of the stage to save.
    if (out)
        *out = nullptr;
    return S_FALSE;
}

void PreviewMimic::NotifyChanged()
{
    // The whole channel range is reported whatever changed, for selections and level edits alike.
    const DWORD channels = GetChannelCount();
    for (const COMPtr<IMimicObserver> &observer : std::vector<COMPtr<IMimicObserver>>(mObservers))
        observer->OnMimicRangeChanged(0, channels, 0, 256);
}

void PreviewMimic::StoreSelection(const AttributeSelection &selection)
{
    mSelection = selection;
    NotifyChanged();
}

HRESULT PreviewMimic::SelectRange(DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                                  bool select)
{
    if (!mMap)
        return E_UNEXPECTED;
    // The range is applied to a copy, so attributes outside it keep their state and the member
    // changes only in StoreSelection.
    AttributeSelection selection = mSelection;
    selection.SelectRange(mMap.get(), firstChannel, endChannel, firstType, endType, select);
    StoreSelection(selection);
    return S_OK;
}

HRESULT PreviewMimic::SelectAttribute(DWORD attributeId, bool select, bool keepOthers)
{
    if (!mMap)
        return E_UNEXPECTED;
    const DWORD index = mMap->UniqueIdToAttributeIndex(attributeId);
    if (index == kNoIndex)
        return E_INVALIDARG;
    // Without keepOthers the work starts from an empty selection, so select false together with
    // keepOthers false clears everything.
    AttributeSelection selection = keepOthers ? mSelection : AttributeSelection(mMap.get());
    selection.SetSelected(index, select);
    StoreSelection(selection);
    return S_OK;
}

HRESULT PreviewMimic::SelectNonZero()
{
    if (!mScene || !mMap)
        return S_FALSE;
    // The intensities are judged on a copy of the scene's values, and the result replaces the old
    // selection.
    SceneDataPtr values(SceneData::Create(mMap.get()));
    mScene->GetValues(*values);
    StoreSelection(AttributeValues(nullptr, values.get()).SelectNonZeroIntensities());
    return S_OK;
}

HRESULT PreviewMimic::UnselectAll()
{
    StoreSelection(AttributeSelection(mMap.get()));
    return S_OK;
}

HRESULT PreviewMimic::SelectAll()
{
    if (!mMap)
        return E_UNEXPECTED;
    AttributeSelection selection(mMap.get());
    // The end type is exclusive, so intensity to intensity + 1 covers just that one type. Starting
    // from an empty selection drops other attributes selected before.
    selection.SelectRange(mMap.get(), 0, mMap->GetChannelCount(), kAttributeIntensity,
                          kAttributeIntensity + 1, true);
    StoreSelection(selection);
    return S_OK;
}

bool PreviewMimic::IsAttributeSelected(DWORD channel, DWORD type)
{
    // The channel is checked before a key is made from it; a channel without this attribute then
    // gives kNoIndex, which must not reach IsSelected.
    if (!mMap || channel >= mMap->GetChannelCount())
        return false;
    const DWORD index = mMap->AttributeIndex(MakeAttributeKey(channel, type));
    return index != kNoIndex && mSelection.IsSelected(index);
}

bool PreviewMimic::HasAttribute(DWORD channel, DWORD type)
{
    return mMap && channel < mMap->GetChannelCount() &&
           mMap->AttributeIndex(MakeAttributeKey(channel, type)) != kNoIndex;
}

bool PreviewMimic::IsSelectedById(DWORD attributeId)
{
    if (!mMap)
        return false;
    const DWORD index = mMap->UniqueIdToAttributeIndex(attributeId);
    return index != kNoIndex && mSelection.IsSelected(index);
}

HRESULT PreviewMimic::GetSelectedChannels(std::vector<DWORD> *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    // Only intensities count here: a channel with just another attribute selected is left out,
    // though GetSelectedAttributes reports that attribute.
    const DWORD channels = std::min(GetChannelCount(), kMaxChannels);
    for (DWORD c = 0; c < channels; ++c)
        if (IsAttributeSelected(c, kAttributeIntensity))
            out->push_back(c);
    return S_OK;
}

HRESULT PreviewMimic::GetSelectedAttributes(std::vector<DWORD> *out)
{
    if (!out)
        return E_POINTER;
    out->clear();
    if (!mMap)
        return S_OK;
    // The selection works by index, but callers get unique ids, the form SelectAttribute and
    // IsSelectedById take.
    const DWORD count = std::min(mMap->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
        if (mSelection.IsSelected(i))
            out->push_back(mMap->GetUniqueAttributeId(i));
    return S_OK;
}

HRESULT PreviewMimic::Commit(SceneDataPtr values)
{
    if (!mShow)
        return E_UNEXPECTED;
    // Callers make sure there is a scene before they come here. The values are moved into the
    // action, so the caller's pointer is spent afterwards.
    COMPtr<SceneValuesAction> action(new SceneValuesAction(ORX::String(kEditName)));
    action->Add(mScene.get(), std::move(values));
    const HRESULT result = mShow->ExecuteAction(action.get());
    // The observers are told even when the action failed; the caller learns of that from the
    // result.
    NotifyChanged();
    return result;
}

HRESULT PreviewMimic::Apply(IChannelOperator &op)
{
    if (!mScene || !mMap)
        return S_FALSE;
    // An empty selection stops here, so that no undo step without effect is made.
    if (mSelection.None())
        return S_FALSE;
    // The action takes a whole block of values, so the copy is filled from the scene first;
    // attributes that are not selected go back with the values they had.
    SceneDataPtr values(SceneData::Create(mMap.get()));
    mScene->GetValues(*values);
    AttributeValues(nullptr, values.get()).ApplyOperator(mSelection, op);
    return Commit(std::move(values));
}

HRESULT PreviewMimic::AdjustFixed(LONG amount, bool dmx)
{
    ChnlOp::AdjustFixed op(amount, dmx);
    return Apply(op);
}

HRESULT PreviewMimic::AdjustRelative(LONG factorPercent)
{
    ChnlOp::AdjustRelative op(factorPercent);
    return Apply(op);
}

HRESULT PreviewMimic::SetToValue(DWORD value, bool dmx)
{
    ChnlOp::SetToValue op(value, dmx);
    return Apply(op);
}

HRESULT PreviewMimic::AdjustGroup(LONG delta, bool dmx)
{
    return AdjustFixed(delta, dmx);
}

HRESULT PreviewMimic::SetLevels(const SceneData &levels)
{
    if (!mScene || !mMap || mSelection.None())
        return S_FALSE;
    // The block to copy from is const, while AttributeValues is given a writable pointer, hence
    // the cast below; the block serves as the source of the copy.
    SceneDataPtr values(SceneData::Create(mMap.get()));
    mScene->GetValues(*values);
    // The selected attributes take the block's values; the others keep the scene's.
    AttributeValues(nullptr, values.get())
        .CopyAttributes(mSelection, AttributeValues(nullptr, const_cast<SceneData *>(&levels)));
    return Commit(std::move(values));
}

HRESULT PreviewMimic::GetEffectScene(ILightSource **out)
{
    if (out)
        *out = nullptr;
    return S_FALSE;
}

HRESULT PreviewMimic::GetOutputData(SceneData &copy)
{
    return GetMimicData(copy);
}

// The preview's values are where it stands: nothing moves towards them.
HRESULT PreviewMimic::GetTargetData(SceneData &copy)
{
    return GetMimicData(copy);
}

HRESULT PreviewMimic::GetMimicData(SceneData &copy)
{
    if (!mScene)
    {
        // The caller's block is cleared, so values left in it from before are not taken for the
        // preview's.
        copy.Clear();
        return S_FALSE;
    }
    return mScene->GetValues(copy);
}

DWORD PreviewMimic::GetChannelCount()
{
    return mMap ? mMap->GetChannelCount() : 0;
}

HRESULT PreviewMimic::GetAttributeProfile(DWORD, DWORD, IProfile **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return S_FALSE;
}
