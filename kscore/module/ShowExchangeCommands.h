#pragma once
// The show's import and export commands on the window layer: each asks for its file with the file
// dialog, runs the exchange and tells the user when it failed.

#include "platform/Types.h"

struct IKestraneDocument;

// File, Import, Symbols...: the DXF files chosen (several at once) become symbol files in the symbols
// folder; the drawings that did not are named to the user.
void ImportSymbolFiles(HWND parent);
// What the exchanges give the core when it starts: the symbol cache reads and writes symbol files.
void InstallShowExchanges();
// Whether the command number is one of the exchanges offered here.
bool IsShowExchangeCommand(WORD command);
// Runs the exchange of the command for the show, over the parent; E_NOTIMPL for another command. S_OK
// also after Cancel.
HRESULT RunShowExchangeCommand(HWND parent, IKestraneDocument *show, WORD command);
