/*
 * Shows effects as grid rows and lets a boolean cell attach each one to the chosen composite or
 * detach it. The cell calls back into the source, where IsEnabled answers from a cache and asks
 * the composite only about a row still unknown, while SetEnabled runs an action and then stores
 * the new state. Cache entries are keyed by row alone, so a new scene or a change of the container
 * empties them all.
 */
#include "kscore/document/cues/grid/SubSceneDataSource.h"

#include "kscore/document/cues/grid/SubSceneActions.h"
#include "kscore/engine/ISubScene.h"
#include "kscore/lib/adjust/grid/GetNameAdp.h"

#include <utility>

namespace {

class SubSceneEnabledAdp final : public NKGrid::RefCounted<NKGrid::CellBoolData>
{
public:
    // The source outlives the cells it hands the grid.
    SubSceneEnabledAdp(SubSceneDataSource *source, int row) : mSource(source), mRow(row) {}
    bool GetValue() override { return mSource->IsEnabled(mRow); }
    void SetValue(bool value) override { mSource->SetEnabled(mRow, value); }

private:
    SubSceneDataSource *mSource;
    int mRow;
};

// "Scene" for a sub-scene effect, "Sequence" for a sequence: the effect's own type name.
class SubSceneTypeAdp final : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    explicit SubSceneTypeAdp(COMPtr<ISubScene> effect) : mEffect(std::move(effect)) {}
    ORX::String GetString() override
    {
        ORX::String type;
        if (mEffect)
            mEffect->GetTypeName(&type);
        return type;
    }
    void SetString(const ORX::String &) override {}

private:
    COMPtr<ISubScene> mEffect;
};

} // namespace

SubSceneDataSource::SubSceneDataSource(IContainer *effects, IExecutor *executor)
    : IndexGridDataSource(effects), mExecutor(executor)
{
}

void SubSceneDataSource::SetScene(IUnknown *scene)
{
    mCache.clear();
    mComposite = scene ? QueryAs<ICompositeLightSource>(scene) : COMPtr<ICompositeLightSource>();
}

void SubSceneDataSource::OnContainerChange(int)
{
    mCache.clear();
}

NKGrid::CellData *SubSceneDataSource::GetCellData(int columnId, int row)
{
    if (row < 0)
        return nullptr;
    switch (columnId)
    {
    case kEnabledColumn:
        return mComposite ? new SubSceneEnabledAdp(this, row) : nullptr;
    case kNameColumn:
        return new GetNameAdp(mExecutor, GetContainer(), static_cast<std::uint32_t>(row));
    case kTypeColumn:
        return new SubSceneTypeAdp(ItemAs<ISubScene>(row));
    default:
        return nullptr;
    }
}

SubSceneDataSource::CacheEntry &SubSceneDataSource::entry(int row)
{
    const auto index = static_cast<std::size_t>(row);
    // Grows only as far as the row asked for: with 2 entries, row 4 resizes to 5, and rows 2 to 4
    // start as kUnknown. The reference returned holds only until the next resize or clear.
    if (mCache.size() < index + 1)
        mCache.resize(index + 1, kUnknown);
    return mCache[index];
}

bool SubSceneDataSource::IsEnabled(int row)
{
    if (row < 0)
        return false;
    CacheEntry &state = entry(row);
    if (state == kUnknown)
    {
        const COMPtr<ILightSource> effect = ItemAs<ILightSource>(row);
        WORD attached = 0;
        // Without a composite or an effect nothing is asked, attached stays 0, and the row is
        // cached as not attached.
        if (mComposite && effect)
            mComposite->HasChild(effect.get(), &attached);
        state = attached ? kAttached : kNotAttached;
    }
    return state == kAttached;
}

void SubSceneDataSource::SetEnabled(int row, bool value)
{
    // IsEnabled fills an unknown entry first, so the wanted value is compared with a looked-up
    // state.
    if (row < 0 || value == IsEnabled(row))
        return;
    const COMPtr<ILightSource> effect = ItemAs<ILightSource>(row);
    if (!effect || !mComposite || !mExecutor)
        return;
    COMPtr<IAction> action(value
                               ? static_cast<IAction *>(new AddSubSceneAction(mComposite.get(), effect.get()))
                               : new DetachSubSceneAction(mComposite.get(), effect.get()));
    mExecutor->Execute(action.get());
    // The entry is fetched after Execute, not before: a container change during the action clears
    // the cache and would leave an earlier reference dangling.
    entry(row) = value ? kAttached : kNotAttached;
}
