#pragma once
// A window that places its child windows at the rectangles its owner gives them, and again whenever it
// is resized (the owner recomputes them in Relayout). Its background is filled with its colour.

#include "platform/owl/TColor.h"
#include "platform/owl/TWindow.h"

#include <map>

class TLayoutWindow : public TWindow
{
public:
    explicit TLayoutWindow(TWindow *parent, const ORX::String &title = {}, TModule *module = nullptr);

    // The child's rectangle in the client area; placed at the next Layout.
    void SetChildLayout(TWindow *child, const TRect &rect);
    bool GetChildLayout(TWindow *child, TRect &rect) const;
    void RemoveChildLayout(TWindow *child);
    // Moves every child with a rectangle to it.
    void Layout();

    void SetBkgndColor(const TColor &colour) { mBackground = colour; }
    const TColor &GetBkgndColor() const { return mBackground; }

    DECLARE_RESPONSE_TABLE(TLayoutWindow);

protected:
    // Called on every size change before the children are placed.
    virtual void Relayout() {}
    void EvSize(UINT sizeType, const TSize &size);
    void EvPaint();

private:
    std::map<TWindow *, TRect> mLayout;
    TColor mBackground = TColor(GetSysColor(COLOR_BTNFACE));
};
