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
// pixels are exact; text is antialiased. On a printer, a PDF file or a picture (a preview's page), which keep
// shapes rather than pixels, a one-pixel line or ellipse is one shape on the same pixels, not a mark for
// each.
//
// Coordinates are logical: the mapping mode, the window and viewport origins and extents map them to the
// device's pixels (MM_TEXT: one to one). Shapes are mapped first and then drawn by the pixel rules, so a
// one-pixel pen stays one pixel wide at any zoom; fonts are sized in logical units. Clip regions are in
// device pixels, as in Windows. A font and its metrics are made once per font and device resolution and
// kept for the process (GUI thread).

#include "platform/OrxString.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/Geometry.h"
#include "platform/owl/TColor.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class QColor;
class QFont;
class QImage;
class QPainter;
class QPaintDevice;
class QRect;
class TBitmap;

namespace owl_detail {
struct CachedFont;
// The Qt font that the contexts draw the font with on the device (null: the screen).
QFont toQFont(const TFont &font, const QPaintDevice *device);
} // namespace owl_detail

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Background modes: whether text cells are filled with the background colour.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Binary raster operations of pens and brushes (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;
constexpr int R2_WHITE = 16;

// Ternary raster operations of BitBlt, StretchBlt and PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;

// Clip results (0 is a failure).
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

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
    // The image the context paints on, or null when its device is not an image (a printer, a widget).
    QImage *GetImage() const;
    // The painter, for drawing that the context does not offer. What is set on it directly is saved and
    // restored with SaveDC and RestoreDC.
    QPainter &GetPainter();

    // Each setter answers the previous value.
    TColor SetBkColor(const TColor &colour);
    TColor GetBkColor() const { return mState.bkColour; }
    TColor SetTextColor(const TColor &colour);
    TColor GetTextColor() const { return mState.textColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return mState.bkMode; }
    // How pen and brush drawing combines with the pixels there (R2_COPYPEN, R2_XORPEN, ...). FillRect,
    // text and the blits keep their own operation.
    int SetROP2(int mode);
    int GetROP2() const { return mState.rop2; }
    // ALTERNATE (even-odd) or WINDING (non-zero), for Polygon.
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return mState.polyFillMode; }

    // Mapping: device = (logical - window origin) * viewport extent / window extent + viewport origin.
    // The extents count only in MM_ISOTROPIC (where the viewport extent shrinks so both axes scale
    // alike) and MM_ANISOTROPIC. Each setter answers the previous value.
    int SetMapMode(int mode);
    int GetMapMode() const { return mState.mapMode; }
    TPoint SetWindowOrg(int x, int y);
    TPoint SetViewportOrg(int x, int y);
    TSize SetWindowExt(int cx, int cy);
    TSize SetViewportExt(int cx, int cy);
    TPoint GetWindowOrg() const { return mState.windowOrg; }
    TPoint GetViewportOrg() const { return mState.viewportOrg; }
    TSize GetWindowExt() const;
    TSize GetViewportExt() const;
    // Logical to device pixels and back, rounded to the nearest.
    TPoint LPtoDP(const TPoint &point) const;
    TPoint DPtoLP(const TPoint &point) const;

    // Clipping, in device pixels: the region replaces the clip (null: none); the rectangles (logical)
    // narrow it. Each answers the kind of clip that results (NULLREGION, SIMPLEREGION, COMPLEXREGION).
    int SelectClipRgn(const TRegion *region);
    int IntersectClipRect(const TRect &rect);
    int ExcludeClipRect(const TRect &rect);
    // The clip's bounding rectangle in logical units; the device's rectangle when nothing clips.
    TRect GetClipBox() const;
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
    // The ellipse inside the rectangle: outline with the pen, inside with the brush. With a one-pixel pen
    // its outermost pixels are the rectangle's outer pixels (the right and bottom edges excluded).
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const TRect &rect) { return Ellipse(rect.left, rect.top, rect.right, rect.bottom); }
    // A closed polygon filled by the polygon fill mode and outlined with the pen; lines through the points.
    bool Polygon(std::span<const TPoint> points);
    bool Polyline(std::span<const TPoint> points);
    // Parts of the ellipse inside the rectangle, counter-clockwise from where the line from its centre to
    // the start point meets it to where the line to the end point does (the same point: the whole
    // ellipse). A pie closes with two lines to the centre, a chord with a line between the ends; both fill.
    bool Arc(const TRect &rect, const TPoint &start, const TPoint &end);
    bool Pie(const TRect &rect, const TPoint &start, const TPoint &end);
    bool Chord(const TRect &rect, const TPoint &start, const TPoint &end);
    // The text with the top-left corner of its cell at (x, y), in the text colour and the selected font.
    // ETO_OPAQUE first fills the rectangle with the background colour (also for an empty text);
    // ETO_CLIPPED keeps the text inside the rectangle; both need a rectangle. In OPAQUE mode the text
    // cell is filled with the background colour too.
    bool ExtTextOut(int x, int y, UINT options, const TRect *rect, const ORX::String &text);
    bool TextOut(int x, int y, const ORX::String &text) { return ExtTextOut(x, y, 0, nullptr, text); }
    // The size of the text's cell in the selected font: its advance and the font's height.
    TSize GetTextExtent(const ORX::String &text) const;
    // The font's ascent, descent and height in logical units.
    int GetTextAscent() const;
    int GetTextHeight() const;
    // The text formatted in the rectangle by the DT_ flags; "&" marks a mnemonic unless DT_NOPREFIX.
    // Clipped to the rectangle unless DT_NOCLIP. DT_CALCRECT draws nothing and sets the rectangle's right
    // and bottom to what the text needs (a single line's width, or the lines at the rectangle's width with
    // DT_WORDBREAK). Answers the text's height, 0 on failure.
    int DrawText(const ORX::String &text, TRect &rect, UINT format);

    // Copies w x h pixels from the source context's image (logical src) to this context (logical dest) by
    // the raster operation; false when the source paints on no image. Operations that take no source
    // (DSTINVERT, BLACKNESS, WHITENESS, PATCOPY, PATINVERT with the brush) are PatBlt's.
    bool BitBlt(int x, int y, int w, int h, const TDC &source, int srcX, int srcY, DWORD rop = SRCCOPY);
    // The same scaled to the destination's size, nearest pixel.
    bool StretchBlt(int x, int y, int w, int h, const TDC &source, int srcX, int srcY, int srcW, int srcH,
                    DWORD rop = SRCCOPY);
    bool PatBlt(int x, int y, int w, int h, DWORD rop = PATCOPY);

protected:
    // Begins painting on the device; a null device gives a context that is not valid.
    explicit TDC(QPaintDevice *device);
    // Ends painting on the current device (restoring every save) and begins on another one (null: none).
    void Retarget(QPaintDevice *device);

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
        int rop2 = R2_COPYPEN;
        int polyFillMode = ALTERNATE;
        int mapMode = MM_TEXT;
        TPoint windowOrg;
        TPoint viewportOrg;
        TSize windowExt{1, 1};
        TSize viewportExt{1, 1};
    };

    void FillPixels(int left, int top, int right, int bottom, const TColor &colour);
    // Logical rectangle to device pixels, corners in order; MapCorners keeps them as they are.
    TRect ToDevice(const TRect &rect) const;
    TRect MapCorners(const TRect &rect) const;
    // The height of the lines of a text that Qt laid out in that height, at the font's height each.
    int LinesHeight(int qtHeight) const;
    double ScaleX() const;
    double ScaleY() const;
    // The font for the selected font and the current scale, made on first use.
    const owl_detail::CachedFont &Font() const;
    // Sets the painter's pen, brush and composition for a shape by the raster operation; false when the
    // shape draws nothing.
    void PrepareShape(bool onePixel);
    void EndShape();
    // The image the painter draws on, when a one-pixel line of the colour may be written into its pixels
    // directly: a 32-bit image of its own (not a window's backing store), unshifted, a plain copy of an
    // opaque colour and at most one clip rectangle. Then bounds holds the pixels that may be written. Null
    // otherwise.
    QImage *DirectPixels(const QColor &colour, QRect &bounds) const;
    // Whether the device keeps the shapes it is given rather than pixels (a printer, a PDF file, a picture
    // such as a preview's page): one-pixel lines and ellipses are then drawn as one shape each, where on
    // pixels they are drawn pixel by pixel.
    bool DrawsShapes() const;
    bool Curve(int kind, const TRect &rect, const TPoint &start, const TPoint &end);
    bool Blit(const TRect &dest, const QImage *source, const TRect &sourceRect, DWORD rop);
    int ClipKind() const;

    std::unique_ptr<QPainter> mPainter;
    State mState;
    std::vector<State> mSaved;
    mutable const owl_detail::CachedFont *mFont = nullptr;
    // What the painter holds already, so that a run of texts sets neither again.
    const owl_detail::CachedFont *mPainterFont = nullptr;
    static constexpr DWORD kNoColour = 0xFFFFFFFF;
    DWORD mPainterTextColour = kNoColour;
};
