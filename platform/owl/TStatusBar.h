#pragma once
// The status bar that a decorated frame shows at its bottom: one text gadget with the frame's own text,
// which a hint (the status text of the menu entry under the mouse) covers while it is shown.

#include "platform/owl/TWindow.h"

class TStatusBar : public TWindow
{
public:
    // The bar is a decoration of its parent, the frame that inserts it.
    explicit TStatusBar(TWindow *parent, TModule *module = nullptr);

    // The text of the text gadget.
    void SetText(const ORX::String &text);
    const ORX::String &GetText() const { return mText; }
    // Shows the hint over the text; an empty hint shows an empty bar until ClearHintText.
    void SetHintText(const ORX::String &hint);
    void ClearHintText();
    bool IsShowingHint() const { return mShowingHint; }
    // What the bar shows now: the hint while one is shown, else the text.
    ORX::String GetShownText() const;

protected:
    QWidget *CreateWidget(QWidget *parent, Qt::WindowFlags flags) override;

private:
    void ShowText();

    ORX::String mText;
    ORX::String mHint;
    bool mShowingHint = false;
};
