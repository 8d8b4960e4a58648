#pragma once
// A picture read from a local image file (any format Qt's image reader knows), drawn scaled into a
// rectangle of a drawing context. Only files inside a given folder are read: a plain file name, or an
// absolute path that lies in the folder. Names with a separator, "..", and anything outside the folder
// (other paths, URLs) are refused; nothing is ever fetched.

#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"

#include <memory>

class QImage;
class TDC;

class TPicture
{
public:
    ~TPicture();
    TPicture(const TPicture &) = delete;
    TPicture &operator=(const TPicture &) = delete;

    // The picture of the file, or null when the name is refused or the file cannot be read.
    static std::unique_ptr<TPicture> Load(const ORX::String &folder, const ORX::String &name);
    // Whether Load would read the name at all (not whether the file is there).
    static bool IsAllowed(const ORX::String &folder, const ORX::String &name);

    // In pixels.
    TSize GetSize() const;
    // The whole picture scaled into the rectangle.
    void Render(TDC &dc, const TRect &rect) const;

private:
    explicit TPicture(std::unique_ptr<QImage> image);
    std::unique_ptr<QImage> mImage;
};
