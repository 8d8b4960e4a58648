/*
 * Stores a block of text with its height, splits it into lines and tests hits against the whole
 * box. Its record differs in order from the line and polyline records: the item record comes first
 * and the version after it, so Load and Save must keep that order together.
 */
#include "kscore/plan/model/TextItem.h"

COMPtr<DrawingItem> TextItem::Clone() const
{
    return COMPtr<DrawingItem>(new TextItem(*this));
}

DrawingItem *TextItem::HitTest(Point point, double, bool)
{
    return GetBounds().Contains(point) ? this : nullptr;
}

std::vector<ORX::String> TextItem::Lines() const
{
    std::vector<ORX::String> lines;
    const std::u16string_view text(mText.utf16());
    std::size_t start = 0;
    for (;;)
    {
        // Only the return is searched for; the character after it is skipped unread. In "A\r\nB"
        // the return is at 1, so the next line starts at 3. After a final line end, start equals
        // the text's size and one last empty line is added. Capping start at the size keeps substr
        // from throwing when the text ends in a bare return.
        const std::size_t end = text.find(u'\r', start);
        lines.emplace_back(
            std::u16string(text.substr(start, end == std::u16string_view::npos ? end : end - start)));
        if (end == std::u16string_view::npos)
            return lines;
        // The return and the line feed after it.
        start = end + 2 <= text.size() ? end + 2 : text.size();
    }
}

HRESULT TextItem::Load(IBinInStream *stream)
{
    HRESULT hr = LoadRecord(stream);
    if (FAILED(hr))
        return hr;
    DWORD version = 0;
    hr = ReadRecordVersion(stream, kVersion, &version);
    if (FAILED(hr))
        return hr;
    double height = 0.0;
    ORX::String text;
    hr = stream->ReadDouble(&height);
    if (SUCCEEDED(hr))
        hr = stream->ReadString(&text);
    if (FAILED(hr))
        return hr;
    mHeight = height;
    mText = std::move(text);
    return S_OK;
}

HRESULT TextItem::Save(IBinOutStream *stream)
{
    HRESULT hr = SaveRecord(stream);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt32(kVersion);
    if (SUCCEEDED(hr))
        hr = stream->WriteDouble(mHeight);
    // The stream gets a pointer to a copy, so a write through it cannot reach the item's own text.
    ORX::String copy = mText;
    if (SUCCEEDED(hr))
        hr = stream->WriteString(&copy);
    return hr;
}
