#pragma once
// The part every cue type shares: the aggregated cue information (number, name, prompt, notes), the
// follow time the cue list waits before it runs the next cue by itself, the follow action, the submaster
// page that running the cue loads, the start and end macros that the cue list plays around the cue's run,
// the cue's property sheet and the common part of its stored form. A cue type derives from it and supplies
// how the cue plays on its executor, its copy and its own stored fields, which follow the common part.
//
// The show and the class object are kept without a reference: the show owns its cues, and class objects
// live as long as the process. GUI thread only, like the cue list that loads, starts and follows cues.

#include "kscore/document/cues/ICue.h"
#include "kscore/lib/adjust/TimeAdjuster.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IPersistObject.h"
#include "zaf/interfaces/IPropertiesUI.h"

class CueBase : public SharedComObject<ICue, IPersistObject, IPropertiesUI>
{
public:
    static constexpr DWORD kLinkTimeAdjusterId = 0x80118023;
    static constexpr DWORD kLinkTimeMessageId = 0x82000023;
    // The stored form of the common part: version 4 adds the sub page name to version 3.
    static constexpr DWORD kVersion = 4;

    // ICue, the shared part
    // Loads the cue's submaster page into the show's engine; E_FAIL when the document offers no engine.
    HRESULT OnStarted(IUnknown *document) override;
    HRESULT OnEnded(IUnknown *) override { return S_OK; }
    HRESULT GetFollowTimeAdjuster(IAdjuster **out) override;
    HRESULT GetFollowAction(CueFollowAction *action) override;
    HRESULT GetMacros(IUnknown **start, IUnknown **end) override;
    HRESULT GetCueInformation(ICueInformation **out) override;
    HRESULT GetCueClass(ICueClass **out) override;
    // The installed cue property sheet (see CuePropertySheet); E_NOTIMPL while none is installed. Also the
    // IPropertiesUI face, whose site is the show.
    HRESULT ShowProperties(HWND parent, IUnknown *document) override;
    // The page name goes to the engine unchanged, also when empty (the engine finds no page then).
    HRESULT SetSubPage(const ORX::String &name) override;
    HRESULT GetSubPage(ORX::String *out) override;
    LONG GetLinkTime() override { return mLinkTime.Time(); }
    HRESULT SetFollowAction(const CueFollowAction &follow) override;
    HRESULT SetMacros(IMacro *start, IMacro *end) override;

    // IPersistObject: the common part (version 4, below); the cue type reads and writes its own fields
    // after it. GetClassId asks the cue class.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // The follow time in ms, within 0 to 99:59.999; the adjuster lives as long as the cue.
    TimeAdjuster &LinkTimeAdjuster() { return mLinkTime; }
    // The aggregate's face, no reference added.
    ICueInformation *Information() const { return mInfo; }
    // The show the cue belongs to, without a reference; null when it has none.
    IUnknown *Document() const { return mDocument; }

    // How a cue comes to be: new, or to be read at once from a stream, which brings the cue's own start and
    // end macros.
    enum class Origin
    {
        New,
        Stream
    };

protected:
    // The follow time 0, follow {0, 100, false}, no page, two new empty macros (none when the framework
    // cannot make them) and a new cue information inside the cue. A cue to be read makes its empty macros
    // only when its stored form is older than the macros: a new macro takes the first free default name,
    // which costs a look at every living macro, and a cue list read would pay that twice per cue for
    // macros the stream replaces.
    CueBase(ICueClass *cueClass, IUnknown *document, Origin origin = Origin::New);
    // A copy keeps the follow time with its limits, the follow action, the sub page, the number, name,
    // prompt and notes, and copies of the start and end macros, so that a cue copied to the palette or
    // inserted as a copy plays and reads as its original.
    CueBase(const CueBase &other);
    ~CueBase() override;

    // Seconds of a stored time to whole milliseconds, cut toward zero (the time adjusters clamp them).
    static LONG MillisecondsOf(double seconds);

    // The aggregated cue information answers its faces, except the persistence of its own record, which
    // would otherwise stand in for the whole cue's.
    HRESULT QueryMore(REFIID iid, void **out) override;

private:
    void makeInformation();

    TimeAdjuster mLinkTime{Adjuster::StaticLifetime, kLinkTimeAdjusterId, kLinkTimeMessageId};
    CueFollowAction mFollow;
    ORX::String mSubPage;
    COMPtr<IUnknown> mInformation;
    ICueInformation *mInfo = nullptr;
    IUnknown *mDocument = nullptr;
    ICueClass *mClass = nullptr;
    COMPtr<IMacro> mStartMacro;
    COMPtr<IMacro> mEndMacro;
    // Made to be read, and not read yet: the empty macros wait for the stored form's version.
    bool mMacrosAwaitRead = false;
};
