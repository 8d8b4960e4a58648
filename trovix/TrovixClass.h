#pragma once
// The class object of media cues: the cue list's views ask it for a new cue of a show, and a show's stream
// that holds a media cue makes the cue through it. Registered by the extension's entry under the lighting
// core's id family, index 33.

#include "kscore/document/cues/CueClassBase.h"

class TrovixClass final : public CueClassBase
{
public:
    TrovixClass();

    // E_FAIL: a media cue is made for a show.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    // The show named by the stream's document reference, then a media cue on it that reads the rest of its
    // stored form. E_FAIL when the reference names no show of the reading context.
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;
    // A new media cue of the show, with an empty file name.
    HRESULT CreateCue(IUnknown *document, ICue **out) override;

private:
    ~TrovixClass() override = default;
};
