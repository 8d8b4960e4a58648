#pragma once
// A device context: Windows-style drawing with a context's colours, background mode, selected pen, brush
// and font and current position, over a QPainter on any Qt paint device (a window's widget in its paint
// event, a backing image, a printer, an image in a test). GUI thread only for widgets; the context paints
// from its construction to its end, and the device must outlive it.
//
// Pixel conventions, those of Windows: a coordinate names a pixel (x to the right, y down, (0, 0) the
// device's top-left pixel); a rectangle covers the pixels from its left and top edges up to, not
// including, its right and bottom edges, and an empty or inverted rectangle covers none. A one-pixel
// line covers its start point and not its end point. Shapes are drawn without antialiasing, so these
// pixels are exact; text is antialiased.

#include "platform/OrxString.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/Geometry.h"
#include "platform/owl/TColor.h"

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Background modes: whether text cells are filled with the background colour.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

class TDC
{
public:
    // Begins painting on the device. A new context has a white background colour in OPAQUE mode, black
    // text, a black one-pixel pen, a white brush, the application's font and its position at (0, 0).
    explicit TDC(QPaintDevice &device);
    virtual ~TDC();
    TDC(const TDC &) = delete;
    TDC &operator=(const TDC &) = delete;

    // Whether painting began; a context that could not begin draws nothing and its drawing calls fail.
    bool IsValid() const;
    // The painter, for drawing that the context does not offer. What is set on it directly is saved and
    // restored with SaveDC and RestoreDC.
    QPainter &GetPainter() { return *mPainter; }

    // Each setter answers the previous value.
    TColor SetBkColor(const TColor &colour);
    TColor GetBkColor() const { return mState.bkColour; }
    TColor SetTextColor(const TColor &colour);
    TColor GetTextColor() const { return mState.textColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return mState.bkMode; }

    // The context keeps a copy of the object until another is selected or the original one restored.
    void SelectObject(const TPen &pen);
    void SelectObject(const TBrush &brush);
    void SelectObject(const TFont &font);
    // Back to the object the context started with.
    void RestorePen();
    void RestoreBrush();
    void RestoreFont();
    void RestoreObjects();

    // Saves colours, mode, objects, position and the painter's own state; answers the saved level (1 for
    // the first save). RestoreDC takes a level, or a negative count back from the latest save (-1 the
    // latest); the saves above the restored one go with it. False for a level that was never saved.
    int SaveDC();
    bool RestoreDC(int savedDC = -1);

    // The current position, where LineTo starts.
    bool MoveTo(int x, int y);
    bool MoveTo(const TPoint &point) { return MoveTo(point.x, point.y); }
    TPoint GetCurrentPosition() const { return mState.position; }
    // A line with the pen from the current position to the point, which becomes the current position. A
    // one-pixel pen leaves the end point unpainted; a wider pen is centred on the line with round ends.
    bool LineTo(int x, int y);
    bool LineTo(const TPoint &point) { return LineTo(point.x, point.y); }
    // The rectangle's outline with the pen and its inside with the brush. A one-pixel outline covers the
    // rectangle's outer pixels (the right and bottom edges excluded); with the null pen the filled area
    // is one pixel smaller on the right and at the bottom; a wider pen is centred on the outline.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const TRect &rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    // Fills the rectangle with the brush; neither the pen nor the selected brush take part.
    bool FillRect(const TRect &rect, const TBrush &brush);

    // The text with the top-left corner of its cell at (x, y), in the text colour and the selected font.
    // ETO_OPAQUE first fills the rectangle with the background colour (also for an empty text);
    // ETO_CLIPPED keeps the text inside the rectangle; both need a rectangle. In OPAQUE mode the text
    // cell is filled with the background colour too.
    bool ExtTextOut(int x, int y, UINT options, const TRect *rect, const ORX::String &text);
    bool TextOut(int x, int y, const ORX::String &text) { return ExtTextOut(x, y, 0, nullptr, text); }
    // The size of the text's cell in the selected font: its advance and the font's height.
    TSize GetTextExtent(const ORX::String &text) const;

protected:
    // Begins painting on the device; a null device gives a context that is not valid.
    explicit TDC(QPaintDevice *device);

private:
    struct State
    {
        TColor bkColour = TColor::White;
        TColor textColour = TColor::Black;
        int bkMode = OPAQUE;
        TPen pen = TPen(TColor::Black);
        TBrush brush = TBrush(TColor::White);
        // None: the application's font.
        std::optional<TFont> font;
        TPoint position;
    };

    void FillPixels(int left, int top, int right, int bottom, const TColor &colour);

    std::unique_ptr<QPainter> mPainter;
    State mState;
    std::vector<State> mSaved;
};
