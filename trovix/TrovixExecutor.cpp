#include "trovix/TrovixExecutor.h"

#include "kscore/document/CueManager.h"
#include "kscore/document/cues/ICue.h"
#include "trovix/QtMediaPlayer.h"
#include "trovix/TrovixIds.h"

#include <string>

TrovixExecutor::TrovixExecutor() : TrovixExecutor(std::make_unique<QtMediaPlayer>()) {}

TrovixExecutor::TrovixExecutor(std::unique_ptr<MediaPlayer> player)
    : mGraph(std::move(player), [this] { onComplete(); }),
      mLink(std::make_shared<ITrovixExecutor *>(static_cast<ITrovixExecutor *>(this))),
      mWatch(WatchOutputViews([this](MediaOutput *output) { outputClosed(output); }))
{
}

TrovixExecutor::~TrovixExecutor()
{
    UnwatchOutputViews(mWatch);
}

HRESULT TrovixExecutor::SetEvents(IUnknown *events)
{
    // Held without a reference: the face found is let go of at once.
    mEvents = QueryAs<ISceneFaderEvents>(events).get();
    // The cue list leaves (its show closes): a playback stops, and its entry and cue are let go of. The
    // entry holds this executor as its progress, so kept it would keep both for ever, and its end would
    // be told to a cue list that is gone.
    if (!mEvents)
    {
        mGraph.Reset();
        mView = nullptr;
        mRunning.reset();
        mCue.reset();
    }
    return S_OK;
}

HRESULT TrovixExecutor::GetProgressText(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = ORX::String("Playing media: ") + mPlayingFile +
           ORX::String(" " + std::to_string(mGraph.GetPercent()) + "%");
    return S_OK;
}

void TrovixExecutor::Attach(const ORX::String &file, ICue *cue)
{
    mLoadedFile = file;
    mCue = cue;
}

HRESULT TrovixExecutor::Start()
{
    if (!mView)
        mView = GetOutputView(0);
    if (!mView)
    {
        // Nothing to play into: the cue runs and ends at once. A playback that went on after its view was
        // closed ends first, as a new start ends it with a view.
        if (mRunning && mEvents)
            mEvents->OnCueEnded(mRunning.get());
        mRunning.reset();
        mGraph.Reset();
        if (mEvents)
            mEvents->OnCueStarted(mCue.get(), this, mRunning.put());
        onComplete();
        if (mEvents)
            mEvents->OnFadeBegun();
        return S_OK;
    }
    if (mRunning && mEvents)
        mEvents->OnCueEnded(mRunning.get());
    mRunning.reset();
    mPlayingFile = mLoadedFile;
    mGraph.Reset();
    mView->PlaceVideo();
    const bool opened = SUCCEEDED(mGraph.Open(mView, mPlayingFile));
    mGraph.Run();
    if (mEvents)
    {
        mEvents->OnCueStarted(mCue.get(), this, mRunning.put());
        mEvents->OnFadeBegun();
    }
    // A file that does not open never reaches its end: its cue ends now.
    if (!opened)
        onComplete();
    return S_OK;
}

void TrovixExecutor::onComplete()
{
    COMPtr<IUnknown> running = std::move(mRunning);
    if (mEvents)
        mEvents->OnCueEnded(running.get());
    mView = nullptr;
}

void TrovixExecutor::outputClosed(MediaOutput *output)
{
    if (output != mView)
        return;
    mGraph.SetVideoTarget(nullptr);
    mView = nullptr;
}

TrovixExecutorClass::TrovixExecutorClass() : ZAFClass(TrovixExecutorClassId()) {}

HRESULT TrovixExecutorClass::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = &kCueExecutorCategory;
    return S_OK;
}
