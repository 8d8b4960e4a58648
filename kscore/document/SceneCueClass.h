#pragma once
// The class object of scene cues: the record commands and the cue list's views ask it for a new cue of
// a show.

#include "kscore/document/ICue.h"
#include "platform/com/ComObject.h"

class SceneCueClass final : public SharedComObject<ICueClass>
{
public:
    // A new scene cue of the show that the document serves, one reference for the caller; E_FAIL (and
    // null) when none can be made: the document offers no engine, channel map or scene fader, or memory
    // runs out.
    HRESULT CreateCue(IUnknown *document, ICue **out) override;

private:
    ~SceneCueClass() override = default;
};
