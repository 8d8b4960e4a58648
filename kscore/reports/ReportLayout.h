#pragma once
// A printed report before it meets paper: an ordered list of page objects (lines of text, horizontal
// rules, tables) and the text styles they name by index. The pagination breaks the list into pages for
// one device (a table may run over pages, continuing from its first row that did not fit) and paints a
// page at a time. The layout knows nothing of paper; the device says how large text is.
//
// Pages never loop or come out empty: a page takes the table rows that fit, at least one and never one
// more, and an object taller than a whole page is placed alone on its page and cut at its foot.

#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"

#include <map>
#include <memory>
#include <vector>

// A text style: face, size in points, bold, italic.
struct Style
{
    Style(const char *face, int size, bool bold, bool italic)
        : face(face), size(size), bold(bold), italic(italic)
    {
    }
    const char *face;
    int size;
    bool bold;
    bool italic;
};

// What the layout needs of the device it is measured and painted on. All lengths are device units.
class ReportDevice
{
public:
    virtual ~ReportDevice() = default;
    // Points (1/72 inch) in device units by the device's vertical resolution.
    virtual int FromPoints(int points) const = 0;
    // Text is measured and drawn in the style selected last.
    virtual void SelectStyle(int style) = 0;
    virtual TSize TextExtent(const ORX::String &text) const = 0;
    virtual int AverageCharWidth() const = 0;
    virtual void DrawText(int x, int y, const ORX::String &text) = 0;
    virtual void FillBlack(const TRect &rect) = 0;
    virtual void DrawLine(const TPoint &from, const TPoint &to) = 0;
};

// Where a page's objects go across the body: the left and right edge, and tab stops every tabWidth from
// tabOrigin.
struct PageFrame
{
    int left = 0;
    int right = 0;
    int tabOrigin = 0;
    int tabWidth = 600;
};

// The rows of a table, by column number and row.
class TableSource
{
public:
    virtual ~TableSource() = default;
    virtual int RowCount() const = 0;
    // Empty for a cell never set.
    virtual ORX::String Cell(unsigned column, int row) const = 0;
};

// Cells put in by a report generator.
class StringTableDataSource final : public TableSource
{
public:
    // Replaces an earlier text of the cell; the row count becomes at least row + 1.
    void SetCell(unsigned column, int row, const ORX::String &text);
    int RowCount() const override { return mRows; }
    ORX::String Cell(unsigned column, int row) const override;

private:
    std::map<std::pair<unsigned, int>, ORX::String> mCells;
    int mRows = 0;
};

class LayoutObject
{
public:
    explicit LayoutObject(int style) : mStyle(style) {}
    virtual ~LayoutObject() = default;
    // The height the object (from firstRow) takes in the space left, 0 for nothing placed on this page;
    // nextRow is -1 when it is complete, else the row it goes on with on the next page. On a page still
    // empty (spaceLeft is the whole page) something is always placed.
    virtual int Measure(ReportDevice &device, const PageFrame &frame, int spaceLeft, bool pageEmpty,
                        int firstRow, int &nextRow) const = 0;
    // Paints rows firstRow up to endRow (-1: to the end) with their top at top.
    virtual void Paint(ReportDevice &device, const PageFrame &frame, int top, int firstRow,
                       int endRow) const = 0;
    int GetStyle() const { return mStyle; }
    bool newPage = false;

private:
    int mStyle;
};

class TextObject final : public LayoutObject
{
public:
    TextObject(int style, const ORX::String &text) : LayoutObject(style), mText(text) {}
    int Measure(ReportDevice &device, const PageFrame &frame, int spaceLeft, bool pageEmpty, int firstRow,
                int &nextRow) const override;
    void Paint(ReportDevice &device, const PageFrame &frame, int top, int firstRow,
               int endRow) const override;
    const ORX::String &Text() const { return mText; }

private:
    ORX::String mText;
};

// A horizontal rule across the body; lengths in points.
class LineObject final : public LayoutObject
{
public:
    LineObject(int thickness, int above, int below)
        : LayoutObject(0), mThickness(thickness), mAbove(above), mBelow(below)
    {
    }
    int Measure(ReportDevice &device, const PageFrame &frame, int spaceLeft, bool pageEmpty, int firstRow,
                int &nextRow) const override;
    void Paint(ReportDevice &device, const PageFrame &frame, int top, int firstRow,
               int endRow) const override;

private:
    int mThickness;
    int mAbove;
    int mBelow;
};

class GridObject final : public LayoutObject
{
public:
    // The gap below a table, in device units.
    static constexpr int kGap = 20;

    GridObject(int style, std::shared_ptr<const TableSource> source)
        : LayoutObject(style), mSource(std::move(source))
    {
    }
    // Columns print in the order added; width in average characters of the style. Columns wider together
    // than the body are narrowed in proportion to fit it.
    void AddColumn(unsigned column, int width) { mColumns.push_back({column, width}); }
    int Measure(ReportDevice &device, const PageFrame &frame, int spaceLeft, bool pageEmpty, int firstRow,
                int &nextRow) const override;
    void Paint(ReportDevice &device, const PageFrame &frame, int top, int firstRow,
               int endRow) const override;
    const TableSource &Source() const { return *mSource; }
    // The columns' ids and widths, in the order they print.
    std::vector<std::pair<unsigned, int>> Columns() const;
    // The longest start of the text no wider than the room (nothing for no room).
    static ORX::String FitText(const ReportDevice &device, const ORX::String &text, int room);
    bool gridLines = true;
    // Whether a text wider than its column is cut at the column's edge, so it never runs over the next
    // column's, and a column of no width shows nothing; otherwise a long text runs on to the right.
    bool cutToColumns = false;

private:
    struct Column
    {
        unsigned id;
        int width;
    };
    std::vector<Column> mColumns;
    std::shared_ptr<const TableSource> mSource;
};

class ReportLayout
{
public:
    void AddObject(std::unique_ptr<LayoutObject> object) { mObjects.push_back(std::move(object)); }
    // The index of the style.
    int AddStyle(const Style &style);
    // Shorthands of the generators: a text line and a rule.
    LayoutObject &AddText(int style, const ORX::String &text);
    void AddRule(int thickness, int above, int below);

    const std::vector<std::unique_ptr<LayoutObject>> &Objects() const { return mObjects; }
    const std::vector<Style> &Styles() const { return mStyles; }

private:
    std::vector<std::unique_ptr<LayoutObject>> mObjects;
    std::vector<Style> mStyles;
};

// The pages of one layout on one device: which piece of which object goes where.
class ReportPagination
{
public:
    struct Placed
    {
        const LayoutObject *object;
        int firstRow;
        int endRow;
        int top;
    };

    // Breaks the layout into pages of the body; at least one page.
    void Paginate(const ReportLayout &layout, ReportDevice &device, const TRect &body);
    int PageCount() const { return static_cast<int>(mPageStarts.size()); }
    // The pieces on the page, in painting order.
    std::vector<Placed> Page(int page) const;
    void PaintPage(ReportDevice &device, int page) const;
    const PageFrame &Frame() const { return mFrame; }

private:
    PageFrame mFrame;
    std::vector<int> mPageStarts;
    std::vector<Placed> mPlaced;
};
