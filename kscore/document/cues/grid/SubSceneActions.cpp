#include "kscore/document/cues/grid/SubSceneActions.h"

AddSubSceneAction::AddSubSceneAction(ICompositeLightSource *composite, ILightSource *effect)
    : ActionBase(u"Enable Event"), mComposite(composite), mEffect(effect)
{
}

bool AddSubSceneAction::DoIt()
{
    WORD attached = 0;
    if (mComposite && mComposite->HasChild(mEffect.get(), &attached) == S_OK && !attached)
        mComposite->AddChild(mEffect.get(), kLevel);
    return true;
}

void AddSubSceneAction::UndoIt()
{
    if (mComposite)
        mComposite->RemoveChild(mEffect.get());
}

DetachSubSceneAction::DetachSubSceneAction(ICompositeLightSource *composite, ILightSource *effect)
    : ActionBase(u"Disable Event"), mComposite(composite), mEffect(effect)
{
}

bool DetachSubSceneAction::DoIt()
{
    if (mComposite)
        mComposite->RemoveChild(mEffect.get());
    return true;
}

void DetachSubSceneAction::UndoIt()
{
    if (mComposite)
        mComposite->AddChild(mEffect.get(), AddSubSceneAction::kLevel);
}
