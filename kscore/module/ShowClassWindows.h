#pragma once
// What the show document class shows in windows, on the window layer: the choice of the default DMX
// interface, the about box, notices in a message box and the desktop's handler for addresses. The fixture
// library dialog is not there yet, so its command stays greyed.

#include "kscore/document/class/KestraneDocumentClass.h"

KestraneDocumentClass::Windows ShowClassWindows();
