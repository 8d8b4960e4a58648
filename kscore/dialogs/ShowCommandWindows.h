#pragma once
// The window layer's side of the show's commands: the questions and text prompts the show asks, and the
// dialogs its commands open, installed into the openers a document class hands its shows. A command whose
// dialog is not among these stays greyed (hasShowCommandWindow answers false for it).

#include "platform/Types.h"

struct OperatorWindowOpeners;
class TModule;

// Sets ask, textPrompt, chooseObject, showCommandWindow, hasShowCommandWindow, channelProperties, the
// COM-port chooser and the variables viewer, and notice where none is set. Every box and prompt is titled
// "Kestrane" and stands over the show's window.
void InstallShowCommandWindows(OperatorWindowOpeners &openers, TModule *module = nullptr);
