#pragma once
// The message box of the window layer: Qt's, with two differences. Its text is shown as it was written
// (plain text: a name or message that looks like markup is not read as markup, its line breaks are kept),
// and the box never grows past the screen it stands on: a text too tall or too wide for the screen
// scrolls inside the box, whose buttons stay on the screen.

#include <QMessageBox>
#include <QSize>

namespace owl_detail {
class MessageBoxWidget final : public QMessageBox
{
public:
    MessageBoxWidget(Icon icon, const QString &caption, const QString &text, QWidget *parent);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The room the box may take on its screen: the screen's available area less the frame the window
    // system puts round the box.
    QSize Room() const;
    // Moves the text into a scrolling area and keeps the box to the room, when Qt made the box larger;
    // answers whether it did.
    bool FitToScreen();

    QSize mFitted; // the box's size on the screen once fitted; invalid while Qt's own size fits
};
} // namespace owl_detail
