#pragma once
// Parts of controls drawn in the application's current style (QStyle) on a device context, for windows
// that paint their own headings and buttons.

#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"

class TDC;
class TFont;

enum class THeadingSort
{
    None,
    Ascending,
    Descending,
};

// A column heading: its section face and the text centred, pushed while the mouse holds it, with the
// style's sort indicator (an ascending column's points down, as a list view's does). The text is in the
// font given, else in the painter's.
void DrawThemedHeading(TDC &dc, const TRect &rect, const ORX::String &text, bool pushed,
                       THeadingSort sort = THeadingSort::None, const TFont *font = nullptr);
