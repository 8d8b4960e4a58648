#pragma once
// The application's style wrapped so that a test sees which control parts were drawn where: installed for
// the life of the object, the previous style put back afterwards.

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include <string>
#include <vector>

namespace owltest {

struct DrawnPart
{
    QStyle::ControlElement element;
    QRect rect;
    std::string text;
    QStyle::State state;
    QStyleOptionHeader::SortIndicator sort = QStyleOptionHeader::None;
};

class RecordingStyle : public QProxyStyle
{
public:
    explicit RecordingStyle(std::vector<DrawnPart> &parts)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), mParts(parts)
    {
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option))
            mParts.push_back(
                {element, option->rect, header->text.toStdString(), option->state, header->sortIndicator});
        else if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option))
            mParts.push_back({element, option->rect, button->text.toStdString(), option->state});
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    std::vector<DrawnPart> &mParts;
};

// Draws through a recording style while it lives.
class ScopedRecordingStyle
{
public:
    ScopedRecordingStyle() : mPrevious(QApplication::style()->name())
    {
        QApplication::setStyle(new RecordingStyle(parts));
    }
    ~ScopedRecordingStyle() { QApplication::setStyle(mPrevious); }
    ScopedRecordingStyle(const ScopedRecordingStyle &) = delete;
    ScopedRecordingStyle &operator=(const ScopedRecordingStyle &) = delete;

    // The parts of one element, in drawing order.
    std::vector<DrawnPart> Of(QStyle::ControlElement element) const
    {
        std::vector<DrawnPart> found;
        for (const DrawnPart &part : parts)
            if (part.element == element)
                found.push_back(part);
        return found;
    }
    std::vector<DrawnPart> parts;

private:
    QString mPrevious;
};

} // namespace owltest
