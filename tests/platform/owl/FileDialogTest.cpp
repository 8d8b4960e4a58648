/*
 * Checks what the file dialogs make of a typed name, a chosen filter and their flags. Most tests
 * queue steps and message box answers on a scripted responder before Execute, which then takes
 * them in turn; a refused name leaves the dialog open and asks for the next step, and the result
 * is read from the TData the dialog was given. The responder also keeps the titles, the message
 * boxes and whatever came up without a script. The last test has no responder and works the Qt
 * dialog from a timer instead.
 */
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

namespace {
// Descriptions and patterns alternate between the bars, and the empty field made by the last two
// bars ends the list. Filters count from 1: the first has one extension, the second two patterns,
// the third a wildcard that gives no extension.
constexpr const char *kFilter = "Shows (*.kss)|*.kss|Text File (*.txt)|*.txt;*.text|All files (*.*)|*.*||";

ORX::String inFolder(const TempDir &folder, const std::string &name)
{
    return ORX::String(folder.file(name));
}

// A step that types the name, chooses the filter and presses OK.
ScriptedModalResponder::CommonDialogStep Type(const ORX::String &name, int filterIndex = 0)
{
    // Name and index are captured by value because the step runs later, inside Execute, when the
    // arguments of Type are gone. A dialog of another kind makes the reference cast throw.
    return [name, filterIndex](TCommonDialog &dialog) {
        auto &fileDialog = dynamic_cast<TOpenSaveDialog &>(dialog);
        fileDialog.SetFileNameText(name);
        if (filterIndex)
            fileDialog.SetFilterIndex(filterIndex);
        // OK only asks for the name to be taken: the dialog may still refuse it and ask for
        // another step.
        return IDOK;
    };
}

class FileDialogTest : public OwlTest
{
protected:
    TempDir mFolder{"filedialog"};
    ScriptedModalResponder mResponder;
    // Declared after the responder it refers to, so it is destroyed first.
    ScopedModalResponder mScope{mResponder};
};

TEST_F(FileDialogTest, FilterTextGivesItsPairsUpToTheEmptyField)
{
    TOpenSaveDialog::TData data(OFN_EXPLORER, kFilter);
    auto pairs = data.GetFilterPairs();
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[1].first, ORX::String("Text File (*.txt)"));
    EXPECT_EQ(pairs[1].second, ORX::String("*.txt;*.text"));
    EXPECT_TRUE(TOpenSaveDialog::TData(0, "Odd|").GetFilterPairs().empty());
}

// The chosen filter's first extension comes before the default one: "show" with the default
// *.ORXDOC becomes show.kss. The default counts where the filter has no extension of its own, and
// its leading "*." is dropped: "any" becomes any.ORXDOC.
TEST_F(FileDialogTest, TypedNameWithoutExtensionTakesTheChosenFiltersExtension)
{
    struct Case
    {
        const char *typed;
        int filterIndex;
        const char *defExt;
        const char *expected;
    };
    const Case cases[] = {
        {"show", 0, "*.ORXDOC", "show.kss"},     // filter index 0 chooses the first filter
        {"notes", 2, "kss", "notes.txt"},        // the first pattern of the chosen filter
        {"any", 3, "*.ORXDOC", "any.ORXDOC"},    // a filter without one extension: the default
        {"plain", 3, "", "plain"},               // no default extension: nothing added
        {"mine.dat", 1, "kss", "mine.dat"},      // a typed extension stays
        {"sub/deep", 1, ".kss", "sub/deep.kss"}, // relative names are taken in the folder
    };
    for (const Case &c : cases)
    {
        TOpenSaveDialog::TData data(OFN_EXPLORER, kFilter, {}, ORX::String(mFolder.path()), c.defExt);
        mResponder.WorkCommonDialog(Type(c.typed, c.filterIndex));
        EXPECT_EQ(TFileSaveDialog(nullptr, data).Execute(), IDOK) << c.typed;
        EXPECT_EQ(data.FileName, inFolder(mFolder, c.expected)) << c.typed;
        EXPECT_EQ(data.FilterIndex, c.filterIndex ? c.filterIndex : 1) << c.typed;
    }
    EXPECT_TRUE(mResponder.Surprises().empty());
    EXPECT_EQ(mResponder.Dialogs().front(), ORX::String("Save As"));
}

// A dialog given no folder starts where the last OK took its file from, else in the user's documents folder
// (the home folder without one), never in the program's working folder; a cancelled dialog changes nothing.
TEST_F(FileDialogTest, ADialogGivenNoFolderStartsInTheFolderLastUsedElseInTheDocumentsFolder)
{
    const std::string home = std::getenv("HOME");
    const std::string documents = home + "/Documents";
    TempDir working("filedialogworking");
    const std::string keptWorking = std::filesystem::current_path().string();
    // A working folder apart from home, documents and the test's folder makes a dialog that starts
    // there give a path none of the checks expects.
    std::filesystem::current_path(working.path());
    // The last folder is shared by the dialogs of the process, so one left by an earlier test
    // would be offered here.
    TOpenSaveDialog::ForgetLastFolder();
    std::filesystem::remove_all(documents);
    // GetFolder is read from a new dialog that is never executed, so asking uses up no step and
    // leaves the last folder as it was.
    const auto startsIn = [] {
        TOpenSaveDialog::TData data(OFN_EXPLORER, kFilter);
        return TFileOpenDialog(nullptr, data).GetFolder().narrow();
    };
    EXPECT_EQ(startsIn(), home) << "no documents folder: the home folder";
    std::filesystem::create_directories(documents);
    EXPECT_EQ(startsIn(), documents);

    std::filesystem::create_directories(mFolder.file("chosen"));
    TOpenSaveDialog::TData saved(OFN_EXPLORER, kFilter, {}, ORX::String(mFolder.path()), "kss");
    // The data names mFolder while the file lands in its subfolder, which tells the folder of the
    // file from the folder the dialog started in.
    mResponder.WorkCommonDialog(Type("chosen/show"));
    ASSERT_EQ(TFileSaveDialog(nullptr, saved).Execute(), IDOK);
    EXPECT_EQ(startsIn(), mFolder.file("chosen")) << "the folder of the last file chosen";

    TOpenSaveDialog::TData cancelled(OFN_EXPLORER, kFilter, {}, ORX::String(mFolder.path()), "kss");
    mResponder.WorkCommonDialog([](TCommonDialog &dialog) {
        dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText("elsewhere");
        return IDCANCEL;
    });
    EXPECT_EQ(TFileOpenDialog(nullptr, cancelled).Execute(), IDCANCEL);
    EXPECT_EQ(startsIn(), mFolder.file("chosen")) << "a cancelled dialog chose nothing";

    // A last folder that has gone since is not offered.
    std::filesystem::remove_all(mFolder.file("chosen"));
    EXPECT_EQ(startsIn(), documents);
    // A folder the caller names is where the dialog starts.
    TOpenSaveDialog::TData named(OFN_EXPLORER, kFilter, {}, ORX::String(mFolder.path()), "kss");
    EXPECT_EQ(TFileOpenDialog(nullptr, named).GetFolder().narrow(), mFolder.path());

    // The working folder belongs to the whole process, so it is put back while the temporary one
    // still exists; the last folder is cleared for the tests that follow.
    std::filesystem::current_path(keptWorking);
    TOpenSaveDialog::ForgetLastFolder();
    std::filesystem::remove_all(documents);
    EXPECT_TRUE(mResponder.Surprises().empty());
}

TEST_F(FileDialogTest, CancelLeavesTheDataAlone)
{
    TOpenSaveDialog::TData data(OFN_EXPLORER, kFilter, {}, ORX::String(mFolder.path()), "kss");
    data.FileName = "before";
    mResponder.WorkCommonDialog([](TCommonDialog &dialog) {
        dynamic_cast<TOpenSaveDialog &>(dialog).SetFileNameText("after");
        return IDCANCEL;
    });
    EXPECT_EQ(TFileOpenDialog(nullptr, data).Execute(), IDCANCEL);
    EXPECT_EQ(data.FileName, ORX::String("before"));
    EXPECT_EQ(mResponder.Dialogs().front(), ORX::String("Open"));
}

TEST_F(FileDialogTest, UnscriptedDialogIsCancelled)
{
    // With no step queued the responder cancels the dialog and notes it under its title, here
    // "Pick" in place of the default "Open".
    TOpenSaveDialog::TData data(OFN_EXPLORER, kFilter);
    EXPECT_EQ(TFileOpenDialog(nullptr, data, "Pick").Execute(), IDCANCEL);
    ASSERT_EQ(mResponder.Surprises().size(), 1u);
    EXPECT_EQ(mResponder.Surprises()[0], "unscripted common dialog: Pick");
}

TEST_F(FileDialogTest, OverwritePromptAsksAndNoKeepsTheDialogOpen)
{
    WriteFile(mFolder.file("old.kss"), "show");
    TOpenSaveDialog::TData data(OFN_EXPLORER | OFN_OVERWRITEPROMPT, kFilter, {}, ORX::String(mFolder.path()),
                                "kss");
    // IDNO does not end Execute: the dialog asks for a name again, so the script holds two names
    // and two answers. The question names old.kss, which shows the extension is added before the
    // file is looked for.
    mResponder.WorkCommonDialog(Type("old"));
    mResponder.AnswerMessageBox(IDNO);
    mResponder.WorkCommonDialog(Type("old"));
    mResponder.AnswerMessageBox(IDYES);
    EXPECT_EQ(TFileSaveDialog(nullptr, data).Execute(), IDOK);
    EXPECT_EQ(data.FileName, inFolder(mFolder, "old.kss"));
    ASSERT_EQ(mResponder.MessageBoxes().size(), 2u);
    EXPECT_EQ(mResponder.MessageBoxes()[0].text,
              ORX::String("old.kss already exists.\nDo you want to replace it?"));
    EXPECT_EQ(mResponder.MessageBoxes()[0].flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(mResponder.MessageBoxes()[0].caption, ORX::String("Save As"));
    EXPECT_TRUE(mResponder.Finished());
    EXPECT_TRUE(mResponder.Surprises().empty());
}

TEST_F(FileDialogTest, ExistingFileIsReplacedWithoutAQuestionWhenNotAsked)
{
    WriteFile(mFolder.file("old.kss"), "show");
    TOpenSaveDialog::TData data(OFN_EXPLORER, kFilter, {}, ORX::String(mFolder.path()), "kss");
    mResponder.WorkCommonDialog(Type("old.kss"));
    EXPECT_EQ(TFileSaveDialog(nullptr, data).Execute(), IDOK);
    EXPECT_TRUE(mResponder.MessageBoxes().empty());
}

TEST_F(FileDialogTest, OpenRefusesAMissingFileWhenItMustExist)
{
    WriteFile(mFolder.file("there.kss"), "show");
    TOpenSaveDialog::TData data(OFN_EXPLORER | OFN_FILEMUSTEXIST, kFilter, {}, ORX::String(mFolder.path()),
                                "kss");
    // Refused as missing.kss, the name after its extension was added; the box is answered and the
    // second step gives a file that exists.
    mResponder.WorkCommonDialog(Type("missing"));
    mResponder.AnswerMessageBox(IDOK);
    mResponder.WorkCommonDialog(Type("there"));
    EXPECT_EQ(TFileOpenDialog(nullptr, data).Execute(), IDOK);
    EXPECT_EQ(data.FileName, inFolder(mFolder, "there.kss"));
    ASSERT_EQ(mResponder.MessageBoxes().size(), 1u);
    EXPECT_EQ(mResponder.MessageBoxes()[0].text,
              ORX::String("missing.kss\nFile not found.\nCheck the file name and try again."));
}

TEST_F(FileDialogTest, MissingFolderIsRefusedWhenThePathMustExist)
{
    TOpenSaveDialog::TData data(OFN_EXPLORER | OFN_PATHMUSTEXIST, kFilter, {}, ORX::String(mFolder.path()),
                                "kss");
    mResponder.WorkCommonDialog(Type("nowhere/show"));
    mResponder.AnswerMessageBox(IDOK);
    // The refused name leaves the dialog open with nothing more queued, so the responder cancels
    // it; the result is that of the cancel, not the IDOK that answered the message box.
    EXPECT_EQ(TFileSaveDialog(nullptr, data).Execute(), IDCANCEL);
    ASSERT_EQ(mResponder.MessageBoxes().size(), 1u);
    EXPECT_EQ(mResponder.MessageBoxes()[0].flags & MB_TYPEMASK, MB_OK);
}

TEST_F(FileDialogTest, FolderNameOpensTheFolderAndEmptyNameKeepsTheDialogOpen)
{
    std::filesystem::create_directories(mFolder.file("inner"));
    WriteFile(mFolder.file("inner/keep.txt"), "x");
    TOpenSaveDialog::TData data(OFN_EXPLORER, kFilter, {}, ORX::String(mFolder.path()), "kss");
    ORX::String shownFolder;
    // Neither of the first two steps ends Execute although both press OK: the empty name changes
    // nothing and "inner" moves the dialog into that folder. The third step reads the folder
    // before typing, and its keep.txt is then taken relative to it.
    mResponder.WorkCommonDialog(Type(""));
    mResponder.WorkCommonDialog(Type("inner"));
    mResponder.WorkCommonDialog([&](TCommonDialog &dialog) {
        auto &fileDialog = dynamic_cast<TOpenSaveDialog &>(dialog);
        shownFolder = fileDialog.GetFolder();
        fileDialog.SetFileNameText("keep.txt");
        return IDOK;
    });
    EXPECT_EQ(TFileOpenDialog(nullptr, data).Execute(), IDOK);
    EXPECT_EQ(shownFolder, inFolder(mFolder, "inner"));
    EXPECT_EQ(data.FileName, inFolder(mFolder, "inner/keep.txt"));
    // The dialog writes this flag back into the data when the file's extension is not the default:
    // keep.txt against kss sets it, and new.kss in the next test does not.
    EXPECT_TRUE(data.Flags & OFN_EXTENSIONDIFFERENT);
}

TEST_F(FileDialogTest, CreatePromptAsksBeforeOpeningAMissingFile)
{
    TOpenSaveDialog::TData data(OFN_EXPLORER | OFN_CREATEPROMPT, kFilter, {}, ORX::String(mFolder.path()),
                                "kss");
    mResponder.WorkCommonDialog(Type("new"));
    mResponder.AnswerMessageBox(IDYES);
    EXPECT_EQ(TFileOpenDialog(nullptr, data).Execute(), IDOK);
    EXPECT_EQ(data.FileName, inFolder(mFolder, "new.kss"));
    EXPECT_FALSE(data.Flags & OFN_EXTENSIONDIFFERENT);
    EXPECT_EQ(mResponder.MessageBoxes().size(), 1u);
}

TEST_F(FileDialogTest, FilterIndexOutsideTheFilterChoosesTheFirst)
{
    // 9 lies past the three filters, and the -3 set in the step lies before them; both times the
    // index falls back to 1.
    TOpenSaveDialog::TData data(OFN_EXPLORER, kFilter, {}, ORX::String(mFolder.path()), "kss", 0, 9);
    int shownIndex = 0;
    mResponder.WorkCommonDialog([&](TCommonDialog &dialog) {
        auto &fileDialog = dynamic_cast<TOpenSaveDialog &>(dialog);
        shownIndex = fileDialog.GetFilterIndex();
        fileDialog.SetFilterIndex(-3);
        fileDialog.SetFileNameText("x");
        return IDOK;
    });
    EXPECT_EQ(TFileSaveDialog(nullptr, data).Execute(), IDOK);
    EXPECT_EQ(shownIndex, 1);
    EXPECT_EQ(data.FilterIndex, 1);
}
// With OFN_ALLOWMULTISELECT each quoted part is a name of its own, given its extension and checked
// for itself, and they are taken all or none: gone.kss leaves a.kss out too. Without the flag the
// whole text, quotes and blank included, is one file name.
TEST_F(FileDialogTest, AnOpenDialogThatTakesSeveralFilesChecksEachQuotedName)
{
    for (const char *name : {"a.kss", "b.kss", "c d.kss"})
        WriteFile(mFolder.file(name), "show");
    struct Case
    {
        const char *name;
        DWORD flags;
        const char *typed;
        int answer;
        std::vector<std::string> chosen;
        // The message box of a refused name; empty for none.
        const char *refused;
    };
    const DWORD several = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT;
    const Case cases[] = {
        {"two quoted names", several, "\"a.kss\" \"b.kss\"", IDOK, {"a.kss", "b.kss"}, ""},
        {"a blank inside a name", several, "\"c d.kss\" \"a.kss\"", IDOK, {"c d.kss", "a.kss"}, ""},
        {"names without extension take the filter's", several, "\"a\" \"b\"", IDOK, {"a.kss", "b.kss"}, ""},
        {"one bare name", several, "b.kss", IDOK, {"b.kss"}, ""},
        {"a missing name refuses them all",
         several,
         "\"a.kss\" \"gone.kss\"",
         IDCANCEL,
         {},
         "gone.kss\nFile not found.\nCheck the file name and try again."},
        {"one file only: quotes are part of the name",
         OFN_EXPLORER | OFN_FILEMUSTEXIST,
         "\"a.kss\" \"b.kss\"",
         IDCANCEL,
         {},
         "\"a.kss\" \"b.kss\"\nFile not found.\nCheck the file name and try again."},
    };
    for (const Case &c : cases)
    {
        // A responder for each row keeps the counts below to this row alone.
        ScriptedModalResponder responder;
        ScopedModalResponder scope(responder);
        TOpenSaveDialog::TData data(c.flags, kFilter, {}, ORX::String(mFolder.path()), "kss");
        responder.WorkCommonDialog(Type(c.typed));
        if (*c.refused)
        {
            responder.AnswerMessageBox(IDOK);
            // After the message box the dialog is still open; without this step it would be
            // cancelled all the same, but as a surprise, and the last check would fail.
            responder.WorkCommonDialog([](TCommonDialog &) { return IDCANCEL; });
        }
        EXPECT_EQ(TFileOpenDialog(nullptr, data).Execute(), c.answer) << c.name;
        std::vector<std::string> chosen;
        for (const ORX::String &path : data.FileNames)
            chosen.push_back(path.narrow());
        std::vector<std::string> expected;
        for (const std::string &name : c.chosen)
            expected.push_back(mFolder.file(name));
        EXPECT_EQ(chosen, expected) << c.name;
        // FileName repeats the first of FileNames and is empty after a cancel.
        EXPECT_EQ(data.FileName.narrow(), expected.empty() ? std::string() : expected.front()) << c.name;
        if (*c.refused)
        {
            ASSERT_EQ(responder.MessageBoxes().size(), 1u) << c.name;
            EXPECT_EQ(responder.MessageBoxes()[0].text, ORX::String(c.refused)) << c.name;
        }
        else
            EXPECT_TRUE(responder.MessageBoxes().empty()) << c.name;
        EXPECT_TRUE(responder.Surprises().empty()) << c.name;
    }
}

} // namespace

namespace {
class RealFileDialogTest : public OwlTest
{
protected:
    TempDir mFolder{"realfiledialog"};
};

// The Qt dialog in its own modal loop: the name typed there and the filter chosen come back, and the
// filter's extension is added.
TEST_F(RealFileDialogTest, QtDialogGivesBackTheNameAndFilterChosen)
{
    TOpenSaveDialog::TData data(OFN_EXPLORER, kFilter, {}, ORX::String(mFolder.path()), "kss", 0, 1);
    QStringList offered;
    // Queued before Execute blocks, this runs once the dialog's own loop turns and finds it as the
    // active modal widget.
    QTimer::singleShot(0, QApplication::instance(), [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        offered = dialog->nameFilters();
        // The list counts from 0 and FilterIndex from 1: value(1) is the text filter, which comes
        // back as 2, and its first pattern makes "typed" into typed.txt in spite of the default
        // kss.
        dialog->selectNameFilter(offered.value(1));
        dialog->selectFile("typed");
        // accept is protected in QFileDialog and public in QDialog; being virtual, the call still
        // runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    });
    HangGuard guard(5000);
    EXPECT_EQ(TFileSaveDialog(nullptr, data).Execute(), IDOK);
    // Qt separates patterns by blanks, so *.txt;*.text is handed over as (*.txt *.text).
    EXPECT_EQ(offered, (QStringList{"Shows (*.kss)", "Text File (*.txt *.text)", "All files (*.*)"}));
    EXPECT_EQ(data.FilterIndex, 2);
    EXPECT_EQ(data.FileName, inFolder(mFolder, "typed.txt"));
}
} // namespace
