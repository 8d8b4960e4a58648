/*
 * Presents a data object to Qt as MIME data and renders its formats on demand. Qt asks for the
 * MIME types first, then for one type's data; that request is matched back to the clipboard
 * formats behind it, and the first one that renders is converted. Render runs the same path for
 * the whole list to make a copy that stands on its own.
 */
#include "platform/owl/ClipboardMimeData.h"

#include "platform/OrxString.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

const QString kTextMimeType = QStringLiteral("text/plain");

bool IsText(UINT format)
{
    return format == CF_TEXT || format == CF_UNICODETEXT;
}

// Text up to its terminating NUL, or the whole block when it has none.
QVariant DecodeText(UINT format, const BYTE *bytes, std::size_t size)
{
    if (format == CF_UNICODETEXT)
    {
        // Whole characters only: a block of 7 bytes gives 3 and the odd byte is dropped. memcpy
        // avoids reading the bytes through a char16_t pointer.
        std::u16string text(size / sizeof(char16_t), u'\0');
        std::memcpy(text.data(), bytes, text.size() * sizeof(char16_t));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        return QString::fromStdU16String(text);
    }
    const std::string_view narrow(reinterpret_cast<const char *>(bytes), size);
    // When there is no NUL, find returns npos and substr keeps the whole block.
    return QString::fromStdU16String(ORX::String::FromAnsi(narrow.substr(0, narrow.find('\0'))).u16());
}

} // namespace

QString ClipboardMimeType(UINT format)
{
    if (IsText(format))
        return kTextMimeType;
    const std::string name = GetClipboardFormatName(format);
    if (name.empty())
        return {};
    return QStringLiteral("application/x-kestrane-") + QString::fromStdString(name);
}

ClipboardMimeData::ClipboardMimeData(IDataObject *dataObject, std::vector<FORMATETC> formats)
    : mDataObject(dataObject), mFormats(std::move(formats))
{
}

QStringList ClipboardMimeData::formats() const
{
    QStringList types;
    for (const FORMATETC &format : mFormats)
    {
        const QString type = ClipboardMimeType(format.cfFormat);
        // Both text formats share one MIME type, so the second is dropped here.
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    }
    return types;
}

bool ClipboardMimeData::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

QVariant ClipboardMimeData::retrieveData(const QString &mimeType, QMetaType) const
{
    for (const FORMATETC &format : mFormats)
    {
        if (ClipboardMimeType(format.cfFormat) != mimeType)
            continue;
        // Several formats can stand behind one type; when the first does not render, the next is
        // tried.
        QVariant data = RenderFormat(format);
        if (data.isValid())
            return data;
    }
    return {};
}

QVariant ClipboardMimeData::RenderFormat(const FORMATETC &format) const
{
    if (!(format.tymed & TYMED_HGLOBAL))
        return {};
    // The format may offer several media. Only global memory can be read below, so the request is
    // narrowed to that.
    FORMATETC asked = format;
    asked.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium;
    if (FAILED(mDataObject->GetData(&asked, &medium)))
        return {};
    QVariant data;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
    {
        const auto *bytes = static_cast<const BYTE *>(GlobalLock(medium.hGlobal));
        const std::size_t size = GlobalSize(medium.hGlobal);
        data =
            IsText(format.cfFormat)
                ? DecodeText(format.cfFormat, bytes, size)
                : QVariant(QByteArray(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size)));
        GlobalUnlock(medium.hGlobal);
    }
    // The data has been copied by now. The medium is released even when it was of another kind and
    // nothing was read.
    ReleaseStgMedium(&medium);
    return data;
}

QMimeData *ClipboardMimeData::Render() const
{
    auto *copy = new QMimeData;
    for (const QString &type : formats())
    {
        // A format that fails to render is left out of the copy.
        const QVariant data = retrieveData(type, QMetaType());
        if (data.typeId() == QMetaType::QString)
            copy->setText(data.toString());
        else if (data.isValid())
            copy->setData(type, data.toByteArray());
    }
    return copy;
}
