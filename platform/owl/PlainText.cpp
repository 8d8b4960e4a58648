#include "platform/owl/PlainText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QObject>
#include <QRect>
#include <QToolTip>
#include <QWidget>

namespace {
// Shows the tool tip of the widget it watches itself, as plain text, in place of Qt's own showing, which
// would read the text as rich text when it looks like markup. A child of the widget: it goes with it.
class PlainToolTipFilter final : public QObject
{
public:
    static constexpr const char *kName = "owlPlainToolTip";

    explicit PlainToolTipFilter(QWidget *widget) : QObject(widget) { setObjectName(kName); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // A widget without a tip of its own goes on as Qt does: the tip of a window below it, or none.
        if (!widget || widget->toolTip().isEmpty())
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           owl_detail::MarkupShowing(widget->toolTip()), widget, QRect(),
                           widget->toolTipDuration());
        return true;
    }
};
} // namespace

QString owl_detail::MarkupShowing(const QString &plain)
{
    // "pre" keeps blanks and tabs and breaks lines only where the text does; each line break is a <br>, as a
    // bare one at the end of the text would be dropped.
    QString escaped = plain.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QLatin1String("<p style=\"white-space:pre\">") + escaped + QLatin1String("</p>");
}

void owl_detail::SetTitleShowing(QWidget *widget, const QString &title)
{
    if (!widget)
        return;
    if (!widget->isWindow() && !widget->inherits("QMdiSubWindow"))
    {
        widget->setWindowTitle(title);
        return;
    }
    QString shown = title;
    shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    widget->setWindowTitle(shown);
}

void owl_detail::ShowToolTipAsPlainText(QWidget *widget)
{
    if (!widget ||
        widget->findChild<PlainToolTipFilter *>(PlainToolTipFilter::kName, Qt::FindDirectChildrenOnly))
        return;
    widget->installEventFilter(new PlainToolTipFilter(widget));
}
