#pragma once
// How the macro view shows the host's own steps, which no module registers with the message editor: what
// the step does, with its data ("Wait For 0:01:30.00", "Message: Lamp check", "Play Sound: /show/bell.wav").

#include "host/macros/MacroWaitClock.h"
#include "zaf/interfaces/IMessage.h"

// The text of a wait, message-box or play-sound step; empty for any other id, and for a record that is not
// the step's (its type word differs).
ORX::String MacroStepText(ZAFId id, const void *record, const MacroTimeFormat &format);
