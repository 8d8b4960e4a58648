#pragma once
// The part every cue type shares: the aggregated cue information (number, name, prompt, notes), the
// follow time the cue list waits before it runs the next cue by itself, the follow action, the submaster
// page that running the cue loads, and the start and end macros that the cue list plays around the cue's
// run. A cue type derives from it and supplies how the cue plays on its executor.
//
// GUI thread only, like the cue list that loads, starts and follows cues.

#include "kscore/document/ICue.h"
#include "kscore/lib/adjust/TimeAdjuster.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IMacro.h"

class CueBase : public SharedComObject<ICue>
{
public:
    static constexpr DWORD kLinkTimeAdjusterId = 0x80118023;
    static constexpr DWORD kLinkTimeMessageId = 0x82000023;

    // ICue, the shared part
    // Loads the cue's submaster page into the show's engine; E_FAIL when the document offers no engine.
    HRESULT OnStarted(IUnknown *document) override;
    HRESULT OnEnded(IUnknown *) override { return S_OK; }
    HRESULT GetFollowTimeAdjuster(IAdjuster **out) override;
    HRESULT GetFollowAction(CueFollowAction *action) override;
    HRESULT GetMacros(IUnknown **start, IUnknown **end) override;
    HRESULT GetCueInformation(ICueInformation **out) override;

    // The follow time in ms, within 0 to 99:59.999; the adjuster lives as long as the cue.
    TimeAdjuster &LinkTimeAdjuster() { return mLinkTime; }
    LONG GetLinkTime() const { return mLinkTime.Time(); }
    // Stored as it stands: no notification, no undo.
    void SetFollowAction(const CueFollowAction &follow) { mFollow = follow; }
    // The page name goes to the engine unchanged, also when empty (the engine finds no page then).
    void SetSubPage(const ORX::String &name) { mSubPage = name; }
    const ORX::String &GetSubPage() const { return mSubPage; }
    // A null macro or one without messages clears its action; any other is kept with a reference.
    void SetMacros(IMacro *start, IMacro *end);
    // The aggregate's face, no reference added.
    ICueInformation *Information() const { return mInfo; }

protected:
    // The follow time 0, follow {0, 100, false}, no page, two new empty macros (none when the framework
    // cannot make them) and a new cue information inside the cue.
    CueBase();
    ~CueBase() override;

    // The aggregated cue information answers its faces, except the persistence of its own record, which
    // would otherwise stand in for the whole cue's.
    HRESULT QueryMore(REFIID iid, void **out) override;

private:
    TimeAdjuster mLinkTime{Adjuster::StaticLifetime, kLinkTimeAdjusterId, kLinkTimeMessageId};
    CueFollowAction mFollow;
    ORX::String mSubPage;
    COMPtr<IUnknown> mInformation;
    ICueInformation *mInfo = nullptr;
    COMPtr<IMacro> mStartMacro;
    COMPtr<IMacro> mEndMacro;
};
