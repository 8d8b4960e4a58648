#pragma once
// The file choosers of the fixture-type editor: a picture of the images folder, an existing symbol file,
// and the name of a new symbol file. Each answers true with the chosen path on OK, false on Cancel.

#include "platform/OrxString.h"

class TWindow;

bool ChooseImageFile(TWindow *parent, const ORX::String &startFolder, ORX::String &path);
bool ChooseSymbolFile(TWindow *parent, const ORX::String &startFolder, ORX::String &path);
bool ChooseNewSymbolFile(TWindow *parent, const ORX::String &startFolder, ORX::String &path);

// The last part of a path (after the last '/' or '\\'); the whole text when it has no separator.
ORX::String FileNameOf(const ORX::String &path);
// The folder part of a path with its trailing separator; empty when the path has none.
ORX::String FolderOf(const ORX::String &path);
