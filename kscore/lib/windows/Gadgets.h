#pragma once
// The tool-bar gadgets of the operator windows and views: a button gadget that repeats its command while
// held (repeat-command buttons, every 100 ms) and posts its command when activated; a text button
// gadget; themed push-button faces; and the tool-bar window they sit in.

#include "platform/owl/TGadgetWindow.h"

#include <string>

class SizableButtonGadget : public TButtonGadget
{
public:
    static constexpr UINT kRepeatMs = 100;

    SizableButtonGadget(int id, TType type = Command, bool enabled = true, TState state = Up);
    // With the module's bitmap of the glyph id on its face (the application's module when none is given);
    // it sizes itself from that glyph.
    SizableButtonGadget(TModule *module, UINT glyphResource, int id, TType type = Command,
                        bool enabled = true, TState state = Up);
    ~SizableButtonGadget() override;

    bool IsRepeating() const { return mRepeating; }

    void MouseEnter(UINT modKeys, const TPoint &point) override;
    void MouseLeave(UINT modKeys, const TPoint &point) override;
    void LButtonDown(UINT modKeys, const TPoint &point) override;
    void LButtonUp(UINT modKeys, const TPoint &point) override;
    // The repeating stops with the press.
    void PressLost() override;
    // Each repeat posts the command once more.
    void Timer() override;

private:
    void StartRepeat();
    void StopRepeat();

    UINT mRepeatDelay;
    bool mRepeating = false;
};

class TextButtonGadget : public SizableButtonGadget
{
public:
    enum TAlign
    {
        Left = 0,
        Centre = 1,
        Right = 2,
    };

    TextButtonGadget(int id, TAlign alignment, int widthInChars, const char *text, TType type = Command,
                     bool enabled = true, TState state = Up);

    // A text equal to the current one changes nothing; another is shown at once.
    void SetText(const char *text);
    const std::string &GetText() const { return mText; }
    TSize GetGlyphSize() const override { return TSize(1, 1); }

    // Shrink-wrapped: the caption's width plus the borders and the inner spacing of a button gadget, so the
    // caption fits its text area; otherwise widthInChars average characters of the tool bar's font, plus the
    // borders. Height: the font's height + 2, plus the borders.
    void GetDesiredSize(TSize &size) override;
    void Paint(TDC &dc) override;
    // Where the caption starts inside the text area (the bounds less 3 on each side).
    static TPoint TextOrigin(const TRect &area, const TSize &text, TAlign alignment, bool sunk);

private:
    std::string mText;
    bool mHasText;
    TAlign mAlignment;
    int mWidthInChars;
};

// Push-button faces in the current visual style.
class ThemeHandle
{
public:
    // Bit 0 of the state: the button is shown down. Draws the face and the centred caption.
    static int DrawButton(TDC &dc, int state, const TRect &rect, const ORX::String &text);
};

// The tool bar of the fixtures, patch and plan views and the operator windows.
class FixedGadgetWindow : public TGadgetWindow
{
public:
    using TGadgetWindow::TGadgetWindow;
};
