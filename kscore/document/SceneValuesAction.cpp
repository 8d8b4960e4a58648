/*
 * Add pairs a scene with the block it holds now and its new one; DoIt writes the new blocks in
 * order and UndoIt the old ones.
 */
#include "kscore/document/SceneValuesAction.h"

SceneValuesAction::SceneValuesAction(const ORX::String &name) : ActionBase(name)
{
    SetDiagnosticName("SceneValuesAction");
}

SceneValuesAction::~SceneValuesAction() = default;

void SceneValuesAction::Add(IScene *scene, SceneDataPtr after)
{
    if (!scene || !after)
        return;
    for (Entry &entry : mEntries)
        if (entry.scene.get() == scene)
        {
            entry.after = std::move(after);
            return;
        }
    // The old block is laid out on the scene's own channel map; a scene whose values cannot be
    // read is left out, since undo could not restore it.
    SceneDataPtr before(SceneData::Create(scene->GetChannelMap()));
    if (!before || scene->GetValues(*before) != S_OK)
        return;
    mEntries.push_back({COMPtr<IScene>(scene), std::move(before), std::move(after)});
}

bool SceneValuesAction::DoIt()
{
    for (const Entry &entry : mEntries)
        entry.scene->SetValues(*entry.after);
    return !mEntries.empty();
}

void SceneValuesAction::UndoIt()
{
    for (auto entry = mEntries.rbegin(); entry != mEntries.rend(); ++entry)
        entry->scene->SetValues(*entry->before);
}
