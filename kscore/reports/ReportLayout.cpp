/*
 * Breaks a list of page objects into pages for one device and paints a page at a time. Paginate
 * selects an object's style, asks it through Measure how much of the space left it takes, and
 * records the piece with its rows and top; PaintPage later replays those records through Paint.
 * Measure and Paint must agree on heights, since Paint is handed only the top found earlier. The
 * layout has to outlive its pagination, which keeps plain pointers to the objects.
 */
#include "kscore/reports/ReportLayout.h"

#include <algorithm>

void StringTableDataSource::SetCell(unsigned column, int row, const ORX::String &text)
{
    // A negative row is dropped silently and leaves the row count as it was.
    if (row < 0)
        return;
    mCells[{column, row}] = text;
    mRows = std::max(mRows, row + 1);
}

ORX::String StringTableDataSource::Cell(unsigned column, int row) const
{
    // find leaves the map alone; operator[] would add the missing cell and cannot be used in a
    // const method.
    const auto found = mCells.find({column, row});
    return found == mCells.end() ? ORX::String() : found->second;
}

int TextObject::Measure(ReportDevice &device, const PageFrame &, int spaceLeft, bool pageEmpty, int firstRow,
                        int &nextRow) const
{
    // An empty text still takes the height of one line, so it works as a blank line.
    const int height = device.TextExtent(mText.empty() ? ORX::String("H") : mText).cy;
    // A text that only just fills the space goes on to the next page; on an empty page it stays, cut
    // at the page's foot when it is taller.
    if (height < spaceLeft || pageEmpty)
    {
        nextRow = -1;
        return std::min(height, spaceLeft);
    }
    // Height 0 with nextRow set sends the whole text to the next page.
    nextRow = firstRow;
    return 0;
}

void TextObject::Paint(ReportDevice &device, const PageFrame &frame, int top, int, int) const
{
    if (mText.empty())
        return;
    const std::u16string &text = mText.u16();
    int x = frame.left;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t tab = text.find(u'\t', start);
        const ORX::String piece(
            text.substr(start, tab == std::u16string::npos ? std::u16string::npos : tab - start));
        if (!piece.empty())
        {
            device.DrawText(x, top, piece);
            x += device.TextExtent(piece).cx;
        }
        if (tab == std::u16string::npos)
            break;
        // The stop taken lies strictly beyond x: with the origin at 100 and stops 600 apart, x of
        // 350 goes to 700, and x of 700 goes on to 1300. The width is held to at least 1 because
        // it divides.
        const int width = std::max(frame.tabWidth, 1);
        x = x < frame.tabOrigin ? frame.tabOrigin
                                : frame.tabOrigin + ((x - frame.tabOrigin) / width + 1) * width;
        start = tab + 1;
    }
}

int LineObject::Measure(ReportDevice &device, const PageFrame &, int spaceLeft, bool pageEmpty, int firstRow,
                        int &nextRow) const
{
    // The lengths are converted one by one, as Paint converts them, so that rounding puts the rule
    // in the same place for both. Unlike a text, a rule that exactly fills the space stays on the
    // page.
    const int height = device.FromPoints(mAbove) + device.FromPoints(mThickness) + device.FromPoints(mBelow);
    if (height > spaceLeft && !pageEmpty)
    {
        nextRow = firstRow;
        return 0;
    }
    nextRow = -1;
    return std::min(height, spaceLeft);
}

void LineObject::Paint(ReportDevice &device, const PageFrame &frame, int top, int, int) const
{
    const int y = top + device.FromPoints(mAbove);
    device.FillBlack(TRect(frame.left, y, frame.right, y + device.FromPoints(mThickness)));
}

int GridObject::Measure(ReportDevice &device, const PageFrame &, int spaceLeft, bool pageEmpty, int firstRow,
                        int &nextRow) const
{
    // At least 1, as it divides the space below.
    const int rowHeight = std::max(device.TextExtent(ORX::String("A")).cy, 1);
    const int rows = std::max(mSource->RowCount() - firstRow, 0);
    if (rows * rowHeight <= spaceLeft)
    {
        // Every row left fits; the gap below the table takes what there is of it.
        nextRow = -1;
        return std::min(rows * rowHeight + kGap, spaceLeft);
    }
    // With 400 units left and rows of 16, 25 rows fit; a table with 60 rows left from row 10 then
    // goes on at row 35.
    int fit = spaceLeft / rowHeight;
    if (fit == 0)
    {
        if (!pageEmpty)
        {
            nextRow = firstRow;
            return 0;
        }
        // A row taller than the page: alone on its page, cut at its foot.
        fit = 1;
    }
    // Reached only when the single forced row is also the last one; otherwise the rows left are
    // known not to fit, so fit is below rows.
    if (fit >= rows)
    {
        nextRow = -1;
        return std::min(rows * rowHeight, spaceLeft);
    }
    nextRow = firstRow + fit;
    return std::min(fit * rowHeight, spaceLeft);
}

std::vector<std::pair<unsigned, int>> GridObject::Columns() const
{
    std::vector<std::pair<unsigned, int>> columns;
    for (const Column &column : mColumns)
        columns.emplace_back(column.id, column.width);
    return columns;
}

ORX::String GridObject::FitText(const ReportDevice &device, const ORX::String &text, int room)
{
    if (room <= 0)
        return {};
    std::u16string fitted = text.u16();
    // The text is short: shortened a character at a time, it is measured at most once a character.
    while (!fitted.empty() && device.TextExtent(ORX::String(fitted)).cx > room)
        fitted.pop_back();
    return ORX::String(fitted);
}

void GridObject::Paint(ReportDevice &device, const PageFrame &frame, int top, int firstRow, int endRow) const
{
    // Must be the row height Measure used, or the rows leave the space reserved for them.
    const int rowHeight = std::max(device.TextExtent(ORX::String("A")).cy, 1);
    const int end = endRow < 0 ? mSource->RowCount() : endRow;
    const int indent = device.TextExtent(ORX::String("A")).cx / 4;
    const int charWidth = device.AverageCharWidth();
    // Columns wider together than the body are narrowed alike, so that none falls off the page.
    long long total = 0;
    for (const Column &column : mColumns)
        total += static_cast<long long>(column.width) * charWidth;
    const long long room = frame.right - frame.left;
    const auto widthOf = [&](const Column &column) {
        // Columns of 40 and 20 characters at 10 units make 600; in a body of 300 they become 200
        // and 100. The division rounds down, so the narrowed columns stay within the body.
        const long long width = static_cast<long long>(column.width) * charWidth;
        return static_cast<int>(total > room && total > 0 ? width * room / total : width);
    };
    for (int row = firstRow; row < end; ++row)
    {
        const int y = top + (row - firstRow) * rowHeight;
        int x = frame.left;
        for (const Column &column : mColumns)
        {
            const int width = widthOf(column);
            const ORX::String cell = mSource->Cell(column.id, row);
            const ORX::String text = cutToColumns ? FitText(device, cell, width - indent) : cell;
            if (!text.empty())
                device.DrawText(x + indent, y, text);
            if (gridLines)
            {
                device.DrawLine({x, y}, {x, y + rowHeight});
                device.DrawLine({x, y + rowHeight}, {x + width, y + rowHeight});
                device.DrawLine({x + width, y + rowHeight}, {x + width, y});
                device.DrawLine({x + width, y}, {x, y});
            }
            x += width;
        }
    }
}

int ReportLayout::AddStyle(const Style &style)
{
    // Styles are only appended, so an index handed out stays good for the life of the layout.
    mStyles.push_back(style);
    return static_cast<int>(mStyles.size()) - 1;
}

LayoutObject &ReportLayout::AddText(int style, const ORX::String &text)
{
    mObjects.push_back(std::make_unique<TextObject>(style, text));
    // The object lives on the heap, so the reference holds while the list grows; a caller can set
    // newPage through it.
    return *mObjects.back();
}

void ReportLayout::AddRule(int thickness, int above, int below)
{
    mObjects.push_back(std::make_unique<LineObject>(thickness, above, below));
}

void ReportPagination::Paginate(const ReportLayout &layout, ReportDevice &device, const TRect &body)
{
    mFrame = PageFrame{body.left, body.right, body.left, 600};
    const int pageHeight = body.Height();
    mPlaced.clear();
    // Page 0 starts at piece 0 even for an empty layout, hence at least one page.
    mPageStarts.assign(1, 0);
    int y = body.top;
    int spaceLeft = pageHeight;
    const auto newPage = [&] {
        mPageStarts.push_back(static_cast<int>(mPlaced.size()));
        spaceLeft = pageHeight;
        y = body.top;
    };
    for (const std::unique_ptr<LayoutObject> &object : layout.Objects())
    {
        // At the top of a page the wish is already met; breaking again would leave a blank page.
        if (object->newPage && y != body.top)
            newPage();
        for (int firstRow = 0;;)
        {
            device.SelectStyle(object->GetStyle());
            int nextRow = -1;
            const int height = object->Measure(device, mFrame, spaceLeft, y == body.top, firstRow, nextRow);
            if (height > 0)
            {
                // nextRow doubles as the piece's end row. A table of 60 rows of 10 units on pages
                // of 250 is stored as pieces from rows 0, 25 and 50 with ends 25, 50 and -1.
                mPlaced.push_back({object.get(), firstRow, nextRow, y});
                y += height;
                spaceLeft -= height;
            }
            if (nextRow == -1)
                break;
            // An object that placed nothing on an empty page would start pages without end.
            if (height == 0 && y == body.top)
                break;
            newPage();
            firstRow = nextRow;
        }
    }
}

std::vector<ReportPagination::Placed> ReportPagination::Page(int page) const
{
    if (page < 0 || page >= PageCount())
        return {};
    const std::size_t from = static_cast<std::size_t>(mPageStarts[static_cast<std::size_t>(page)]);
    // A page ends where the next one starts; the last runs to the end of the pieces.
    const std::size_t to = page + 1 < PageCount()
                               ? static_cast<std::size_t>(mPageStarts[static_cast<std::size_t>(page) + 1])
                               : mPlaced.size();
    return std::vector<Placed>(mPlaced.begin() + static_cast<std::ptrdiff_t>(from),
                               mPlaced.begin() + static_cast<std::ptrdiff_t>(to));
}

void ReportPagination::PaintPage(ReportDevice &device, int page) const
{
    for (const Placed &placed : Page(page))
    {
        device.SelectStyle(placed.object->GetStyle());
        placed.object->Paint(device, mFrame, placed.top, placed.firstRow, placed.endRow);
    }
}
