#pragma once
// Texts that users and files wrote (names, paths, messages, prompts, hints) are shown as they were written.
// Left to decide, Qt reads a text that looks like markup ("Tagged <i>first</i> line", "&amp;") as rich
// text: it shows "first" in italics, "&" for "&amp;" and runs the lines together; and it reads "[*]" in a
// window's title as a mark of its own. So the layer's labels are made plain text where they are made, and
// where Qt gives no such choice (a tool tip, a title) the text is handed over in a form that shows exactly
// it.

#include <QString>

class QWidget;

namespace owl_detail {

// Markup that shows the plain text as it is: every character as written, line breaks, tabs and runs of
// blanks kept.
QString MarkupShowing(const QString &plain);

// Gives the widget the title, in the form that shows it as it is where the widget shows its title (a
// window, an MDI child's caption): Qt takes "[*]" in a title for the place of a modified mark and drops
// it; doubled, it shows once. A control keeps the title as given (some keep their text there).
void SetTitleShowing(QWidget *widget, const QString &title);

// The widget's tool tip (QWidget::toolTip, which stays the plain text) is shown as plain text whenever it
// comes up. Once per widget is enough; asking again changes nothing.
void ShowToolTipAsPlainText(QWidget *widget);

} // namespace owl_detail
