/*
 * Drives one media player through opening, running, pausing and stopping, and keeps the state
 * beside it. Run, Pause and Stop answer S_OK without touching the player while no file is open.
 * The player's end and failure events both lead to the same finish, which tells the owner last.
 */
#include "trovix/MediaGraph.h"

#include "zaf/client/Diagnostics.h"

#include <utility>

MediaGraph::MediaGraph(std::unique_ptr<MediaPlayer> player, std::function<void()> complete)
    : mPlayer(std::move(player)), mComplete(std::move(complete))
{
    mPlayer->SetEvents(
        {[this] { onMediaComplete(); }, [this](const std::string &reason) { onFailure(reason); }});
}

MediaGraph::~MediaGraph()
{
    // The handlers hold a bare pointer to this object, so they are removed before Close can raise
    // an event.
    mPlayer->SetEvents({});
    mPlayer->Close();
}

void MediaGraph::Reset()
{
    mPlayer->Close();
    mOpen = false;
}

HRESULT MediaGraph::Open(MediaVideoTarget *video, const ORX::String &path)
{
    std::string reason;
    mPath = path;
    mOpen = mPlayer->Open(path, video, &reason);
    if (mOpen)
        return S_OK;
    WriteDiagnosticLine("Media: cannot open \"", path.narrow(), "\": ", reason);
    return E_FAIL;
}

void MediaGraph::SetVideoTarget(MediaVideoTarget *video)
{
    mPlayer->SetVideoTarget(video);
}

HRESULT MediaGraph::Run()
{
    if (!mOpen)
        return S_OK;
    mPlayer->Play();
    mState = kRunning;
    return S_OK;
}

HRESULT MediaGraph::Pause()
{
    if (!mOpen || mState != kRunning)
        return S_OK;
    mPlayer->Pause();
    mState = kPaused;
    return S_OK;
}

HRESULT MediaGraph::Stop()
{
    if (!mOpen || mState == kStopped)
        return S_OK;
    mPlayer->Stop();
    mState = kStopped;
    return S_OK;
}

int MediaGraph::GetPercent() const
{
    if (!mOpen)
        return 0;
    const std::int64_t duration = mPlayer->DurationMicros();
    if (duration <= 0)
        return 0;
    // Multiplying first keeps the fraction that whole-number division would lose: 1,500,000 of
    // 4,000,000 microseconds gives 37.
    return static_cast<int>(mPlayer->PositionMicros() * 100 / duration);
}

void MediaGraph::onMediaComplete()
{
    // The owner is called last, when the state is already stopped and the media rewound.
    Stop();
    mPlayer->Rewind();
    if (mComplete)
        mComplete();
}

void MediaGraph::onFailure(const std::string &reason)
{
    WriteDiagnosticLine("Media: \"", mPath.narrow(), "\" does not play: ", reason);
    onMediaComplete();
}
