#pragma once
// The media cue: a cue of the cue list that plays one media file (sound or video) when it runs. Loading it
// attaches it to the media executor among the cue list's executors; Go plays its file there (or resumes a
// paused playback), Hold pauses and Resume runs it. Its state is 1, and 9 while its executor's playback is
// paused. Its property sheet adds the media page, on which its file is chosen.
//
// Its stored form follows the common part of every cue: version 1 and the file name. A copy keeps the
// common part and the file. The cue finds its executor through a link that lets go when the executor
// goes, so a cue kept by an undo history after its cue list has gone plays nothing. GUI thread only.

#include "kscore/document/cues/CueBase.h"
#include "kscore/document/cues/ICuePropertyPages.h"
#include "trovix/ITrovixExecutor.h"

class Trovix final : public ComObjectMore<CueBase, ICuePropertyPages>
{
public:
    static constexpr DWORD kVersion = 1;

    static COMPtr<Trovix> Create(ICueClass *cueClass, IUnknown *document, Origin origin = Origin::New);

    // ICue
    HRESULT GetState(DWORD *flags) override;
    // Attaches the cue to the executors that answer ITrovixExecutor (the last one keeps it).
    HRESULT Load(IContainer *executors) override;
    // Go: resumes a paused playback, else starts the file; nothing without an executor.
    HRESULT Start(bool go, bool cut) override;
    HRESULT Hold() override;
    HRESULT Resume() override;
    // E_FAIL: a playing file is not stopped or stepped back from the cue list.
    HRESULT Stop() override { return E_FAIL; }
    HRESULT GetBackMode() override { return E_FAIL; }
    HRESULT GetTypeName(ORX::String *out) override;
    HRESULT Clone(ICue **out) override;
    DWORD GetWarnings() override { return 0; }

    // IPersistObject: the common part, version 1 and the file name; any version is read.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

    // ICuePropertyPages: the media page.
    HRESULT AddPropertyPages(KSPropertySheet *sheet, IKestraneDocument *document, TModule *module) override;

    const ORX::String &FileName() const { return mFileName; }
    void SetFileName(const ORX::String &file) { mFileName = file; }
    // The executor the cue is attached to, null before the cue is loaded and once the executor has gone.
    ITrovixExecutor *Executor() const;

private:
    using ComObjectMore::ComObjectMore;
    Trovix(const Trovix &other);
    ~Trovix() override = default;

    ORX::String mFileName;
    std::weak_ptr<ITrovixExecutor *> mExecutor;
};
