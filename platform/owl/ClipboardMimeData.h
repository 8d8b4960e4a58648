#pragma once
// What a data object offers on the system clipboard: a QMimeData that names the object's formats
// as MIME types and asks the object to render one only when a reader wants it. It holds one
// reference on the data object; the clipboard owns the QMimeData and deletes it when other data
// replaces it, which lets the data object go. Inside the window layer: other code puts data objects on
// the clipboard through OleClipboard.h.

#include "platform/DataObject.h"
#include "platform/com/COMPtr.h"

#include <QMimeData>

#include <vector>

// The MIME type of a clipboard format: "text/plain" for the text formats,
// "application/x-kestrane-<name>" for a registered format, empty for any other (it is not offered).
QString ClipboardMimeType(UINT format);

class ClipboardMimeData final : public QMimeData
{
public:
    // The formats the data object offers, in its order of preference.
    ClipboardMimeData(IDataObject *dataObject, std::vector<FORMATETC> formats);

    IDataObject *DataObject() const { return mDataObject.get(); }

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // A plain copy of every format that the data object renders now, which no longer needs it.
    QMimeData *Render() const;

protected:
    // Text formats come as a QString, others as a QByteArray; an invalid QVariant when the data
    // object renders none of the formats behind the MIME type.
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QVariant RenderFormat(const FORMATETC &format) const;

    COMPtr<IDataObject> mDataObject;
    std::vector<FORMATETC> mFormats;
};
