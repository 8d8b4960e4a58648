#pragma once
// The program's picture: the bitmap SplashScreen.bmp of the program's folder, drawn at its own size from
// the window's top-left corner, with the program's product version written over it (see VersionText.h) in
// light grey, 15-point bold italic, at (440, 326). The window is the picture's size. A file that is missing
// or cannot be read gives an empty picture (a window of no size); a program without a version record
// shows no version.

#include "platform/owl/Geometry.h"
#include "platform/owl/ResponseTable.h"
#include "platform/owl/TWindow.h"

#include <memory>
#include <string>

class TPicture;

class KestranePic : public TWindow
{
public:
    static constexpr int kVersionX = 440;
    static constexpr int kVersionY = 326;
    static constexpr int kVersionPoints = 15;

    KestranePic(TWindow *parent, const std::string &bitmapPath, TModule *module);
    ~KestranePic() override;

    // The bitmap's size in pixels; 0 by 0 without one.
    TSize GetPictureSize() const;

    void EvPaint();

    DECLARE_RESPONSE_TABLE(KestranePic);

private:
    std::unique_ptr<TPicture> mPicture;
};
