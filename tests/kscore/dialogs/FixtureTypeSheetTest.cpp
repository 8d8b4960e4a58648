// The fixture-type editor over a type of the library: the Details page typed into and OK or Cancel, the
// symbol and picture chosen from files of any folder (only bare names are kept), and the symbol editor,
// whose drawing is saved into the symbols folder and nowhere else.

#include "kscore/dialogs/FixtureTypeSheet.h"
#include "kscore/dialogs/EditFixtureImageDlg.h"
#include "kscore/dialogs/SymbolPreview.h"
#include "kscore/document/FixtureLibrary.h"
#include "kscore/engine/EngineClassObjects.h"
#include "kscore/lib/util/ProductFolders.h"
#include "kscore/lib/windows/PictureControl.h"
#include "kscore/model/SymbolCache.h"
#include "kscore/module/ShowExchangeCommands.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/PlanItemClasses.h"
#include "kscore/reports/exchange/SymbolFile.h"
#include "platform/Files.h"
#include "platform/OpenDocumentFiles.h"
#include "platform/Storage.h"
#include "platform/owl/TGadgetWindow.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/dialogs/FixtureDialogDriving.h"
#include "tests/kscore/plan/PaletteButton.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zaf/client/FrameworkServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {
namespace TypeId = FixtureTypeId;

// The data folder of the test's own, so that the symbols and images folders are the test's.
class TestDataHome
{
public:
    TestDataHome()
    {
        if (const char *old = std::getenv("XDG_DATA_HOME"))
            mOld = old;
        setenv("XDG_DATA_HOME", QDir(mDir.path()).absolutePath().toUtf8().constData(), 1);
    }
    ~TestDataHome()
    {
        if (mOld)
            setenv("XDG_DATA_HOME", mOld->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    std::string Path() const { return QDir(mDir.path()).absolutePath().toStdString(); }
    std::string Other(const std::string &name) const
    {
        QDir(mDir.path()).mkpath("elsewhere");
        return QDir(mDir.path()).absoluteFilePath(QString::fromStdString("elsewhere/" + name)).toStdString();
    }

private:
    QTemporaryDir mDir;
    std::optional<std::string> mOld;
};

void TouchFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    file.write("x");
}

std::string ShownText(TDialog &page, int id)
{
    if (auto *combo = qobject_cast<QComboBox *>(page.GetDlgItemWidget(id)))
        return combo->currentText().toStdString();
    return page.GetDlgItemText(id).narrow();
}

class FixtureTypeSheetTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_NE(TestFramework(), nullptr);
        CreateContainer(library.put());
        for (FixtureClass *type : {spot.get(), wash.get()})
            library->Append(static_cast<IFixtureClass *>(type));
        spot->SetPower(575);
        spot->SetGelSize((150u << 16) | 150u);
        SymbolCache::Clear();
        // Symbol files written as the plan would write them, each save remembered.
        SymbolFileFunctions files;
        files.save = [this](const ORX::String &path, IDrawing *drawing) {
            saved.push_back({path.narrow(), COMPtr<IDrawing>(drawing)});
            QFile file(QString::fromStdString(path.narrow()));
            return file.open(QIODevice::WriteOnly) && file.write("symbol") == 6;
        };
        SetSymbolFileFunctions(files);
    }
    void TearDown() override
    {
        SetSymbolFileFunctions({});
        SymbolCache::Clear();
        DialogTest::TearDown();
    }

    struct Saved
    {
        std::string path;
        COMPtr<IDrawing> drawing;
    };

    TestDataHome data;
    COMPtr<FixtureClass> spot = NamedType("Spot 575", "Profiles", "Acme");
    COMPtr<FixtureClass> wash = NamedType("Wash 1k", "Washes", "Bolt");
    COMPtr<IContainer> library;
    std::vector<Saved> saved;
};

TEST_F(FixtureTypeSheetTest, OkWritesWhatWasTypedAndCancelLeavesTheTypeAsItWas)
{
    struct Case
    {
        const char *name;
        int button;
    };
    const Case cases[] = {{"cancelled", IDCANCEL}, {"OK", IDOK}};
    for (const Case &c : cases)
    {
        const double weight = spot->Weight().Value();
        const double vertical = spot->BeamAngle(FixtureClass::kBeamVerticalId).Value();
        DWORD kind = 0;
        spot->GetBeamKind(&kind);
        ASSERT_EQ(kind, FixtureClass::kBeamAdjustable) << c.name;
        script.WorkDialog([&c, this](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            EXPECT_EQ(sheet.GetWidget()->windowTitle().toStdString(), "Edit Light");
            TPropertyPage &details = PageOf(sheet, 0);
            EXPECT_EQ(ShownText(details, TypeId::Name), "Spot 575") << c.name;
            EXPECT_EQ(ShownText(details, TypeId::Power), "575W") << c.name;
            EXPECT_EQ(ShownText(details, TypeId::GelX), "150") << c.name;
            EXPECT_EQ(ShownText(details, TypeId::Category), "Profiles") << c.name;
            auto *categories = qobject_cast<QComboBox *>(details.GetDlgItemWidget(TypeId::Category));
            ASSERT_NE(categories, nullptr);
            ASSERT_EQ(categories->count(), 2) << c.name;
            EXPECT_EQ(categories->itemText(1).toStdString(), "Washes") << c.name;
            EXPECT_EQ(ShownText(details, TypeId::Row1Label), "Angle(max):") << c.name;
            ASSERT_TRUE(TypeInto(details, TypeId::Name, "Zoom 2")) << c.name;
            ASSERT_TRUE(TypeInto(details, TypeId::Manufacturer, "Cobalt")) << c.name;
            ASSERT_TRUE(TypeInto(details, TypeId::Category, "Zooms")) << c.name;
            ASSERT_TRUE(TypeInto(details, TypeId::Power, "1200 W")) << c.name;
            ASSERT_TRUE(TypeInto(details, TypeId::GelX, "250")) << c.name;
            ASSERT_TRUE(TypeInto(details, TypeId::GelY, "200")) << c.name;
            ASSERT_TRUE(TypeInto(details, TypeId::Weight, "12")) << c.name;
            ASSERT_TRUE(LeaveField()) << c.name;
            TickBox(details, TypeId::BarnDoors);
            ASSERT_TRUE(FocusItem(details, TypeId::BeamType)) << c.name;
            ASSERT_TRUE(Strike({Press(Qt::Key_Down)})) << c.name;
            EXPECT_EQ(ShownText(details, TypeId::Row1Label), "Angle(H):") << c.name;
            EXPECT_EQ(ShownText(details, TypeId::Row2Label), "Angle(V):") << c.name;
            EXPECT_TRUE(details.GetDlgItemWidget(TypeId::Beam2)->isVisible()) << c.name;
            ASSERT_TRUE(TypeInto(details, TypeId::Beam2, "33")) << c.name;
            ASSERT_TRUE(LeaveField()) << c.name;
            if (c.button == IDOK)
            {
                EXPECT_TRUE(SavePicture(sheet, "fixture-type-editor.png"));
            }
            ClickButton(sheet, c.button);
        });
        RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
        ASSERT_TRUE(script.Finished()) << c.name;
        const bool ok = c.button == IDOK;
        EXPECT_EQ(spot->Name().Value().narrow(), ok ? "Zoom 2" : "Spot 575") << c.name;
        EXPECT_EQ(spot->Manufacturer().Value().narrow(), ok ? "Cobalt" : "Acme") << c.name;
        EXPECT_EQ(spot->Category().Value().narrow(), ok ? "Zooms" : "Profiles") << c.name;
        EXPECT_EQ(spot->GetPower(), ok ? 1200u : 575u) << c.name;
        DWORD gel = 0;
        spot->GetGelSize(&gel);
        EXPECT_EQ(gel, ok ? ((250u << 16) | 200u) : ((150u << 16) | 150u)) << c.name;
        EXPECT_EQ(spot->AccessoryFlags().hasBarnDoors, !ok) << c.name;
        spot->GetBeamKind(&kind);
        EXPECT_EQ(kind, ok ? FixtureClass::kBeamAsymmetric : FixtureClass::kBeamAdjustable) << c.name;
        EXPECT_EQ(spot->Weight().Value() != weight, ok) << c.name << ": weight " << spot->Weight().Value();
        EXPECT_EQ(spot->BeamAngle(FixtureClass::kBeamVerticalId).Value() != vertical, ok)
            << c.name << ": vertical angle " << spot->BeamAngle(FixtureClass::kBeamVerticalId).Value();
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// Typed through the X server into the Details page, then a click on OK: a gel size of 2500 was once stored
// without a word, and the type's adjusters held a weight or an angle past their limits at the limit; a name
// of blanks (plain or any other that shows nothing) was taken. Each number field now tells its range, the
// name that it shows nothing, the sheet stays open on the field as typed, and the type is unchanged.
TEST_F(FixtureTypeSheetTest, ANumberOutsideItsFieldsRangeOrABlankNameIsToldOnOkAndTheTypeKeepsItsValues)
{
    struct Case
    {
        int field;
        std::string typed;
        const char *message;
        bool pasted = false;
    };
    const char *const gel = "Value not in range 0 to 2000.";
    const char *const weight = "Value not in range 100 g to 100.0 Kg.";
    const char *const angle = "Value not in range 0.0 to 90.0.";
    const char *const blank = "This name cannot be used because it does not contain any visible characters";
    const Case cases[] = {
        {TypeId::Name, "   ", blank},
        // No-break spaces; an em space and an ideographic space; a zero-width space: pasted, as no key gives
        // them.
        {TypeId::Name, "\xC2\xA0\xC2\xA0", blank, true},
        {TypeId::Name, "\xE2\x80\x83\xE3\x80\x80", blank, true},
        {TypeId::Name, "\xE2\x80\x8B", blank, true},
        {TypeId::Power, "99999999999W", "Value not in range 0 to 4294967295."},
        {TypeId::GelX, "2500", gel},
        {TypeId::GelY, "2001", gel},
        {TypeId::GelX, "", gel},
        {TypeId::Weight, "500", weight},
        {TypeId::Weight, "0.05", weight},
        {TypeId::Weight, "heavy", weight},
        {TypeId::Beam1, "120", angle},
        {TypeId::Field1, "-5", angle},
        {TypeId::Beam2, "90.5", angle},
        {TypeId::Field2, "x", angle},
    };
    const auto values = [this] {
        DWORD gelSize = 0;
        spot->GetGelSize(&gelSize);
        std::ostringstream text;
        text << spot->Name().Value().narrow() << " " << spot->GetPower() << "W gel " << (gelSize >> 16) << "x"
             << (gelSize & 0xFFFF) << " weight " << spot->Weight().Value();
        for (DWORD id : {FixtureClass::kBeamMaxId, FixtureClass::kFieldMaxId, FixtureClass::kBeamMinId,
                         FixtureClass::kFieldMinId})
            text << " " << spot->BeamAngle(id).Value();
        return text.str();
    };
    const std::string before = values();
    for (const Case &c : cases)
    {
        const std::string name = "field " + std::to_string(c.field) + " \"" + c.typed + "\"";
        const std::size_t boxes = script.MessageBoxes().size();
        script.WorkDialog([&](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            TPropertyPage &details = PageOf(sheet, 0);
            // Into the name field with a click, on to the number field with Tab as a user goes through the
            // page's fields.
            ASSERT_TRUE(ClickItemThroughServer(details, TypeId::Name)) << name;
            ASSERT_TRUE(TabToThroughServer(details, c.field)) << name;
            if (c.pasted)
                ASSERT_TRUE(PasteOverThroughServer(
                    qobject_cast<QLineEdit *>(details.GetDlgItemWidget(c.field)), c.typed))
                    << name;
            else
                ASSERT_TRUE(TypeHereThroughServer(details, c.field, c.typed)) << name;
            script.AnswerMessageBox(IDOK);
            ASSERT_TRUE(ClickThroughServer(sheet.GetDlgItemWidget(IDOK))) << name;
            ASSERT_TRUE(RunUntil([&] {
                return sheet.IsModalEnded() || script.MessageBoxes().size() > boxes;
            })) << name;
            EXPECT_FALSE(sheet.IsModalEnded()) << name;
            EXPECT_EQ(ShownText(details, c.field), c.typed) << name << ": the field keeps what was typed";
            EXPECT_EQ(static_cast<TPropertySheet &>(sheet).GetCurrentPage(), 0) << name;
            EXPECT_TRUE(RunUntil([&] {
                return QApplication::focusWidget() == details.GetDlgItemWidget(c.field);
            })) << name
                << ": the field has the focus";
            if (c.field == TypeId::Beam2 && c.typed == "90.5")
            {
                EXPECT_TRUE(SavePicture(sheet, "fixture-type-editor-range.png"));
            }
            ClickButton(sheet, IDCANCEL);
        });
        RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
        ASSERT_TRUE(script.Finished()) << name;
        ASSERT_EQ(script.MessageBoxes().size(), boxes + 1) << name << ": " << Said(script);
        EXPECT_EQ(script.MessageBoxes().back().text.narrow(), c.message) << name;
        EXPECT_EQ(values(), before) << name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(FixtureTypeSheetTest, AChosenSymbolOrPictureKeepsOnlyABareFileName)
{
    struct Case
    {
        const char *name;
        int page;
        int button;
        const char *file; // made in a folder other than the program's
        const char *kept; // the name the type has after OK
        bool refused;
    };
    const Case cases[] = {
        {"a symbol from another folder", 1, TypeId::ChooseSymbol, "spot.kssym", "spot.kssym", false},
        {"a symbol whose name names a drive", 1, TypeId::ChooseSymbol, "c:evil.kssym", "spot.kssym", true},
        {"a symbol whose name holds a control character", 1, TypeId::ChooseSymbol, "bell\a.kssym",
         "spot.kssym", true},
        {"a picture from another folder", 2, TypeId::ChooseImage, "spot.png", "spot.png", false},
        {"a picture whose name names a scheme", 2, TypeId::ChooseImage, "http:evil.png", "spot.png", true},
    };
    for (const Case &c : cases)
    {
        const std::size_t boxes = script.MessageBoxes().size();
        const std::string path = data.Other(c.file);
        TouchFile(path);
        script.WorkDialog([&c, &path, this](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_TRUE(ClickSheetTab(sheet, c.page)) << c.name;
            TPropertyPage &page = PageOf(sheet, c.page);
            script.WorkCommonDialog([&path](TCommonDialog &dialog) {
                dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText(ORX::String(path));
                return IDOK;
            });
            if (c.refused)
                script.AnswerMessageBox(IDOK);
            ClickButton(page, c.button);
            if (!c.refused)
            {
                EXPECT_NE(ShownText(page, TypeId::SymbolName).find(c.file), std::string::npos) << c.name;
            }
            ClickButton(sheet, IDOK);
        });
        RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
        EXPECT_TRUE(script.Finished()) << c.name;
        ORX::String kept = spot->SymbolName();
        if (c.page == 2)
            spot->GetImage(&kept);
        EXPECT_EQ(kept.narrow(), c.kept) << c.name;
        EXPECT_EQ(script.MessageBoxes().size(), boxes + (c.refused ? 1 : 0))
            << c.name << ": " << Said(script);
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// The real file dialog the choosers open, worked through the X server: once it is the active window, a
// click into its name field, the text typed over what the field shows and Return. A guard closes a dialog
// that is still open long after, so a fault fails the test rather than hanging it.
class FileDialogHand
{
public:
    FileDialogHand(std::string typed, std::string picture = {})
        : mTyped(std::move(typed)), mPicture(std::move(picture))
    {
        QObject::connect(&mKeys, &QTimer::timeout, [this] { Type(); });
        mKeys.start(50);
        mGuard.setSingleShot(true);
        QObject::connect(&mGuard, &QTimer::timeout, [] {
            if (auto *open = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
                open->reject();
        });
        mGuard.start(20000);
    }
    bool Typed() const { return mTyped.empty() || mDone; }

private:
    void Type()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *field = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
        if (mDone || !field || QApplication::activeWindow() != dialog || !dialog->windowHandle()->isExposed())
            return;
        mDone = true;
        mKeys.stop();
        ASSERT_TRUE(ClickThroughServer(field));
        ASSERT_TRUE(RunUntil([field] { return QApplication::focusWidget() == field; }));
        std::string shown;
        ASSERT_TRUE(TypeOverThroughServer(field, mTyped, &shown))
            << mTyped << " typed, the field shows " << shown;
        if (!mPicture.empty())
        {
            SyncWithWindowSystem();
            QDir().mkpath(KESTRANE_ARTIFACT_DIR);
            QGuiApplication::primaryScreen()
                ->grabWindow(dialog->winId())
                .save(QString(KESTRANE_ARTIFACT_DIR) + "/" + QString::fromStdString(mPicture));
        }
        ASSERT_TRUE(ReturnUntilGone(dialog));
    }

    std::string mTyped;
    std::string mPicture;
    bool mDone = false;
    QTimer mKeys;
    QTimer mGuard;
};

// A small picture file of the colour, as a camera or a paint program writes one.
void WritePicture(const std::string &path, Qt::GlobalColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path))) << path;
}

// Names typed without their extension into the real file dialog of the Image and Picture pages: the
// dialog itself once refused "spot1" when spot1.kssym was there. The symbol chooser completes the name
// with .kssym, the picture chooser with .jpg.
TEST_F(FixtureTypeSheetTest, ANameTypedWithoutItsExtensionIntoTheFileDialogFindsTheFile)
{
    const std::string symbols = GetSymbolsFolder().narrow();
    const std::string images = GetImagesFolder().narrow();
    ASSERT_FALSE(symbols.empty());
    ASSERT_FALSE(images.empty());
    TouchFile(symbols + "spot1.kssym");
    TouchFile(symbols + "spot1");
    WritePicture(images + "front.jpg", Qt::darkGreen);
    WritePicture(images + "front.png", Qt::darkRed);
    struct Case
    {
        int page;
        int button;
        const char *typed;
        const char *kept;
    };
    const Case cases[] = {
        {1, TypeId::ChooseSymbol, "spot1", "spot1.kssym"},
        {2, TypeId::ChooseImage, "front", "front.jpg"},
    };
    for (const Case &c : cases)
    {
        std::unique_ptr<FileDialogHand> hand;
        script.WorkDialog([&](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_TRUE(ClickSheetTab(sheet, c.page)) << c.typed;
            TPropertyPage &page = PageOf(sheet, c.page);
            script.WorkCommonDialog([&](TCommonDialog &dialog) {
                hand = std::make_unique<FileDialogHand>(
                    c.typed, c.page == 1 ? "file-dialog-name-without-extension.png" : "");
                return dialog.RunOnScreen();
            });
            ClickButton(page, c.button);
            EXPECT_TRUE(hand && hand->Typed()) << c.typed;
            EXPECT_NE(ShownText(page, TypeId::SymbolName).find(c.kept), std::string::npos)
                << c.typed << ": " << ShownText(page, TypeId::SymbolName);
            if (c.page == 2)
            {
                const TPicture *shown =
                    static_cast<FixturePicturePage &>(page).GetPictureControl().GetPicture();
                ASSERT_NE(shown, nullptr) << "the picture shows";
            }
            ClickButton(sheet, IDOK);
        });
        RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
        EXPECT_TRUE(script.Finished()) << c.typed;
        ORX::String kept = spot->SymbolName();
        if (c.page == 2)
            spot->GetImage(&kept);
        EXPECT_EQ(kept.narrow(), c.kept) << c.typed;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
    EXPECT_TRUE(script.MessageBoxes().empty()) << Said(script);
}

// The Image page's "..." clicked through the X server opens the symbol chooser on the symbols folder: it
// lists every file there, whatever its name, as choosable, and offers no filter (it once listed only
// *.kssym files). Escape closes it and the type keeps its symbol.
TEST_F(FixtureTypeSheetTest, TheSymbolChooserListsEveryFileOfTheSymbolsFolder)
{
    const std::string symbols = GetSymbolsFolder().narrow();
    ASSERT_FALSE(symbols.empty());
    const QStringList files{"spot1.kssym", "wash.dxf", "notes.txt", "README"};
    for (const QString &name : files)
        TouchFile(symbols + name.toStdString());
    QStringList listed;
    QStringList filters;
    bool seenAll = false;
    script.WorkDialog([&](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        ASSERT_TRUE(ClickSheetTab(sheet, 1));
        TPropertyPage &page = PageOf(sheet, 1);
        script.WorkCommonDialog([&](TCommonDialog &dialog) {
            // The folder is read while the dialog shows: its list is looked at until every file is in it.
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, [&] {
                auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                auto *view = chooser ? chooser->findChild<QListView *>("listView") : nullptr;
                if (seenAll || !view || !chooser->isActiveWindow())
                    return;
                listed.clear();
                for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                {
                    const QModelIndex item = view->model()->index(row, 0, view->rootIndex());
                    if (view->model()->flags(item) & Qt::ItemIsEnabled)
                        listed << item.data().toString();
                }
                listed.sort();
                if (!std::all_of(files.begin(), files.end(),
                                 [&](const QString &f) { return listed.contains(f); }))
                    return;
                seenAll = true;
                filters = chooser->nameFilters();
                SyncWithWindowSystem();
                QDir().mkpath(KESTRANE_ARTIFACT_DIR);
                QGuiApplication::primaryScreen()
                    ->grabWindow(chooser->winId())
                    .save(QString(KESTRANE_ARTIFACT_DIR) + "/symbol-chooser.png");
                EXPECT_TRUE(PressThroughServer("Escape"));
            });
            look.start(50);
            HangGuard guard(20000);
            return dialog.RunOnScreen();
        });
        ASSERT_TRUE(ClickThroughServer(page.GetDlgItemWidget(TypeId::ChooseSymbol)));
        ASSERT_TRUE(RunUntil(
            [&] {
                QWidget *modal = QApplication::activeModalWidget();
                return seenAll && !(modal && modal->inherits("QFileDialog"));
            },
            30000));
        ClickButton(sheet, IDCANCEL);
    });
    const ORX::String symbol = spot->SymbolName();
    RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(seenAll) << listed.join(", ").toStdString();
    EXPECT_TRUE(filters.isEmpty() || filters == QStringList{"All Files (*)"})
        << filters.join("; ").toStdString();
    EXPECT_EQ(spot->SymbolName(), symbol) << "Escape chose nothing";
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// A picture chosen in the real file dialog from a folder other than the images folder: the type names its
// picture by file name alone, so the picture shown and kept was none. It is copied into the images folder;
// a different picture of that name there already is not replaced and the choice is refused with the reason.
TEST_F(FixtureTypeSheetTest, APictureChosenFromAnotherFolderIsCopiedIntoTheImagesFolder)
{
    const std::string images = GetImagesFolder().narrow();
    ASSERT_FALSE(images.empty());
    WritePicture(data.Other("stage.jpg"), Qt::darkBlue);
    WritePicture(data.Other("taken.jpg"), Qt::yellow);
    WritePicture(images + "taken.jpg", Qt::cyan);
    const std::string takenBefore = ReadFile(images + "taken.jpg");
    struct Case
    {
        std::string typed;
        const char *refusal;
        const char *kept;
    };
    const std::string stage = data.Other("stage.jpg");
    const std::string copied = (std::filesystem::path(images) / "stage.jpg").string();
    // Typed without its extension, the chooser's default.
    const Case cases[] = {
        {stage.substr(0, stage.size() - 4), nullptr, "stage.jpg"},
        {data.Other("taken.jpg"),
         "The Images folder already holds another picture called taken.jpg. Rename the picture to choose it.",
         "stage.jpg"},
    };
    for (const Case &c : cases)
    {
        std::unique_ptr<FileDialogHand> hand;
        const std::size_t boxes = script.MessageBoxes().size();
        script.WorkDialog([&](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_TRUE(ClickSheetTab(sheet, 2)) << c.typed;
            auto &page = static_cast<FixturePicturePage &>(PageOf(sheet, 2));
            script.WorkCommonDialog([&](TCommonDialog &dialog) {
                hand = std::make_unique<FileDialogHand>(c.typed);
                return dialog.RunOnScreen();
            });
            if (c.refusal)
                script.AnswerMessageBox(IDOK);
            ClickButton(page, TypeId::ChooseImage);
            EXPECT_TRUE(hand && hand->Typed()) << c.typed;
            EXPECT_EQ(ShownText(page, TypeId::ImageName), c.refusal ? "stage.jpg" : copied) << c.typed;
            EXPECT_NE(page.GetPictureControl().GetPicture(), nullptr) << c.typed << ": the picture shows";
            if (!c.refusal)
            {
                EXPECT_TRUE(SavePicture(sheet, "fixture-type-picture-copied.png"));
            }
            ClickButton(sheet, IDOK);
        });
        RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
        EXPECT_TRUE(script.Finished()) << c.typed;
        ORX::String kept;
        spot->GetImage(&kept);
        EXPECT_EQ(kept.narrow(), c.kept) << c.typed;
        ASSERT_EQ(script.MessageBoxes().size(), boxes + (c.refusal ? 1 : 0))
            << c.typed << ": " << Said(script);
        if (c.refusal)
        {
            EXPECT_EQ(script.MessageBoxes().back().text.narrow(), c.refusal);
        }
    }
    EXPECT_EQ(ReadFile(copied), ReadFile(stage)) << "the copy is the picture";
    EXPECT_EQ(ReadFile(images + "taken.jpg"), takenBefore) << "the picture there is kept";
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// The symbol editor's tool of the name, pressed on its palette button.
void ChooseSymbolTool(SymbolPreview &control, const char *name)
{
    const auto [bar, at] = PaletteButton(control, name);
    ASSERT_NE(bar, nullptr) << "no button for " << name;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(RunUntil([&] { return control.GetStatusText(1).narrow() == name; })) << name;
}

// A click into the symbol editor's drawing: the pointer moved there first, as the hand does, then clicked.
void ClickOnDrawing(QWidget *pane, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(pane->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pane, &move);
    QTest::mouseClick(pane, Qt::LeftButton, {}, at);
}

TEST_F(FixtureTypeSheetTest, TheSymbolEditorSavesANewSymbolIntoTheSymbolsFolderOnly)
{
    const std::string symbols = GetSymbolsFolder().narrow();
    ASSERT_FALSE(symbols.empty());
    TouchFile(symbols + "taken.kssym");
    struct Answer
    {
        std::string path; // typed into the save dialog
        const char *said; // the refusal, or nothing
        int reply;        // to the refusal
    };
    struct Case
    {
        const char *name;
        std::vector<Answer> answers;
        bool drawn;
        const char *kept;
    };
    const Case cases[] = {
        {"another folder, then given up",
         {{data.Other("new.kssym"), FixtureDrawingPage::kWrongFolder, IDCANCEL}},
         false,
         ""},
        {"a name in use, then a new one",
         {{symbols + "taken.kssym", FixtureDrawingPage::kNotUnique, IDOK}, {symbols + "fresh.kssym", "", 0}},
         true,
         "fresh.kssym"},
    };
    for (const Case &c : cases)
    {
        spot->SetSymbolName({});
        saved.clear();
        script.WorkDialog([&c, this](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_TRUE(ClickSheetTab(sheet, 1)) << c.name;
            TPropertyPage &page = PageOf(sheet, 1);
            for (const Answer &answer : c.answers)
            {
                script.WorkCommonDialog([&answer](TCommonDialog &dialog) {
                    dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText(ORX::String(answer.path));
                    return IDOK;
                });
                if (*answer.said)
                    script.AnswerMessageBox(answer.reply);
            }
            if (c.drawn)
                script.WorkDialog([&c](TDialog &dialog) {
                    auto &editor = static_cast<EditFixtureImageDlg &>(dialog);
                    ASSERT_TRUE(ShowAndActivate(editor));
                    SymbolPreview &control = editor.GetDrawingControl();
                    QWidget *pane = control.GetPane()->GetWidget();
                    // Above the origin's cross lines, so that the line shows in the picture.
                    const QPoint middle(pane->width() / 2, pane->height() / 2 - 30);
                    const auto click = [pane](QPoint at) { ClickOnDrawing(pane, at); };
                    // A line takes two clicks: its two ends.
                    ChooseSymbolTool(control, "Line tool");
                    click(middle - QPoint(40, 0));
                    click(middle + QPoint(40, 0));
                    // Without a reference point OK says why and keeps the editor open.
                    ClickButton(editor, IDOK);
                    EXPECT_FALSE(editor.IsModalEnded()) << c.name;
                    ChooseSymbolTool(control, "Set reference");
                    click(middle + QPoint(40, 0));
                    EXPECT_TRUE(SavePicture(editor, "fixture-symbol-editor.png"));
                    ClickButton(editor, IDOK);
                });
            if (c.drawn)
                script.AnswerMessageBox(IDOK);
            ClickButton(page, TypeId::EditSymbol);
            EXPECT_EQ(ShownText(page, TypeId::SymbolName), c.kept) << c.name;
            ClickButton(sheet, IDOK);
        });
        RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(spot->SymbolName().narrow(), c.kept) << c.name;
        if (!c.drawn)
        {
            EXPECT_TRUE(saved.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(saved.size(), 1u) << c.name;
        EXPECT_EQ(saved[0].path, symbols + c.kept) << c.name;
        auto *drawing = dynamic_cast<CDrawing *>(saved[0].drawing.get());
        ASSERT_NE(drawing, nullptr) << c.name;
        EXPECT_EQ(drawing->Items().size(), 1u) << c.name;
        EXPECT_NEAR(drawing->ReferencePoint().x, 0.0, 1e-9) << c.name;
        COMPtr<IDrawing> shown;
        spot->GetSymbol(shown.put());
        EXPECT_EQ(shown.get(), saved[0].drawing.get()) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// A type's symbol whose name in the symbols folder is a link (symbolic or hard) to the file of an open show:
// Edit Symbol says so before the editor opens, so nothing drawn is lost to it, and writes nothing; the
// show's file keeps every byte and the type its symbol's name.
TEST_F(FixtureTypeSheetTest, EditSymbolRefusesASymbolThatIsTheFileOfAnOpenDocument)
{
    const std::string symbols = GetSymbolsFolder().narrow();
    ASSERT_FALSE(symbols.empty());
    const std::string show = data.Other("show.ksshow");
    WriteFile(show, "the show's own bytes");
    std::filesystem::create_directories(symbols);
    std::filesystem::create_symlink(show, symbols + "linked.kssym");
    std::filesystem::create_hard_link(show, symbols + "hard.kssym");
    SetOpenDocumentFileQuestion([&](const std::string &path) { return SameFile(path, show); });
    for (const char *name : {"linked.kssym", "hard.kssym"})
    {
        spot->SetSymbolName(ORX::String(name));
        saved.clear();
        script.WorkDialog([&](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_TRUE(ClickSheetTab(sheet, 1)) << name;
            TPropertyPage &page = PageOf(sheet, 1);
            script.AnswerMessageBox(IDOK);
            ClickButton(page, TypeId::EditSymbol);
            EXPECT_EQ(ShownText(page, TypeId::SymbolName), name);
            ClickButton(sheet, IDOK);
        });
        RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
        EXPECT_TRUE(script.Finished()) << name;
        ASSERT_FALSE(script.MessageBoxes().empty()) << name;
        EXPECT_EQ(script.MessageBoxes().back().text.narrow(),
                  symbols + name + "\n" + kOpenDocumentFileRefusal);
        EXPECT_EQ(script.MessageBoxes().back().flags & MB_ICONMASK, MB_ICONSTOP) << name;
        EXPECT_TRUE(saved.empty()) << name;
        EXPECT_EQ(ReadFile(show), "the show's own bytes") << name;
        EXPECT_EQ(spot->SymbolName().narrow(), name);
    }
    SetOpenDocumentFileQuestion({});
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// The symbol editor at the size it opens: its tool column was taller than the window, so the last tools
// were out of reach, and its status line wider, so the last fields were cut off. The tools go on in a
// second column and the fields in a second row; the last tool is pressed with the X server's pointer.
TEST_F(FixtureTypeSheetTest, TheSymbolEditorShowsEveryToolAndItsWholeStatusLine)
{
    const auto inside = [](const TRect &outer, const TRect &inner) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    };
    const auto show = [](const TRect &r) {
        return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
               "," + std::to_string(r.bottom) + ")";
    };
    COMPtr<CDrawing> drawing(new CDrawing);
    script.WorkDialog([&](TDialog &dialog) {
        auto &editor = static_cast<EditFixtureImageDlg &>(dialog);
        ASSERT_TRUE(ShowAndActivate(editor));
        SymbolPreview &control = editor.GetDrawingControl();
        const TRect area = control.GetWindowRect();
        TGadgetWindow *tools = control.GetToolBar();
        ASSERT_NE(tools, nullptr);
        EXPECT_TRUE(inside(area, tools->GetWindowRect()))
            << show(tools->GetWindowRect()) << " in " << show(area);
        const TRect toolsClient = tools->GetClientRect();
        // A button for every entry of the palette, and the separator between the tools and the commands.
        const auto buttons =
            std::count_if(tools->GetGadgets().begin(), tools->GetGadgets().end(), [](const auto &gadget) {
                return dynamic_cast<TSeparatorGadget *>(gadget.get()) == nullptr;
            });
        ASSERT_EQ(static_cast<std::size_t>(buttons), control.GetPalette().size());
        for (const auto &gadget : tools->GetGadgets())
            EXPECT_TRUE(inside(toolsClient, gadget->GetBounds()))
                << "tool " << gadget->GetId() << " at " << show(gadget->GetBounds()) << " in "
                << show(toolsClient);
        EXPECT_GE(tools->GetLineCount(), 2) << "the tools take a second column";
        for (int field = 1; field <= DrawingControl::kStatusFields; ++field)
        {
            TWindow *status = control.GetStatusField(field);
            ASSERT_NE(status, nullptr) << field;
            EXPECT_TRUE(inside(area, status->GetWindowRect()))
                << "status field " << field << " at " << show(status->GetWindowRect()) << " in "
                << show(area);
        }
        // The last tool of the palette, out of reach before, pressed by the pointer.
        std::size_t last = 0;
        for (std::size_t i = 0; i < control.GetPalette().size(); ++i)
            if (control.GetPalette()[i]->GetKind() == PalleteEntry::kTool)
                last = i;
        TGadget *button = tools->GadgetWithId(static_cast<int>(DrawingControl::kFirstPaletteCommand + last));
        ASSERT_NE(button, nullptr);
        const TRect bounds = button->GetBounds();
        ASSERT_TRUE(ClickThroughServer(
            tools->GetWidget(), QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2)));
        const std::string name =
            static_cast<MouseTool *>(control.GetPalette()[last].get())->GetName().narrow();
        EXPECT_TRUE(RunUntil([&] { return control.GetStatusText(1).narrow() == name; }))
            << name << " / " << control.GetStatusText(1).narrow();
        EXPECT_TRUE(SavePicture(editor, "fixture-symbol-editor-all-tools.png"));
        ClickButton(editor, IDCANCEL);
    });
    EditFixtureImageDlg editor(&owner, drawing.get());
    EXPECT_EQ(editor.Execute(), IDCANCEL);
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// The classes a library and its symbols are read back through, which the core's entry registers in the
// program: fixture types, the symbol's drawing and its lines. A class registered before stays as it is.
void RegisterReadBackClasses()
{
    RegisterEngineClassObjects();
    IObjectFactory *factory = GetObjectFactory();
    ASSERT_NE(factory, nullptr);
    for (IUnknown *made : {MakeDrawingItemClass<CDrawing>(), MakeDrawingItemClass<Line>()})
    {
        const COMPtr<IUnknown> held(made);
        factory->RegisterClassObject(held.get());
    }
}

// The symbol files of the program (the reader and writer the core's entry installs): the symbol the editor
// draws becomes a compound file of the one stream "drawing" in the symbols folder, and nothing else is
// written; a library read afresh with the cache forgotten, as the next start of the program reads it, finds
// the same drawing in that file.
TEST_F(FixtureTypeSheetTest, AnEditedSymbolIsASymbolFileThatTheNextStartFindsAgain)
{
    RegisterReadBackClasses();
    InstallShowExchanges();
    const std::string symbols = GetSymbolsFolder().narrow();
    ASSERT_FALSE(symbols.empty());
    spot->SetSymbolName({});
    std::vector<Point> drawn;
    script.WorkDialog([&](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        ASSERT_TRUE(ClickSheetTab(sheet, 1));
        TPropertyPage &page = PageOf(sheet, 1);
        script.WorkCommonDialog([&](TCommonDialog &dialog) {
            dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText(ORX::String(symbols + "spot.kssym"));
            return IDOK;
        });
        script.WorkDialog([&](TDialog &dialog) {
            auto &editor = static_cast<EditFixtureImageDlg &>(dialog);
            ASSERT_TRUE(ShowAndActivate(editor));
            SymbolPreview &control = editor.GetDrawingControl();
            QWidget *pane = control.GetPane()->GetWidget();
            const QPoint middle(pane->width() / 2, pane->height() / 2 - 30);
            const auto click = [pane](QPoint at) { ClickOnDrawing(pane, at); };
            ChooseSymbolTool(control, "Line tool");
            click(middle - QPoint(40, 0));
            click(middle + QPoint(40, 20));
            ChooseSymbolTool(control, "Set reference");
            click(middle - QPoint(40, 0));
            ClickButton(editor, IDOK);
        });
        ClickButton(page, TypeId::EditSymbol);
        EXPECT_EQ(ShownText(page, TypeId::SymbolName), "spot.kssym");
        ClickButton(sheet, IDOK);
    });
    RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
    ASSERT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
    ASSERT_EQ(spot->SymbolName().narrow(), "spot.kssym");
    COMPtr<IDrawing> kept;
    spot->GetSymbol(kept.put());
    auto *edited = dynamic_cast<CDrawing *>(kept.get());
    ASSERT_NE(edited, nullptr);
    ASSERT_EQ(edited->Items().size(), 1u);
    drawn = edited->Items()[0]->Points();

    // The one file written is the symbol, in the symbols folder.
    std::vector<std::string> written;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(data.Path()))
        if (entry.is_regular_file())
            written.push_back(std::filesystem::relative(entry.path(), data.Path()).string());
    EXPECT_EQ(written, std::vector<std::string>{"Kestrane/LX Symbols/spot.kssym"});
    const std::string file = symbols + "spot.kssym";
    if (HaveGsf())
    {
        EXPECT_EQ(GsfList(file), (std::map<std::string, char>{{"drawing", 'f'}}));
    }

    // The library as the program saves it, read at the next start with the cache empty.
    TempDir saved("symbol-library");
    const std::string path = saved.file("FixtureLibrary.ksflib");
    {
        FixtureLibrary types;
        ASSERT_EQ(types.AddFixtureClass(static_cast<IFixtureClass *>(spot.get())), S_OK);
        COMPtr<IStorage> storage;
        ASSERT_EQ(StgCreateDocfile(ORX::String(path).utf16(),
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.put()),
                  S_OK);
        ASSERT_TRUE(types.Write(storage.get()));
        ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    }
    SymbolCache::Clear();
    FixtureLibrary reread;
    COMPtr<IStorage> storage;
    ASSERT_EQ(StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                             0, storage.put()),
              S_OK);
    ASSERT_TRUE(reread.Read(storage.get()));
    auto *type = dynamic_cast<FixtureClass *>(reread.FindFixtureClass(ORX::String("Spot 575")));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->SymbolName().narrow(), "spot.kssym");
    COMPtr<IDrawing> found;
    type->GetSymbol(found.put());
    auto *read = dynamic_cast<CDrawing *>(found.get());
    ASSERT_NE(read, nullptr) << "the symbol was found in its file";
    EXPECT_NE(read, edited) << "read from the file, not kept from before";
    ASSERT_EQ(read->Items().size(), 1u);
    EXPECT_EQ(read->Items()[0]->Points(), drawn);
    EXPECT_EQ(read->ReferencePoint().x, edited->ReferencePoint().x);
    EXPECT_EQ(read->ReferencePoint().y, edited->ReferencePoint().y);
}

// A show opened from the symbol's file while the editor is up (a later start hands one over): the symbol's
// write itself refuses the file, the user is told with the same box, and the show's file keeps every byte.
// An ordinary symbol file under the same road is written.
TEST_F(FixtureTypeSheetTest, ASymbolWhoseFileBecameAnOpenDocumentsWhileTheEditorWasUpIsRefusedAtTheWrite)
{
    const std::string symbols = GetSymbolsFolder().narrow();
    ASSERT_FALSE(symbols.empty());
    const std::string show = data.Other("show.ksshow");
    WriteFile(show, "the show's own bytes");
    std::filesystem::create_directories(symbols);
    std::filesystem::create_symlink(show, symbols + "linked.kssym");
    // The symbol files written as the program writes them.
    RegisterReadBackClasses();
    InstallShowExchanges();
    struct Case
    {
        const char *name;
        bool opened;
    };
    const Case cases[] = {{"linked.kssym", true}, {"own.kssym", false}};
    for (const Case &c : cases)
    {
        spot->SetSymbolName(ORX::String(c.name));
        SetOpenDocumentFileQuestion({});
        script.WorkDialog([&](TDialog &sheet) {
            ASSERT_TRUE(ShowAndActivate(sheet));
            ASSERT_TRUE(ClickSheetTab(sheet, 1)) << c.name;
            TPropertyPage &page = PageOf(sheet, 1);
            script.WorkDialog([&](TDialog &dialog) {
                auto &editor = static_cast<EditFixtureImageDlg &>(dialog);
                ASSERT_TRUE(ShowAndActivate(editor));
                // One click with the Set reference tool, which OK asks for.
                SymbolPreview &control = editor.GetDrawingControl();
                QWidget *pane = control.GetPane()->GetWidget();
                ChooseSymbolTool(control, "Set reference");
                ClickOnDrawing(pane, QPoint(pane->width() / 2, pane->height() / 2));
                if (c.opened)
                    SetOpenDocumentFileQuestion(
                        [&](const std::string &path) { return SameFile(path, show); });
                ClickButton(editor, IDOK);
            });
            if (c.opened)
                script.AnswerMessageBox(IDOK);
            ClickButton(page, TypeId::EditSymbol);
            ClickButton(sheet, IDOK);
        });
        RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
        EXPECT_TRUE(script.Finished()) << c.name;
        EXPECT_EQ(ReadFile(show), "the show's own bytes") << c.name;
        EXPECT_EQ(spot->SymbolName().narrow(), c.name);
        if (c.opened)
        {
            ASSERT_FALSE(script.MessageBoxes().empty()) << c.name;
            EXPECT_EQ(script.MessageBoxes().back().text.narrow(),
                      symbols + c.name + "\n" + kOpenDocumentFileRefusal);
            EXPECT_EQ(script.MessageBoxes().back().flags & MB_ICONMASK, MB_ICONSTOP) << c.name;
            EXPECT_TRUE(std::filesystem::is_symlink(symbols + c.name));
        }
        else
            EXPECT_TRUE(LoadSymbolFile(ORX::String(symbols + c.name))) << c.name;
    }
    SetOpenDocumentFileQuestion({});
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

} // namespace

// The Image page's preview showed the ivory ground and the red axes alone: its zoom was asked for before it
// had a size. It shows the type's symbol a metre across, the symbol's middle (a drawing 11 m from its
// origin) in the preview's middle as a light of the type stands on it.
TEST_F(FixtureTypeSheetTest, TheImagePagePreviewShowsTheTypesSymbolAMetreAcross)
{
    COMPtr<CDrawing> symbol(new CDrawing);
    symbol->AddItem(COMPtr<DrawingItem>(new Circle(Point{10.0, 5.0}, 0.25)).get(), false);
    ASSERT_TRUE(SymbolCache::Store(ORX::String("far spot.kssym"), static_cast<IDrawing *>(symbol.get())));
    spot->SetSymbolName(ORX::String("far spot.kssym"));
    spot->RefreshSymbol();
    script.WorkDialog([this](TDialog &sheet) {
        ASSERT_TRUE(ShowAndActivate(sheet));
        ASSERT_TRUE(ClickSheetTab(sheet, 1));
        SymbolPreview &preview = static_cast<FixtureDrawingPage &>(PageOf(sheet, 1)).GetPreview();
        DrawingPane &pane = *preview.GetPane();
        const unsigned frames = pane.FrameCount();
        ASSERT_TRUE(RunUntil([&] { return pane.FrameCount() >= frames + 2; }, 20000));
        EXPECT_NEAR(pane.GetCanvas()->WorldToDeviceLengthX(1.0), pane.GetClientRect().Width(), 1.0);
        const QImage shown =
            QGuiApplication::primaryScreen()->grabWindow(pane.GetWidget()->winId()).toImage();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        shown.save(QString(KESTRANE_ARTIFACT_DIR) + "/fixture-type-image-page-preview.png");
        const QPoint middle(shown.width() / 2, shown.height() / 2);
        const int radius = static_cast<int>(std::lround(0.25 * shown.width()));
        const auto inked = [&](QPoint at) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (QColor(shown.pixel(at + QPoint(dx, dy))) == QColor(Qt::black))
                        return true;
            return false;
        };
        for (const QPoint edge :
             {QPoint(radius, 0), QPoint(-radius, 0), QPoint(0, radius), QPoint(0, -radius)})
            EXPECT_TRUE(inked(middle + edge)) << "the circle at " << edge.x() << ", " << edge.y();
        EXPECT_FALSE(inked(middle + QPoint(radius / 2, radius / 2))) << "inside the circle";
        ClickButton(sheet, IDCANCEL);
    });
    RunEditFixtureTypeSheet(&owner, static_cast<IFixtureClass *>(spot.get()), library.get());
    EXPECT_TRUE(script.Finished());
}
