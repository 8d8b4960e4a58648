#pragma once
// The class object of scene cues: the record commands and the cue list's views ask it for a new cue of
// a show, and a show's stream that holds a scene cue makes the cue through it. One exists per process,
// registered with the framework's object factory under the show's id family, index 6.

#include "kscore/document/cues/CueClassBase.h"

class SceneCueClass final : public CueClassBase
{
public:
    static constexpr WORD kClassIndex = 6;
    static constexpr int kBitmapId = 110;

    SceneCueClass();

    // (the show's id family << 16) | 6, worked out on each request.
    static ClassId SceneCueClassId();

    // E_FAIL: a scene cue is never made without a show.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    // The show named by the stream's document reference, then a scene cue on it that reads the rest of
    // its stored form. E_FAIL (and nothing made) when the reference names no show of the reading context:
    // a scene cue needs the show's channel map and scene fader.
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;
    // A new scene cue of the show that the document serves, one reference for the caller; E_FAIL (and
    // null) when none can be made: the document offers no engine, channel map or scene fader, or memory
    // runs out.
    HRESULT CreateCue(IUnknown *document, ICue **out) override;

private:
    ~SceneCueClass() override = default;
};
