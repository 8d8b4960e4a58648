#pragma once
// Tool bars: a window that lays out gadgets (buttons and texts drawn by the window itself) one after
// another along its tiling direction and passes the mouse to the gadget under it. A button gadget is a
// command, exclusive, non-exclusive, semi-exclusive or repeat-command button; activating it (the mouse
// let go over it) changes its state as its type says and posts its command to the tool bar's parent.

#include "platform/owl/TBitmap.h"
#include "platform/owl/TWindow.h"

#include <memory>
#include <optional>
#include <vector>

class TGadgetWindow;
class TModule;

class TGadget
{
public:
    explicit TGadget(int id = 0);
    virtual ~TGadget() = default;
    TGadget(const TGadget &) = delete;
    TGadget &operator=(const TGadget &) = delete;

    int GetId() const { return mId; }
    TGadgetWindow *GetGadgetWindow() const { return mWindow; }
    // The gadget's place in the window's client area.
    const TRect &GetBounds() const { return mBounds; }
    void SetBounds(const TRect &bounds) { mBounds = bounds; }
    bool GetEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Whether the gadget takes the size its contents ask for along each direction.
    bool ShrinkWrapWidth = true;
    bool ShrinkWrapHeight = true;

    // The size the gadget asks for: its borders; derived gadgets add their contents.
    virtual void GetDesiredSize(TSize &size);
    // The left plus right and top plus bottom border widths.
    TSize GetOuterSizes() const { return TSize(2 * kBorder, 2 * kBorder); }
    virtual void Paint(TDC &dc);
    void Invalidate(bool erase = true);
    // The tip shown while the mouse rests on the gadget; empty: the tool bar's frame gives the tip of the
    // gadget's command (TDecoratedFrame::GetHintText, htTooltip).
    void SetToolTip(const ORX::String &text) { mToolTip = text; }
    const ORX::String &GetToolTip() const { return mToolTip; }

    virtual void MouseEnter(UINT modKeys, const TPoint &point);
    virtual void MouseLeave(UINT modKeys, const TPoint &point);
    virtual void LButtonDown(UINT modKeys, const TPoint &point);
    virtual void LButtonUp(UINT modKeys, const TPoint &point);
    // The press held on the gadget ended without a release: a menu or dialog opened, or another window took
    // the mouse from the tool bar.
    virtual void PressLost() {}
    // The window's timer with the gadget's id fired.
    virtual void Timer() {}

    static constexpr int kBorder = 2;

private:
    friend class TGadgetWindow;
    int mId;
    TGadgetWindow *mWindow = nullptr;
    TRect mBounds;
    bool mEnabled = true;
    ORX::String mToolTip;
};

class TButtonGadget : public TGadget
{
public:
    enum TType
    {
        Command,
        Exclusive,
        NonExclusive,
        SemiExclusive,
        RepeatCmd,
    };
    enum TState
    {
        Up,
        Down,
        Indeterminate,
    };

    TButtonGadget(int id, TType type = Command, bool enabled = true, TState state = Up);

    TType GetButtonType() const { return mType; }
    TState GetButtonState() const { return mState; }
    void SetButtonState(TState state);
    // The mouse went down on the gadget and is held.
    bool IsPressed() const { return mPressed; }
    // The picture on the face: the module's bitmap of that id (the application's module when none is
    // given). False when the module has no such bitmap or it cannot be read; the gadget keeps an empty
    // cell then.
    bool SetGlyph(TModule *module, UINT resourceId);
    void SetGlyph(const TBitmap &glyph) { mGlyph = glyph; }
    bool HasGlyph() const { return mGlyph.has_value(); }
    // The glyph's cell: the glyph's size, or an empty 16 x 16 cell without one.
    virtual TSize GetGlyphSize() const;

    void GetDesiredSize(TSize &size) override;
    // A push-button face, sunk while pressed or down, with the glyph centred on it (one pixel further
    // right and down when sunk, greyed when the gadget is disabled).
    void Paint(TDC &dc) override;
    void MouseEnter(UINT modKeys, const TPoint &point) override;
    void MouseLeave(UINT modKeys, const TPoint &point) override;
    void LButtonDown(UINT modKeys, const TPoint &point) override;
    void LButtonUp(UINT modKeys, const TPoint &point) override;
    // Comes up without activating.
    void PressLost() override;
    // The mouse let go over the gadget: a non-exclusive gadget toggles, a semi-exclusive one that is down
    // goes up, an exclusive one keeps its state; then an enabled gadget posts its command, unless it is
    // an exclusive or semi-exclusive one that is not down.
    virtual void Activate(const TPoint &point);
    // Ends the press without activating.
    void CancelPressed(const TPoint &point, bool mouseInGadget);

protected:
    // WM_COMMAND with the gadget's id to the tool bar's parent.
    void PostCommand();

private:
    TType mType;
    TState mState;
    bool mPressed = false;
    std::optional<TBitmap> mGlyph;
};

// A gap between groups of gadgets, with an etched line across the tool bar in its middle. It takes no
// clicks and has no command.
class TSeparatorGadget : public TGadget
{
public:
    static constexpr int kDefaultSize = 6;
    explicit TSeparatorGadget(int size = kDefaultSize);

    // Its size along the tool bar's direction; across it, the tool bar's client extent once the tool bar
    // exists.
    void GetDesiredSize(TSize &size) override;
    void Paint(TDC &dc) override;

private:
    int mSize;
};

class TGadgetWindow : public TWindow
{
public:
    enum TTileDirection
    {
        Horizontal,
        Vertical,
    };

    TGadgetWindow(TWindow *parent = nullptr, TTileDirection direction = Horizontal,
                  TModule *module = nullptr);
    ~TGadgetWindow() override;

    // Appends the gadget (owned from now on) and lays the gadgets out again.
    void Insert(TGadget &gadget);
    const std::vector<std::unique_ptr<TGadget>> &GetGadgets() const { return mGadgets; }
    TGadget *GadgetWithId(int id) const;
    TGadget *GadgetFromPoint(const TPoint &point) const;
    // Places each gadget after the previous one at its desired size; with a wrap extent, a gadget that
    // would pass it along the tiling direction starts a new line beside the last one.
    void LayoutSession();
    TTileDirection GetDirection() const { return mDirection; }
    // The length of a line of gadgets along the tiling direction (0: one line, however long), for a
    // tool bar taller (or wider) than its window; lays the gadgets out again.
    void SetWrapExtent(int extent);
    // How many lines the gadgets take.
    int GetLineCount() const { return mLines; }

    // The tool bar's font: the size of a text, its height and its average character width.
    TSize GetTextExtent(const ORX::String &text) const;
    int GetFontHeight() const;
    int GetAverageCharWidth() const;
    // The gadget's own tip, else the tip its frame has for its command; empty when neither has one.
    ORX::String ToolTipOf(const TGadget &gadget) const;

    DECLARE_RESPONSE_TABLE(TGadgetWindow);

protected:
    void SetupWindow() override;
    void EvPaint();
    void EvSize(UINT sizeType, const TSize &size);
    void EvMouseMove(UINT modKeys, const TPoint &point);
    void EvLButtonDown(UINT modKeys, const TPoint &point);
    void EvLButtonUp(UINT modKeys, const TPoint &point);
    void EvTimer(UINT_PTR id);
    void EvCaptureChanged(HWND next);

private:
    TTileDirection mDirection;
    int mWrapExtent = 0;
    int mLines = 0;
    std::vector<std::unique_ptr<TGadget>> mGadgets;
    TGadget *mUnderMouse = nullptr;
    TGadget *mCaptured = nullptr;
};

// Draws a push-button face with a centred caption in the current style (QStyle), pushed or not.
void DrawThemedButton(TDC &dc, const TRect &rect, bool pushed, const ORX::String &text, bool enabled = true);
