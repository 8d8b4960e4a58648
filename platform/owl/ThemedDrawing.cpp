/*
 * Fills a Qt header option from the caller's values and has the application's style paint it,
 * saving the painter's state before and restoring it after.
 */
#include "platform/owl/ThemedDrawing.h"

#include "platform/owl/GdiObjects.h"
#include "platform/owl/TDC.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

void DrawThemedHeading(TDC &dc, const TRect &rect, const ORX::String &text, bool pushed, THeadingSort sort,
                       const TFont *font)
{
    QPainter &painter = dc.GetPainter();
    painter.save();
    if (font)
        painter.setFont(owl_detail::toQFont(*font, painter.device()));
    QStyleOptionHeader option;
    option.rect = QRect(rect.left, rect.top, rect.Width(), rect.Height());
    option.text = QString::fromStdU16String(text.u16());
    option.textAlignment = Qt::AlignCenter;
    option.orientation = Qt::Horizontal;
    option.position = QStyleOptionHeader::Middle;
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal | QStyle::State_Raised;
    // Raised is taken out before Sunken goes in, so the style never gets both states at once.
    if (pushed)
        option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    option.sortIndicator = sort == THeadingSort::Ascending    ? QStyleOptionHeader::SortDown
                           : sort == THeadingSort::Descending ? QStyleOptionHeader::SortUp
                                                              : QStyleOptionHeader::None;
    option.palette = QApplication::palette();
    // Read after the font is set above, so the style measures the text in the font it is drawn
    // with.
    option.fontMetrics = painter.fontMetrics();
    QApplication::style()->drawControl(QStyle::CE_Header, &option, &painter, nullptr);
    painter.restore();
}
