/*
 * Finds the process-wide macro player, caching it after the first successful fetch, and hands
 * message lists to whatever player the caller passes, choosing between a one-pass block and a new
 * playback by asking IsPlaying.
 */
#include "zaf/client/MacroPlaying.h"

#include "zaf/client/FrameworkCache.h"
#include "zaf/client/FrameworkServices.h"

namespace {
constexpr DWORD kAskStart = 1;

FrameworkCache<IMacroPlayer> sHostMacroPlayer;
} // namespace

HRESULT PlayOnce::ShouldPlay(DWORD flags, SHORT *play)
{
    if (!play)
        return E_POINTER;
    *play = static_cast<SHORT>(flags & kAskStart);
    return S_OK;
}

IMacroPlayer *GetHostMacroPlayer()
{
    if (IMacroPlayer *cached = sHostMacroPlayer.Load())
        return cached;
    COMPtr<IMacroPlayer> player;
    if (FAILED(GetZAFClassObject(ZafClass::MacroPlayer, IMacroPlayer::iid, player.putVoid())) || !player)
        return nullptr;
    sHostMacroPlayer.Store(player.get());
    return player.get();
}

MacroHandOver PlayMessages(IMacroPlayer *player, IMessageContainer *messages)
{
    if (!player || !messages)
        return MacroHandOver::None;
    SHORT playing = 0;
    // A player that fails to answer counts as idle, so the list goes to Play.
    if (FAILED(player->IsPlaying(&playing)))
        playing = 0;
    if (playing)
    {
        // The local reference keeps the condition alive through the PlayBlock call.
        COMPtr<IMacroBlockTerminationCondition> once(new PlayOnce);
        return SUCCEEDED(player->PlayBlock(messages, once.get())) ? MacroHandOver::Block
                                                                  : MacroHandOver::None;
    }
    return SUCCEEDED(player->Play(messages, 0)) ? MacroHandOver::Playback : MacroHandOver::None;
}
