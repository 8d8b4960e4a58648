#pragma once
// The executor of media cues, one for each cue list (the cue list makes it from its class object beside the
// scene fader). The media cue loaded last hands it its file; Go plays that file through the executor's media
// graph into the first media output view, reports the start to the cue list and, when the media has played
// to its end, the end, so the cue list shows the cue running with its progress ("Playing media: <file>
// n%") and then finished. Hold and Resume pause and run the graph, whichever media cue asks.
//
// With no output view open a Go starts and ends its cue at once, playing nothing. A file that does not open
// is written to the boot log and its cue ends at once; one found not to play while playing ends its cue
// then. An output view closed during a playback is let go of at once: the sound plays on and no picture is
// drawn into it. GUI thread only.

#include "kscore/engine/ISceneFader.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "trovix/ITrovixExecutor.h"
#include "trovix/MediaGraph.h"
#include "trovix/MediaOutputList.h"
#include "zaf/client/ClassObjectBase.h"

#include <memory>

struct ICue;

class TrovixExecutor final : public ComObject<ICueExecutor, IProgressProvider, ITrovixExecutor>
{
public:
    // Plays through Qt Multimedia.
    TrovixExecutor();
    explicit TrovixExecutor(std::unique_ptr<MediaPlayer> player);

    // ICueExecutor: the cue list's events, kept without a reference (the cue list outlives its executors);
    // none when the cue list leaves, which stops a playback and lets go of its cue.
    HRESULT SetEvents(IUnknown *events) override;
    // IProgressProvider: "Playing media: ", the file played, a blank, the whole percent played and "%".
    HRESULT GetProgressText(ORX::String *out) override;

    // ITrovixExecutor
    void Attach(const ORX::String &file, ICue *cue) override;
    // Takes the first output view if it holds none; without one reports the cue started and ended at once.
    // Else ends the playback still running, opens the file into the view and runs it, and reports the start.
    HRESULT Start() override;
    HRESULT Hold() override { return mGraph.Pause(); }
    HRESULT Resume() override { return mGraph.Run(); }
    bool IsPaused() override { return mGraph.IsPaused(); }
    std::weak_ptr<ITrovixExecutor *> Link() override { return mLink; }

    const MediaGraph &Graph() const { return mGraph; }
    // The output view of the playback, null between playbacks.
    MediaOutput *OutputView() const { return mView; }
    ICue *CurrentCue() const { return mCue.get(); }

private:
    ~TrovixExecutor() override;
    // After the end of the media (or at once without a view): the cue list hears of the end, and the next
    // start takes the first output view again.
    void onComplete();
    void outputClosed(MediaOutput *output);

    ORX::String mLoadedFile;
    ORX::String mPlayingFile;
    COMPtr<ICue> mCue;
    COMPtr<IUnknown> mRunning;
    ISceneFaderEvents *mEvents = nullptr;
    MediaOutput *mView = nullptr;
    MediaGraph mGraph;
    std::shared_ptr<ITrovixExecutor *> mLink;
    int mWatch = 0;
};

// The executor's class object: category kCueExecutorCategory, so that every new cue list makes one.
class TrovixExecutorClass final : public ZAFClass<TrovixExecutor>
{
public:
    TrovixExecutorClass();
    HRESULT GetCategory(const GUID **category) override;
};
