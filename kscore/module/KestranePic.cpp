/*
 * Loads the bitmap once at construction, sizes the window to it and paints it with the program's
 * version on top. A failed load leaves mPicture null, which the size and paint methods both allow
 * for.
 */
#include "kscore/module/KestranePic.h"

#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/module/VersionText.h"
#include "platform/owl/TColor.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPicture.h"

namespace {
// Only a forward slash separates: "/opt/app/a.bmp" gives "/opt/app", while "a.bmp" and "/a.bmp"
// both give an empty folder.
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(KestranePic, TWindow)
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

KestranePic::KestranePic(TWindow *parent, const std::string &bitmapPath, TModule *module)
    : TWindow(parent, ORX::String(), module),
      mPicture(TPicture::Load(ORX::String(folderOf(bitmapPath)), ORX::String(bitmapPath)))
{
    const TSize size = GetPictureSize();
    Attr.W = size.cx;
    Attr.H = size.cy;
}

// Defined here because the header only declares TPicture, and the unique_ptr needs the complete
// type to delete it.
KestranePic::~KestranePic() = default;

TSize KestranePic::GetPictureSize() const
{
    return mPicture ? mPicture->GetSize() : TSize(0, 0);
}

void KestranePic::EvPaint()
{
    TPaintDC dc(*this);
    if (mPicture)
        mPicture->Render(dc, TRect(TPoint(0, 0), GetPictureSize()));
    // Read at every paint, as the program's file may be replaced while it runs.
    const std::optional<ProductVersion> version = ProgramProductVersion();
    if (!version)
        return;
    dc.SelectObject(OWLUtil::CreatePointFont(kVersionPoints, 0, true, true, "Ariel", false));
    // Lets the picture show through around the letters.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(TColor(200, 200, 200));
    dc.ExtTextOut(kVersionX, kVersionY, 0, nullptr, FormatVersionText(*version));
    dc.RestoreFont();
}
