#pragma once
// The fonts of the core's panes: fonts of a size in points on the screen, and the two standard fonts
// (normal and bold) that every pane shares. GUI thread.

#include "platform/owl/GdiObjects.h"

namespace OWLUtil {

// The standard fonts' size in points.
constexpr int kStandardFontPoints = 10;

// A font of the size in points on the screen (a character height of points x the screen's dots per inch
// / 72, rounded), bold or normal weight, italic and underlined as asked. An empty face name is the
// desktop's own dialog font. The angle of the text's baseline is not kept: the window layer draws text
// level.
TFont CreatePointFont(int points, int angle, bool bold, bool italic, const ORX::String &faceName,
                      bool underline);

// The desktop's dialog font at 10 points, made on the first call and kept for the life of the process:
// every call answers the same object, which callers never free.
const TFont *GetStandardFont();
// The same in bold.
const TFont *GetStandardBoldFont();

} // namespace OWLUtil
