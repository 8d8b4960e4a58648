#pragma once
// Playing a message list with the host's macro player from a module: the process-wide player (class
// object 0x80000015), and the hand-over that plays a list inside a running playback or as a new one.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IMacroPlayer.h"

// A macro block that plays once: asked whether to start (flag bit 0 set), it says yes; asked after a pass
// whether to play again, it says no.
class PlayOnce final : public ComObject<IMacroBlockTerminationCondition>
{
public:
    HRESULT ShouldPlay(DWORD flags, SHORT *play) override;
};

// The host's process-wide macro player, borrowed: fetched from the object factory on first use and kept
// (the factory keeps it alive) until ForgetFrameworkServices; null while the host has registered none,
// and asked for again on the next call.
IMacroPlayer *GetHostMacroPlayer();

// How PlayMessages handed a list to a player.
enum class MacroHandOver
{
    None,     // no player or no list: nothing plays
    Block,    // inside the running playback, once, before its next step
    Playback, // as a new playback (queued behind none, since nothing played)
};

// While the player plays, the list plays once inside that playback (PlayBlock with a PlayOnce);
// otherwise it starts a new playback (Play with flags 0).
MacroHandOver PlayMessages(IMacroPlayer *player, IMessageContainer *messages);
