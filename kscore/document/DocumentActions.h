#pragma once
// The small undoable actions of the show document: a copy onto the show's clipboard, a paste into scenes,
// scenes re-recorded into cues, a cue set aside in the cue palette, a fixture's new type and new unit
// numbers. Each keeps what it works on with a reference and takes what it needs to undo itself when it is
// made or done; the show's undo history owns it once it has been executed. GUI thread.

#include "kscore/document/cues/SceneCue.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/IShowClipboard.h"
#include "kscore/model/IEditEngine.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/SceneData.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/ContainerPlace.h"
#include "zaf/interfaces/IContainer.h"

#include <vector>

// "Copy " and the item's name: the item joins the end of the clipboard and is its current item; undo
// takes it out again, so the item copied before is current again.
class CopyToClipboardAction final : public ActionBase
{
public:
    CopyToClipboardAction(IContainer *clipboard, IClipboardItem *item);

protected:
    ~CopyToClipboardAction() override;
    // False when the container made no insert or refused the item.
    bool DoIt() override;
    void UndoIt() override;

private:
    COMPtr<IAction> mInsert;
};

// "Paste": the clipboard's current item, when it pastes into scenes, is applied to every scene of the
// list in order. Each scene's values are kept as they were before the paste, and undo gives them back.
// Nothing is done (and the history keeps nothing) while the clipboard is empty; an item of another kind
// pastes nothing but counts as done.
class PasteFromClipboard final : public ActionBase
{
public:
    // The scenes among the container's objects, in its order; the clipboard is borrowed: the show that
    // answers it outlives its undo history.
    PasteFromClipboard(IKestraneClipboard *clipboard, IContainer *scenes);

    DWORD SceneCount() const { return static_cast<DWORD>(mScenes.size()); }

protected:
    ~PasteFromClipboard() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    IKestraneClipboard *mClipboard;
    std::vector<COMPtr<IScene>> mScenes;
    // Per scene pasted into, its values before the paste; empty when nothing was pasted.
    std::vector<SceneDataPtr> mBefore;
};

// "Re-record": every cue takes its own clone of the source scene, with the effects attached to the scene it
// had; undo gives each its scene of before.
class ReRecordScenes final : public ActionBase
{
public:
    ReRecordScenes(const std::vector<COMPtr<SceneCue>> &cues, IScene *source);

protected:
    ~ReRecordScenes() override;
    // False when the source cannot be cloned.
    bool DoIt() override;
    void UndoIt() override;

private:
    std::vector<COMPtr<SceneCue>> mCues;
    std::vector<COMPtr<IScene>> mOldScenes;
    COMPtr<IScene> mSource;
};

// "Add cue to cue pallete": the cue joins the end of the palette; undo takes out that cue, wherever the
// palette's later edits (a Delete in the palette's window among them) have left it, and nothing when it has
// gone; redo puts it back where it stood when it was undone, and nothing when the undo found it gone.
class AddToCuePallete final : public ActionBase
{
public:
    AddToCuePallete(IContainer *palette, IUnknown *cue);

protected:
    ~AddToCuePallete() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    COMPtr<IContainer> mPalette;
    COMPtr<IUnknown> mCue;
    bool mDoneOnce = false;
    bool mTakenOut = false;
    ContainerPlace mPlace;
};

// "Change fixture type": the fixtures take the new type together; undo gives each the type it had when the
// action was made. On an engine (the show's), the action refuses (false, nothing done) a change that would
// leave a channel holding lights of more than one type (Refusal says why), and lays the channel map out again
// after the change and its undo, so the lights' channels are driven by their type from then on. Without an
// engine it only sets the types.
class ChangeFixture final : public ActionBase
{
public:
    ChangeFixture(IFixture *fixture, IFixtureClass *type);
    ChangeFixture(IEditEngine *engine, const std::vector<COMPtr<IFixture>> &fixtures, IFixtureClass *type);

    // Why the fixtures cannot all take the type, for the user: a channel of one of their compartments also
    // holds a light that is not theirs and of another type. Empty when they can.
    static ORX::String Refusal(IEditEngine *engine, const std::vector<COMPtr<IFixture>> &fixtures,
                               IFixtureClass *type);

protected:
    ~ChangeFixture() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    void relayOut();

    IEditEngine *mEngine = nullptr;
    std::vector<COMPtr<IFixture>> mFixtures;
    std::vector<COMPtr<IFixtureClass>> mOldTypes;
    COMPtr<IFixtureClass> mNewType;
};

// "Renumber units": the k-th fixture takes the k-th number (stored form: one below the unit shown), for
// as many fixtures as there are numbers; undo gives each the number it had when the action was made.
class RenumberUnitsAction final : public ActionBase
{
public:
    RenumberUnitsAction(const std::vector<COMPtr<IFixture>> &fixtures, const std::vector<DWORD> &numbers);

protected:
    ~RenumberUnitsAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    void apply(const std::vector<DWORD> &numbers);

    std::vector<COMPtr<IFixture>> mFixtures;
    std::vector<DWORD> mNumbers;
    std::vector<DWORD> mOldNumbers;
};
