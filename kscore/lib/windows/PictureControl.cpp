/*
 * Paints a one-pixel black frame and, inside it, either the loaded picture or a plain face colour.
 * LoadPicture replaces the picture and asks for a repaint; EvPaint then has FitPicture work out
 * the target rectangle from the sides' ratio.
 */
#include "kscore/lib/windows/PictureControl.h"

#include "platform/Folders.h"
#include "platform/HResult.h"
#include "platform/owl/TColor.h"
#include "platform/owl/TPaintDC.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(PictureControl, TWindow)
    EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

PictureControl::PictureControl(TWindow *parent, const ORX::String &folder)
    : TWindow(parent), mFolder(folder.empty() ? ImagesFolder() : folder)
{
}

ORX::String PictureControl::ImagesFolder()
{
    char path[MAX_PATH] = {};
    // When the system gives no data folder, the result is an empty path.
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return ORX::String::FromBytes(std::string(path) + "/Kestrane/Images");
}

void PictureControl::LoadPicture(const ORX::String &name)
{
    mPicture = TPicture::Load(mFolder, name);
    // Before the window exists there is nothing to repaint; the first paint will find the new
    // picture.
    if (IsCreated())
        Invalidate(true);
}

TRect PictureControl::FitPicture(const TRect &inner, const TSize &picture)
{
    // An empty size has no ratio, and a zero height would divide by zero below.
    if (picture.cx <= 0 || picture.cy <= 0)
        return TRect();
    // The cast keeps the fraction: 300 by 200 gives 1.5, where integer division would give 1.
    double ratio = static_cast<double>(picture.cx) / picture.cy;
    if (ratio > 1)
    {
        int height = static_cast<int>(inner.Width() / ratio);
        int top = inner.top + (inner.Height() - height) / 2;
        return TRect(inner.left, top, inner.right, top + height);
    }
    int width = static_cast<int>(inner.Height() * ratio);
    int left = inner.left + (inner.Width() - width) / 2;
    return TRect(left, inner.top, left + width, inner.bottom);
}

void PictureControl::EvPaint()
{
    TPaintDC dc(*this);
    TRect client = GetClientRect();
    dc.SelectObject(TPen(TColor::Black));
    dc.Rectangle(client);
    dc.RestorePen();
    // One pixel in on each side, so that neither the fill nor the picture is aimed at the frame.
    TRect inner(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
    if (!mPicture)
    {
        dc.FillRect(inner, TBrush(TColor(GetSysColor(COLOR_BTNFACE))));
        return;
    }
    mPicture->Render(dc, FitPicture(inner, mPicture->GetSize()));
}
