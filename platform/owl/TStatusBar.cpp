#include "platform/owl/TStatusBar.h"

#include "platform/owl/QtText.h"
#include "platform/owl/WindowWidget.h"

#include <QLabel>
#include <QStatusBar>

using owl_detail::toQString;

namespace {
// The gadget that shows the text; found by name so the bar keeps no pointer into its widget.
constexpr const char *kTextGadgetName = "TStatusBarText";

// The bar is one line high: a text of several lines shows them on it one after another, a blank between,
// as a single-line field shows them, never cut off by the bar's edges.
QString oneLine(const ORX::String &text)
{
    QString line = toQString(text);
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}
} // namespace

TStatusBar::TStatusBar(TWindow *parent, TModule *module) : TWindow(parent, {}, module) {}

QWidget *TStatusBar::CreateWidget(QWidget *parent, Qt::WindowFlags flags)
{
    auto *bar = new TWindowWidget<QStatusBar>(this, parent);
    bar->setWindowFlags(flags);
    bar->setSizeGripEnabled(false);
    auto *gadget = new QLabel(bar);
    gadget->setObjectName(kTextGadgetName);
    // Hints and texts are the commands' and the users' own words (a macro's description): never markup.
    gadget->setTextFormat(Qt::PlainText);
    gadget->setFrameShape(QFrame::Panel);
    gadget->setFrameShadow(QFrame::Sunken);
    bar->addWidget(gadget, 1);
    gadget->setText(oneLine(GetShownText()));
    return bar;
}

void TStatusBar::SetText(const ORX::String &text)
{
    mText = text;
    ShowText();
}

void TStatusBar::SetHintText(const ORX::String &hint)
{
    mHint = hint;
    mShowingHint = true;
    ShowText();
}

void TStatusBar::ClearHintText()
{
    mHint = {};
    mShowingHint = false;
    ShowText();
}

ORX::String TStatusBar::GetShownText() const
{
    return mShowingHint ? mHint : mText;
}

void TStatusBar::ShowText()
{
    if (!GetWidget())
        return;
    if (auto *gadget = GetWidget()->findChild<QLabel *>(kTextGadgetName))
        gadget->setText(oneLine(GetShownText()));
}
