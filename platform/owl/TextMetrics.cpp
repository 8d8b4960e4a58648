/*
 * Measures a QFont with QFontMetrics for both public functions, which differ only in where they
 * get the font.
 */
#include "platform/owl/TextMetrics.h"

#include "platform/owl/TDC.h"
#include "platform/owl/TWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace {
TEXTMETRIC metricsOf(const QFont &font)
{
    const QFontMetrics metrics(font);
    // The values are matched to TEXTMETRIC by position, so their order must stay that of its
    // fields.
    return {metrics.height(), metrics.ascent(), metrics.descent(), metrics.averageCharWidth(),
            metrics.maxWidth()};
}
} // namespace

TEXTMETRIC GetFontTextMetrics(const TFont *font)
{
    return metricsOf(font ? owl_detail::toQFont(*font, nullptr) : QApplication::font());
}

TEXTMETRIC GetWindowTextMetrics(const TWindow &window)
{
    QWidget *widget = window.GetWidget();
    return metricsOf(widget ? widget->font() : QApplication::font());
}
