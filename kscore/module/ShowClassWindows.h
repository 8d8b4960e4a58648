#pragma once
// What the show document class shows in windows, on the window layer: the choice of the default DMX
// interface, the about box, notices in a message box and the desktop's handler for addresses; and what its
// shows open through it (the fixture library and palette dialogs among them).

#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/engine/OperatorWindows.h"

KestraneDocumentClass::Windows ShowClassWindows();
// The openers the class hands its shows: the show commands' questions, prompts and dialogs, and notices.
OperatorWindowOpeners ShowWindowOpeners();
