#pragma once
// New values for the scenes of recorded cues, worked out before the action runs (the cue tools: copying a
// cue's attributes into its neighbour, minimising the moves of movers): each scene takes its new block on
// Do and gets back the block it held when the action was made on Undo. GUI thread.

#include "kscore/engine/IScene.h"
#include "kscore/model/SceneData.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"

#include <vector>

class SceneValuesAction final : public ActionBase
{
public:
    explicit SceneValuesAction(const ORX::String &name);

    // The scene's present values are kept for the undo; after is what Do gives it. A scene added twice
    // takes the later block and gets back what it held before the first.
    void Add(IScene *scene, SceneDataPtr after);
    bool IsEmpty() const { return mEntries.empty(); }

protected:
    ~SceneValuesAction() override;
    // False when there is no scene to change.
    bool DoIt() override;
    void UndoIt() override;

private:
    struct Entry
    {
        COMPtr<IScene> scene;
        SceneDataPtr before;
        SceneDataPtr after;
    };
    std::vector<Entry> mEntries;
};
