// The gallery on the X server: every control shown with a value, the name typed into its edit, and the
// picture of the dialog as the screen shows it kept with the build
// (build/artifacts/window-layer-gallery.png).

#include "tests/platform/owl/Gallery.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <set>

namespace {
using GalleryOnScreenTest = OwlTest;

// How many colours the picture holds: a blank or unpainted window has one or two.
std::size_t Colours(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours.size();
}
} // namespace

TEST_F(GalleryOnScreenTest, TheGalleryIsShownWithEveryControlAndPictured)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    GalleryDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create());
    dialog.check->Check();
    dialog.radioB->Check();
    for (const char *colour : {"Red", "Green", "Blue"})
        dialog.combo->AddString(colour);
    dialog.combo->SetSelIndex(1);
    for (const char *cue : {"Cue 1", "Cue 2", "Cue 3"})
        dialog.list->AddString(cue);
    dialog.list->SetSelIndex(2);
    dialog.scroll->SetScrollInfo({sizeof(SCROLLINFO), SIF_ALL, 0, 100, 10, 40, 0});
    dialog.hslider->SetRange(0, 10);
    dialog.hslider->SetPosition(7);
    dialog.vslider->SetRange(0, 10);
    dialog.vslider->SetPosition(3);
    dialog.spin->SetPos(5);
    dialog.tabs->Add("Fixtures");
    dialog.tabs->Add("Cues");
    dialog.report->InsertColumn(0, "Channel", 60);
    dialog.report->InsertColumn(1, "Level", 50, LVCFMT_RIGHT);
    for (int i = 0; i < 3; ++i)
    {
        dialog.report->InsertItem(i, ORX::String(std::to_string(i + 1)));
        dialog.report->SetItemText(i, 1, ORX::String(std::to_string(25 * (i + 1)) + "%"));
    }
    HTREEITEM rig = dialog.tree->InsertItem(TVI_ROOT, "Rig");
    dialog.tree->InsertItem(rig, "Truss A");
    dialog.tree->InsertItem(rig, "Truss B");
    dialog.tree->Expand(rig, TVE_EXPAND);
    dialog.gauge->SetValue(60);
    dialog.Show(SW_SHOW);

    QWidget *widget = dialog.GetWidget();
    ASSERT_TRUE(
        RunUntil([&] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, 20000));
    widget->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return widget->isActiveWindow(); }, 20000));
    dialog.name->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return QApplication::focusWidget() == dialog.name->GetWidget(); }));
    ASSERT_TRUE(Strike({Type("Front wash")}));
    EXPECT_EQ(dialog.name->GetText().narrow(), "Front wash");
    // The typed name reaches the screen: far more dark pixels in the field than its caret has.
    const QRect typed = dialog.name->GetWidget()->geometry().adjusted(2, 2, -2, -2);
    constexpr int kTypedDarkPixels = 60;
    // The window reaches the screen a moment after it is exposed.
    QImage picture;
    EXPECT_TRUE(RunUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
            return !picture.isNull() && Colours(picture) > 8 && DarkPixels(picture, typed) > kTypedDarkPixels;
        },
        20000))
        << Colours(picture) << " colours, " << DarkPixels(picture, typed) << " dark pixels of the typed name";
    EXPECT_EQ(picture.size(), widget->size());
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/window-layer-gallery.png"));
}
