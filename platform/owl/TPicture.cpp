/*
 * Turns a folder and a name into one checked path, decodes the image there and draws it scaled.
 * Load and IsAllowed both go through resolve(), so they agree on which names are refused, and a
 * picture that Load returns holds an image already decoded.
 */
#include "platform/owl/TPicture.h"

#include "platform/owl/TDC.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {
QString toQt(const ORX::String &text)
{
    return QString::fromStdU16String(text.u16());
}

// The file the name stands for inside the folder, or empty when it is refused.
QString resolve(const ORX::String &folder, const ORX::String &name)
{
    QString base = toQt(folder);
    QString given = toQt(name);
    // Two dots are refused anywhere in the name, so a..b.png fails too.
    if (base.isEmpty() || given.isEmpty() || given.contains(QStringLiteral("..")) || given.contains(u'\\'))
        return {};
    QString root = QDir::cleanPath(QFileInfo(base).absoluteFilePath());
    if (QDir::isAbsolutePath(given))
    {
        QString path = QDir::cleanPath(given);
        // The slash in the prefix matters: with the root /art/pics, the path /art/pics2/a.png
        // would otherwise pass.
        return path.startsWith(root + u'/') ? path : QString();
    }
    if (given.contains(u'/') || given.contains(u':'))
        return {};
    return root + u'/' + given;
}
} // namespace

TPicture::TPicture(std::unique_ptr<QImage> image) : mImage(std::move(image)) {}

TPicture::~TPicture() = default;

bool TPicture::IsAllowed(const ORX::String &folder, const ORX::String &name)
{
    return !resolve(folder, name).isEmpty();
}

std::unique_ptr<TPicture> TPicture::Load(const ORX::String &folder, const ORX::String &name)
{
    QString path = resolve(folder, name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    QImageReader reader(path);
    auto image = std::make_unique<QImage>(reader.read());
    if (image->isNull())
        return nullptr;
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<TPicture>(new TPicture(std::move(image)));
}

TSize TPicture::GetSize() const
{
    return TSize(mImage->width(), mImage->height());
}

void TPicture::Render(TDC &dc, const TRect &rect) const
{
    QPainter &painter = dc.GetPainter();
    // Saved and restored so that the smoothing hint does not stay on for the context's later
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(rect.left, rect.top, rect.Width(), rect.Height()), *mImage);
    painter.restore();
}
