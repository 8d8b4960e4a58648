#include "platform/owl/TStatusBar.h"

#include "platform/owl/QtText.h"
#include "platform/owl/WindowWidget.h"

#include <QLabel>
#include <QStatusBar>

using owl_detail::toQString;

namespace {
// The gadget that shows the text; found by name so the bar keeps no pointer into its widget.
constexpr const char *kTextGadgetName = "TStatusBarText";
} // namespace

TStatusBar::TStatusBar(TWindow *parent, TModule *module) : TWindow(parent, {}, module) {}

QWidget *TStatusBar::CreateWidget(QWidget *parent, Qt::WindowFlags flags)
{
    auto *bar = new TWindowWidget<QStatusBar>(this, parent);
    bar->setWindowFlags(flags);
    bar->setSizeGripEnabled(false);
    auto *gadget = new QLabel(bar);
    gadget->setObjectName(kTextGadgetName);
    gadget->setFrameShape(QFrame::Panel);
    gadget->setFrameShadow(QFrame::Sunken);
    bar->addWidget(gadget, 1);
    gadget->setText(toQString(GetShownText()));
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
        gadget->setText(toQString(GetShownText()));
}
