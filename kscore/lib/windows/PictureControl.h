#pragma once
// A framed window that shows a picture file of the images folder scaled to fit, centred across the
// shorter side; the face colour where there is no picture.

#include "platform/owl/TPicture.h"
#include "platform/owl/TWindow.h"

#include <memory>

class PictureControl : public TWindow
{
public:
    // Pictures are read from the folder (the program's images folder when empty).
    explicit PictureControl(TWindow *parent, const ORX::String &folder = {});

    // Reads the picture (a file name in the folder); a refused name or an unreadable file leaves none.
    void LoadPicture(const ORX::String &name);
    const TPicture *GetPicture() const { return mPicture.get(); }

    // Where a picture of the size is drawn inside the frame's inner rectangle: as large as fits, at the
    // inner left (wider than high) or top (otherwise), centred the other way.
    static TRect FitPicture(const TRect &inner, const TSize &picture);
    // The images folder of the program's data.
    static ORX::String ImagesFolder();

    DECLARE_RESPONSE_TABLE(PictureControl);

protected:
    void EvPaint();

private:
    ORX::String mFolder;
    std::unique_ptr<TPicture> mPicture;
};
