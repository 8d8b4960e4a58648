#include "platform/owl/MessageBoxWidget.h"

#include "platform/owl/PlainText.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace {
// The name of the scrolling area the text is moved into when it does not fit.
constexpr const char *kTextScrollName = "owlMessageBoxScroll";

// The frame the window system puts round the window, by its sides; none while it has not framed it.
QMargins frameOf(const QWidget &window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}
} // namespace

namespace owl_detail {

MessageBoxWidget::MessageBoxWidget(Icon icon, const QString &caption, const QString &text, QWidget *parent)
    : QMessageBox(icon, QString(), QString(), NoButton, parent)
{
    SetTitleShowing(this, caption);
    setTextFormat(Qt::PlainText);
    setText(text);
}

bool MessageBoxWidget::event(QEvent *event)
{
    const bool result = QMessageBox::event(event);
    // Qt sizes the box to its text again whenever its layout asks; a fitted box keeps to the screen.
    if (event->type() == QEvent::LayoutRequest && mFitted.isValid() && size() != mFitted)
        setFixedSize(mFitted);
    return result;
}

void MessageBoxWidget::showEvent(QShowEvent *event)
{
    // Qt sizes the box to its text here, and places it over its owner.
    QMessageBox::showEvent(event);
    if (FitToScreen() && !event->spontaneous() && !testAttribute(Qt::WA_Moved))
    {
        // Placed again for its fitted size, as QDialog places it; a place the program chose stays.
        adjustPosition(parentWidget());
        setAttribute(Qt::WA_Moved, false);
    }
}

QSize MessageBoxWidget::Room() const
{
    const QScreen *shownOn = screen();
    if (!shownOn)
        return {};
    // Before the box is framed, the owner's frame tells what the window system will put round it.
    QMargins frame = frameOf(*this);
    if (frame.isNull() && parentWidget() && parentWidget()->window()->isVisible())
        frame = frameOf(*parentWidget()->window());
    return shownOn->availableGeometry().size().shrunkBy(frame);
}

bool MessageBoxWidget::FitToScreen()
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QSize room = Room();
    const QSize box = size();
    if (mFitted.isValid() || !grid || !label || room.isEmpty() ||
        (box.width() <= room.width() && box.height() <= room.height()))
        return false;
    const int index = grid->indexOf(label);
    if (index < 0)
        return false;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    delete grid->takeAt(index);
    // The text keeps its label (what the box shows and copies), now inside a scrolling area that takes
    // the label's place and whatever room the icon and buttons leave.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(kTextScrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(label);
    grid->addWidget(scroll, row, column, rowSpan, columnSpan);
    // Room for the scroll bar the cut side brings along the other side, as long as the screen has it.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const bool tall = box.height() > room.height();
    const bool wide = box.width() > room.width();
    mFitted = QSize(std::min(box.width() + (tall ? bar : 0), room.width()),
                    std::min(box.height() + (wide ? bar : 0), room.height()));
    setFixedSize(mFitted);
    scroll->show();
    // Laid out at once for the fitted size; the request the move left would have Qt size the box to its
    // text again.
    grid->activate();
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    return true;
}

} // namespace owl_detail
