/*
 * Two mirrored undoable steps that add an effect to a composite light source or remove it. Each
 * asks HasChild first, acts only when the answer differs from its goal, and records success in a
 * flag that the undo reads and clears, so a step that changed nothing undoes nothing.
 */
#include "kscore/document/cues/grid/SubSceneActions.h"

AddSubSceneAction::AddSubSceneAction(ICompositeLightSource *composite, ILightSource *effect)
    : ActionBase(u"Enable Event"), mComposite(composite), mEffect(effect)
{
}

bool AddSubSceneAction::DoIt()
{
    WORD attached = 0;
    if (!mComposite || mComposite->HasChild(mEffect.get(), &attached) != S_OK || attached ||
        FAILED(mComposite->AddChild(mEffect.get(), kLevel)))
        return false;
    mAttached = true;
    return true;
}

void AddSubSceneAction::UndoIt()
{
    if (mComposite && mAttached)
        mComposite->RemoveChild(mEffect.get());
    mAttached = false;
}

DetachSubSceneAction::DetachSubSceneAction(ICompositeLightSource *composite, ILightSource *effect)
    : ActionBase(u"Disable Event"), mComposite(composite), mEffect(effect)
{
}

bool DetachSubSceneAction::DoIt()
{
    WORD attached = 0;
    // The tests run in order: a null composite stops before HasChild, and RemoveChild is reached
    // only for an attached effect.
    if (!mComposite || mComposite->HasChild(mEffect.get(), &attached) != S_OK || !attached ||
        FAILED(mComposite->RemoveChild(mEffect.get())))
        return false;
    mDetached = true;
    return true;
}

void DetachSubSceneAction::UndoIt()
{
    if (mComposite && mDetached)
        mComposite->AddChild(mEffect.get(), AddSubSceneAction::kLevel);
    mDetached = false;
}
