#pragma once
// Attaching an effect to a scene as one of its sub-scenes, and detaching it, as undoable steps. Each holds
// the scene's list of sub-scenes and the effect.

#include "kscore/engine/ILightSource.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"

class AddSubSceneAction final : public ActionBase
{
public:
    // An attached effect runs at full level.
    static constexpr BYTE kLevel = 255;

    AddSubSceneAction(ICompositeLightSource *composite, ILightSource *effect);

private:
    // An effect that is attached already stays as it is, and nothing is done: no undo step, and no undo
    // that would take away an effect the scene held before.
    bool DoIt() override;
    // Detaches the effect only when this action attached it.
    void UndoIt() override;

    COMPtr<ICompositeLightSource> mComposite;
    COMPtr<ILightSource> mEffect;
    bool mAttached = false;
};

class DetachSubSceneAction final : public ActionBase
{
public:
    DetachSubSceneAction(ICompositeLightSource *composite, ILightSource *effect);

private:
    // An effect that is not attached is left as it is, and nothing is done.
    bool DoIt() override;
    // Attached again at full level, when this action detached it.
    void UndoIt() override;

    COMPtr<ICompositeLightSource> mComposite;
    COMPtr<ILightSource> mEffect;
    bool mDetached = false;
};
