// The show's edits of its cue list and the cue tools that work on the scenes of its scene cues, each run
// as one step of the show's undo history. A position is an index of the cue list; an edit refused by the
// show's protection answers 1 and changes nothing, and so does an edit that finds nothing to do.

#include "kscore/document/KestraneDocument.h"

#include "kscore/document/CueEditActions.h"
#include "kscore/document/SceneValuesAction.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <algorithm>
#include <map>

namespace {

// What an edit answers when it found nothing to change.
constexpr HRESULT kNothingDone = S_FALSE;

// The scene of the scene cue at the position, a reference added; null past the end, for a cue of another
// type or a cue without a scene.
COMPtr<IScene> SceneAt(CueManagerRef &cues, LONG position)
{
    COMPtr<IScene> scene;
    COMPtr<ISceneCue> cue = QueryAs<ISceneCue>(cues.GetCue(position));
    if (!cue || FAILED(cue->GetScene(scene.put())))
        scene.reset();
    return scene;
}

SceneDataPtr ValuesOf(IScene *scene)
{
    SceneDataPtr values(SceneData::Create(scene->GetChannelMap()));
    if (values && scene->GetValues(*values) != S_OK)
        values.reset();
    return values;
}

// Whether the channel shows light: any intensity above 0, whatever its width. A channel without an
// intensity always does.
bool IsLit(const AttributeValues &view, const ChannelsDefnStruct &entry, DWORD channel)
{
    if (entry.intensityOffset == kNoIndex)
        return true;
    return view.GetAttributeRef(channel, kAttributeIntensity).GetNormalised() > 0;
}

} // namespace

HRESULT KestraneDocument::InsertNewCue(LONG position, DWORD cueClassId)
{
    return mProtection.Guard(ProtectedEdit::InsertNewCue, [&]() -> HRESULT {
        CueManager *manager = mCueManager->Impl();
        COMPtr<ICueClass> cueClass;
        if (IObjectFactory *factory = GetObjectFactory())
            factory->GetClassObject(cueClassId, ICueClass::iid, cueClass.putVoid());
        if (!manager || !cueClass)
            return E_INVALIDARG;
        COMPtr<InsertCueAction> insert = InsertCueAction::NewCueAt(static_cast<IKestraneDocument *>(this),
                                                                   *manager, position, cueClass.get());
        if (!insert || !insert->Cue())
            return kNothingDone;
        ExecuteAction(insert.get());
        return S_OK;
    });
}

HRESULT KestraneDocument::InsertCue(LONG position, ICue *cue)
{
    return mProtection.Guard(ProtectedEdit::InsertCue, [&]() -> HRESULT {
        CueManager *manager = mCueManager->Impl();
        const LONG count = mCueManager->GetCueCount();
        if (!cue)
            return E_POINTER;
        if (!manager || position < -1 || position > count)
            return E_INVALIDARG;
        ExecuteAction(InsertCueAction::CueAt(*manager, position, cue).get());
        return S_OK;
    });
}

HRESULT KestraneDocument::DeleteCues(const std::vector<LONG> &positions)
{
    return mProtection.Guard(ProtectedEdit::DeleteCues, [&]() -> HRESULT {
        // The action takes each cue once, in ascending order; positions outside the list name no cue.
        const LONG count = mCueManager->GetCueCount();
        std::vector<DWORD> indices;
        for (LONG position : positions)
            if (position >= 0 && position < count)
                indices.push_back(static_cast<DWORD>(position));
        std::sort(indices.begin(), indices.end());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        if (indices.empty())
            return kNothingDone;
        ExecuteAction(mCueManager->MakeDeleteCuesAction(std::move(indices)).get());
        return S_OK;
    });
}

HRESULT KestraneDocument::MoveCue(LONG from, LONG to)
{
    return mProtection.Guard(ProtectedEdit::MoveCue, [&]() -> HRESULT {
        const LONG count = mCueManager->GetCueCount();
        if (from < 0 || from >= count || to < 0 || to >= count)
            return E_INVALIDARG;
        if (from == to)
            return kNothingDone;
        ExecuteAction(mCueManager->MakeMoveCueAction(from, to - from).get());
        return S_OK;
    });
}

HRESULT KestraneDocument::CopyCueAttributes(LONG source, LONG target)
{
    return mProtection.Guard(ProtectedEdit::CopyCueAttributes, [&]() -> HRESULT {
        COMPtr<IScene> from = SceneAt(*mCueManager, source);
        COMPtr<IScene> to = SceneAt(*mCueManager, target);
        if (!from || !to || from.get() == to.get())
            return kNothingDone;
        SceneDataPtr fromValues = ValuesOf(from.get());
        SceneDataPtr copy = ValuesOf(to.get());
        if (!fromValues || !copy)
            return kNothingDone;
        // Every value of an allocated channel but the first of its run takes the source's: a mover lit
        // in the source and dark in the target keeps dark but takes the source's colour and position.
        IChannelMap *map = to->GetChannelMap();
        AttributeValues view(nullptr, copy.get());
        const DWORD channels = map ? map->GetChannelCount() : 0;
        for (DWORD channel = 0; channel < channels; ++channel)
            if (map->IsChannelAllocated(channel))
                view.CopyChannelBlockExceptFirst(channel, fromValues->Values());
        COMPtr<SceneValuesAction> action(new SceneValuesAction("Copy Cue Attributes"));
        action->Add(to.get(), std::move(copy));
        ExecuteAction(action.get());
        return S_OK;
    });
}

HRESULT KestraneDocument::MinimiseMoves(const std::vector<LONG> &positions)
{
    return mProtection.Guard(ProtectedEdit::MinimiseMoves, [&]() -> HRESULT {
        IChannelMap *map = GetChannelMap();
        if (!map)
            return S_OK;
        const ChannelsDefnStruct *entries = map->GetChannelEntries();
        // The blocks being worked on, per scene: a cue listed twice works on what the first pass left.
        std::vector<std::pair<COMPtr<IScene>, SceneDataPtr>> worked;
        // Per mover, the pan and tilt at which a later cue of the list lights it.
        std::map<DWORD, std::pair<DWORD, DWORD>> nextUse;
        for (auto position = positions.rbegin(); position != positions.rend(); ++position)
        {
            COMPtr<IScene> scene = SceneAt(*mCueManager, *position);
            if (!scene)
                continue;
            auto found = std::find_if(worked.begin(), worked.end(),
                                      [&](const auto &item) { return item.first.get() == scene.get(); });
            if (found == worked.end())
            {
                SceneDataPtr values = ValuesOf(scene.get());
                if (!values)
                    continue;
                worked.emplace_back(scene, std::move(values));
                found = worked.end() - 1;
            }
            AttributeValues view(nullptr, found->second.get());
            for (DWORD mover : view.MoverChannels())
            {
                if (!entries || IsLit(view, entries[mover], mover))
                    nextUse[mover] = view.GetPanTilt(mover);
                else if (auto use = nextUse.find(mover); use != nextUse.end())
                    view.SetPanTilt(mover, use->second);
                else
                    view.HomePanTilt(mover);
            }
        }
        COMPtr<SceneValuesAction> action(new SceneValuesAction("Minimise Moves"));
        for (auto &[scene, values] : worked)
            action->Add(scene.get(), std::move(values));
        if (!action->IsEmpty())
            ExecuteAction(action.get());
        return S_OK;
    });
}
