// The engine's command line, its executor and the cue list its cue words drive.

#include "kscore/engine/LightingEngine.h"

#include <memory>

// The execute callback captures this, so the commands must not run a line after the engine is
// gone.
void LightingEngine::createCommands()
{
    TextCommandServices services;
    services.map = mChannelMap.get();
    services.execute = [this](IAction *action) { return ExecuteAction(action); };
    services.history = mContainers[kCommandHistory].get();
    services.makeLevelsAction = MimicLevelsActions(*mMimic);
    mCommands = std::make_unique<TextCommands>(std::move(services));
}

// mCommands itself stays, so later calls still find an object. Once the executor is dropped,
// ExecuteAction runs actions directly.
void LightingEngine::releaseCommands()
{
    mCommands->ClosePosting();
    mCommands->SetCueCommands(nullptr);
    mExecutor.reset();
}

void LightingEngine::SetExecutor(IExecutor *executor)
{
    mExecutor = COMPtr<IExecutor>(executor);
}

void LightingEngine::SetCueCommands(ICueCommands *cues)
{
    mCommands->SetCueCommands(cues);
}

// A null action is answered with S_FALSE, which lets callers pass on a creator's empty result
// unchecked. Without an executor, a reference is held across Execute so that the action cannot
// vanish while it runs.
HRESULT LightingEngine::ExecuteAction(IAction *action)
{
    if (!action)
        return S_FALSE;
    if (mExecutor)
        return mExecutor->Execute(action);
    // Nobody keeps an undo history yet: the action runs once and is forgotten.
    const COMPtr<IAction> held(action);
    SHORT flags = 0;
    return action->Execute(&flags);
}

HRESULT LightingEngine::ExecuteCommand(IAutoORXString *line, BYTE record)
{
    if (!line)
        return E_POINTER;
    return mCommands->ExecuteCommand(*line, record != 0);
}

// The answer tells only whether the line was posted, not how the command turned out.
HRESULT LightingEngine::PostCommand(IAutoORXString *line, BYTE record)
{
    if (!line)
        return E_POINTER;
    return mCommands->PostCommand(*line, record != 0) ? S_OK : E_FAIL;
}
