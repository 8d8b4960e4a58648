#pragma once
// One line of text shown as a link: in its own font and colour, underlined while the mouse rests on it, and
// reporting a click to its parent as a command with its control id (WM_COMMAND, notification 0, its handle).

#include "platform/owl/GdiObjects.h"
#include "platform/owl/TColor.h"
#include "platform/owl/TWindow.h"

#include <optional>

class HyperlinkControl : public TWindow
{
public:
    // A child window without a title; its text is "No Text" until set.
    HyperlinkControl(TWindow *parent, int id);

    void SetText(const char *text);
    const ORX::String &GetText() const { return mText; }
    // The face and size of the text, in points on this screen; comes before the window is made, or makes
    // it show the new font at once.
    void SetFont(const ORX::String &faceName, int pointSize);
    void SetColor(const TColor &colour) { mColour = colour; }
    // Sizes the window to its text in the normal font, where it stands.
    void AutoSize();

    bool IsHovering() const { return mHovering; }
    const TSize &GetTextSize() const { return mTextSize; }

    void EvMouseMove(UINT keys, const TPoint &point);
    void EvMouseHover(UINT keys, const TPoint &point);
    void EvMouseLeave();
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvPaint();

    DECLARE_RESPONSE_TABLE(HyperlinkControl);

protected:
    void SetupWindow() override;

private:
    void MakeFonts();
    void Repaint();

    ORX::String mText = "No Text";
    ORX::String mFaceName;
    int mPointSize = 0;
    TColor mColour;
    std::optional<TFont> mNormalFont;
    std::optional<TFont> mUnderlinedFont;
    TSize mTextSize;
    bool mHovering = false;
};
