/*
 * Ties the command-line interpreter to the show. Lines enter through ExecuteCommand or
 * PostCommand, and the actions they make come back through a callback into ExecuteAction, which
 * hands them to the executor or, without one, runs them directly.
 */
#include "kscore/engine/EngineCommands.h"

namespace {

// The callback keeps a reference to commands, so it must not be called once that object is gone.
TextCommandServices ServicesOf(IChannelMap *map, Mimic &mimic, IContainer *history, EngineCommands &commands)
{
    TextCommandServices services;
    services.map = map;
    services.execute = [&commands](IAction *action) { return commands.ExecuteAction(action); };
    services.history = history;
    services.makeLevelsAction = MimicLevelsActions(mimic);
    return services;
}

} // namespace

EngineCommands::EngineCommands(IChannelMap *map, Mimic &mimic, IContainer *history)
    : mHistory(history), mText(ServicesOf(map, mimic, history, *this))
{
}

HRESULT EngineCommands::ExecuteAction(IAction *action)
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

HRESULT EngineCommands::ExecuteCommand(IAutoORXString *line, BYTE record)
{
    if (!line)
        return E_POINTER;
    return mText.ExecuteCommand(*line, record != 0);
}

HRESULT EngineCommands::PostCommand(IAutoORXString *line, BYTE record)
{
    if (!line)
        return E_POINTER;
    return mText.PostCommand(*line, record != 0) ? S_OK : E_FAIL;
}

void EngineCommands::Close()
{
    // Posting closes first, so no waiting line runs after the cue list and the executor are let
    // go.
    mText.ClosePosting();
    mText.SetCueCommands(nullptr);
    mExecutor.reset();
}
