#pragma once
// The fixture library changed through a window of the show (a field of a type, a type made, edited or
// removed): the library's file is written now, when the library differs from it, so the change is there at
// the next start. GUI thread.

struct IKestraneDocument;

void KeepFixtureLibrary(IKestraneDocument *show);
