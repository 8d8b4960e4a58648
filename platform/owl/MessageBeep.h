#pragma once
// The system's short warning sound (MessageBeep): a refused edit is told by ear. The sounds asked for
// are counted, so a program's refusals can be checked without a loudspeaker. GUI thread.

#include "platform/Types.h"

// The type (MB_OK, MB_ICONEXCLAMATION, ...) picks the sound where a system has several; here every type
// rings the one bell. Answers true.
bool MessageBeep(UINT type);
// The beeps asked for since the program started.
unsigned MessageBeepCount();
