// The file dialogs on the X server as a user works them: the name typed with real keys into the dialog's
// name field and Return, or Escape. An open dialog that takes several files takes each name typed in
// double quotes; a dialog that takes one gives back the one name. A whole path typed through a folder that
// its list shows is taken as typed (the list selects each folder a typed prefix names on the way).

#include "platform/owl/TOpenSaveDialog.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"
#include "tests/platform/owl/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

namespace {
class FileDialogOnScreen : public OwlTest
{
protected:
    TempDir mFolder{"filedialogscreen"};
};

TEST_F(FileDialogOnScreen, NamesTypedIntoTheFieldAreTakenOrEscapeCancels)
{
    std::filesystem::create_directories(mFolder.file("sub"));
    for (const char *name : {"a.dxf", "b.dxf", "c.dxf", "sub/d.dxf"})
        WriteFile(mFolder.file(name), "0\nEOF\n");
    struct Case
    {
        const char *name;
        DWORD flags;
        bool save;
        std::string typed;
        Qt::Key finish;
        int answer;
        std::vector<std::string> chosen;
    };
    const DWORD open = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    const Case cases[] = {
        {"several quoted names",
         open | OFN_ALLOWMULTISELECT,
         false,
         "\"a.dxf\" \"c.dxf\"",
         Qt::Key_Return,
         IDOK,
         {"a.dxf", "c.dxf"}},
        {"one name where several may be chosen",
         open | OFN_ALLOWMULTISELECT,
         false,
         "b.dxf",
         Qt::Key_Return,
         IDOK,
         {"b.dxf"}},
        {"one name to open", open, false, "c.dxf", Qt::Key_Return, IDOK, {"c.dxf"}},
        {"a name to save", OFN_EXPLORER | OFN_PATHMUSTEXIST, true, "new", Qt::Key_Return, IDOK, {"new.dxf"}},
        {"a whole path to open through a folder of the list",
         open,
         false,
         mFolder.file("sub/d.dxf"),
         Qt::Key_Return,
         IDOK,
         {"sub/d.dxf"}},
        {"a whole path to save through a folder of the list",
         OFN_EXPLORER | OFN_PATHMUSTEXIST,
         true,
         mFolder.file("sub/saved"),
         Qt::Key_Return,
         IDOK,
         {"sub/saved.dxf"}},
        {"Escape cancels",
         open | OFN_ALLOWMULTISELECT,
         false,
         "\"a.dxf\" \"b.dxf\"",
         Qt::Key_Escape,
         IDCANCEL,
         {}},
    };
    for (const Case &c : cases)
    {
        TOpenSaveDialog::TData data(c.flags, "Autocad DXF file (*.dxf)|*.dxf|", {},
                                    ORX::String(mFolder.path()), "dxf");
        bool typed = false;
        // The keys go in once the dialog is the active window with its name field focused.
        QTimer keys;
        QObject::connect(&keys, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *field = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
            if (typed || !field || QApplication::activeWindow() != dialog)
                return;
            field->setFocus();
            if (QApplication::focusWidget() != field)
                return;
            typed = true;
            EXPECT_TRUE(Strike({Type(c.typed.c_str())})) << c.name;
            if (c.finish == Qt::Key_Return && c.chosen.size() > 1)
            {
                SyncWithWindowSystem();
                const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(dialog->winId());
                QDir().mkpath(KESTRANE_ARTIFACT_DIR);
                picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/file-dialog-several-names.png");
            }
            EXPECT_TRUE(Strike({Press(c.finish)})) << c.name;
        });
        keys.start(50);
        HangGuard guard(20000);
        const int answer =
            c.save ? TFileSaveDialog(nullptr, data).Execute() : TFileOpenDialog(nullptr, data).Execute();
        EXPECT_TRUE(typed) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
        std::vector<std::string> chosen;
        for (const ORX::String &path : data.FileNames)
            chosen.push_back(path.narrow());
        std::vector<std::string> expected;
        for (const std::string &name : c.chosen)
            expected.push_back(mFolder.file(name));
        EXPECT_EQ(chosen, expected) << c.name;
        EXPECT_EQ(data.FileName.narrow(), expected.empty() ? std::string() : expected.front()) << c.name;
    }
}
// A name typed through the X server without its extension, Return: the dialog once checked the bare name
// itself and refused it as a file not found. It is the file with the extension of the filter chosen (the
// first unless the second is chosen with the keyboard first), or the default extension without a filter.
TEST_F(FileDialogOnScreen, ANameTypedWithoutItsExtensionIsTheFileWithTheFiltersExtension)
{
    for (const char *name : {"spot1.kssym", "spot1", "front.jpg", "front.png"})
        WriteFile(mFolder.file(name), "x");
    struct Case
    {
        const char *filter;
        const char *defaultExtension;
        bool secondFilter;
        const char *typed;
        const char *chosen;
    };
    const Case cases[] = {
        {"Kestrane Symbol file (*.kssym)|*.kssym|", "kssym", false, "spot1", "spot1.kssym"},
        {"", "kssym", false, "spot1", "spot1.kssym"},
        {"JPEG Image (*.jpg)|*.jpg|PNG Image (*.png)|*.png|", "jpg", false, "front", "front.jpg"},
        {"JPEG Image (*.jpg)|*.jpg|PNG Image (*.png)|*.png|", "jpg", true, "front", "front.png"},
    };
    for (const Case &c : cases)
    {
        const std::string name =
            std::string(c.typed) + " with " + c.filter + (c.secondFilter ? " second" : "");
        TOpenSaveDialog::TData data(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, c.filter, {},
                                    ORX::String(mFolder.path()), c.defaultExtension);
        bool typed = false;
        QTimer keys;
        QObject::connect(&keys, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *field = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
            if (typed || !field || QApplication::activeWindow() != dialog ||
                !dialog->windowHandle()->isExposed())
                return;
            typed = true;
            keys.stop();
            if (c.secondFilter)
            {
                auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
                ASSERT_TRUE(types) << name;
                ASSERT_TRUE(ClickThroughServer(types)) << name;
                ASSERT_TRUE(RunUntil([] { return QApplication::activePopupWidget() != nullptr; })) << name;
                ASSERT_TRUE(PressThroughServer("Down Return")) << name;
                ASSERT_TRUE(RunUntil([types] { return types->currentIndex() == 1; })) << name;
            }
            ASSERT_TRUE(ClickThroughServer(field)) << name;
            ASSERT_TRUE(RunUntil([field] { return QApplication::focusWidget() == field; })) << name;
            std::string shown;
            ASSERT_TRUE(TypeOverThroughServer(field, c.typed, &shown))
                << name << ": the field shows " << shown;
            ASSERT_TRUE(ReturnUntilGone(dialog)) << name;
        });
        keys.start(50);
        HangGuard guard(20000);
        const int answer = TFileOpenDialog(nullptr, data).Execute();
        EXPECT_TRUE(typed) << name;
        EXPECT_EQ(answer, IDOK) << name;
        EXPECT_EQ(data.FileName.narrow(), mFolder.file(c.chosen)) << name;
    }
}
} // namespace
