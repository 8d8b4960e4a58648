// The fixture library's dialogs in the running program on the X server of the test run, driven with xdotool
// as a user drives them, through the real show file. A type copied with the type list's "Create Copy" in
// Setup, Fixture Library..., renamed and given another power in its "Edit Light" sheet, is a type of its own:
// a light of each type added from the Fixture Pallete keeps its own type in the show saved with File, Save
// As..., and in that show opened again by a new start. A show saved while a type and its copy had one id
// joins the user's library file with each once, whichever it holds first. The library dialog and the palette
// open where either was last moved to, within the run and in the show saved and opened again. Pictures are
// left in build/artifacts/ under fixture-copy-*.png.

#include "tests/kscore/document/class/LibraryOnScreen.h"

#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/class/KestraneDocumentClass.h"
#include "kscore/model/ChannelLayout.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "platform/Storage.h"
#include "tests/kscore/document/class/LibraryFiles.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fixture_copy {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace program_driver;

class FixtureCopyEndToEnd : public LibraryOnScreen
{
protected:
    // The "Edit Light" sheet's power field, from its top left corner, under the manufacturer's.
    static constexpr QPoint kSheetPower{150, 130};
    // File, Save As...: the entry that many steps down the File menu, one step less for a show opened from
    // its file and not changed since (its Save is greyed, and the keys pass over it).
    static constexpr int kSaveAsEntry = 7;

    // A show read whole (its engine and cues read, as the log tells), and its window filling the frame: the
    // show's window is then the active one, which File, Save As... saves.
    bool showRead(int times)
    {
        return within(30s, [&] { return logCount("KestraneDocument::Read, CueManager read") >= times; }) &&
               enlargeShow();
    }
    // File, Save As... to the path, until the file is there.
    bool saveAs(const std::string &path, bool unchangedFromItsFile = false)
    {
        return fileDialog(unchangedFromItsFile ? kSaveAsEntry - 1 : kSaveAsEntry, path) &&
               within(20s, [&] { return fs::exists(path) && fs::file_size(path) > 0; });
    }
    // The type of each light of the show file, by name and power, in the show's order.
    std::vector<std::pair<std::string, DWORD>> lightTypes(const std::string &path)
    {
        std::vector<std::pair<std::string, DWORD>> types;
        readShow(path, [&](KestraneDocument &show) {
            IContainer *fixtures = show.GetFixtures();
            DWORD count = 0;
            fixtures->GetCount(&count);
            for (DWORD i = 0; i < count; ++i)
            {
                COMPtr<IFixture> fixture;
                fixtures->GetItemAs(i, IFixture::iid, fixture.putVoid());
                ORX::String name;
                if (fixture && fixture->GetFixtureClass())
                    fixture->GetFixtureClass()->GetName(&name);
                types.emplace_back(name.narrow(), fixture && fixture->GetFixtureClass()
                                                      ? fixture->GetFixtureClass()->GetPower()
                                                      : 0);
            }
        });
        return types;
    }
    // A show saved while a type and its copy had one id, as shows saved before copies had ids of their own
    // are: a light of the library's first type (from the starting copy beside the program), and the show's
    // types that type and a copy of it with the same id, "Copy777" of 777 W, the copy first or after it.
    void writeShowOfTypeAndCopy(const std::string &path, bool copyFirst)
    {
        COMPtr<FixtureClass> original;
        writeShow(path, [&](KestraneDocument &show) {
            FixtureLibrary library;
            COMPtr<IStorage> file;
            ASSERT_EQ(
                StgOpenStorage(ORX::String(folder.file(KestraneDocumentClass::kLibraryFileName)).utf16(),
                               nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, file.put()),
                S_OK);
            ASSERT_TRUE(library.Read(file.get()));
            COMPtr<IFixtureClass> first;
            ASSERT_EQ(library.GetFixtureClasses()->GetItemAs(0, IFixtureClass::iid, first.putVoid()), S_OK);
            original = COMPtr<FixtureClass>(new FixtureClass(*dynamic_cast<FixtureClass *>(first.get())));
            ASSERT_EQ(show.AddFixtures(kNoIndex, false, 1, original.get(), {{0.0, 0.0}}, ORX::String("A"), 0),
                      S_OK);
            COMPtr<FixtureClass> copy(new FixtureClass(*original.get()));
            copy->Name().SetText(ORX::String("Copy777"), DWORD{0});
            copy->SetPower(777);
            COMPtr<IContainer> types;
            CreateContainer(types.put());
            types->Append(static_cast<IFixtureClass *>(copyFirst ? copy.get() : original.get()));
            types->Append(static_cast<IFixtureClass *>(copyFirst ? original.get() : copy.get()));
            mShowTypes = types;
        });
        // The show's types written in place of the ones the show wrote (its light's type alone).
        withShowClass([&](ZafCoreDocManager &) {
            ASSERT_NO_FATAL_FAILURE(WriteShowTypes(path, mShowTypes.get()));
            mShowTypes.reset();
        });
    }
    // The names of the library file's types, in name order.
    std::vector<std::string> sortedLibrary()
    {
        std::vector<std::string> names = readLibrary(userLibrary());
        std::sort(names.begin(), names.end());
        return names;
    }
    COMPtr<IContainer> mShowTypes;
};

// Create Copy gave the copy the id of its source: the show saved with a light of each held two types of one
// id, and opened again both lights were of one type.
TEST_F(FixtureCopyEndToEnd, ACopyMadeWithCreateCopyKeepsItsLightsInTheShowSavedAndOpenedAgain)
{
    writeLibrary({"Alpha"});
    start();
    ASSERT_TRUE(within(20s, [&] { return logCount("KestraneDocument::InitNew") >= 1; }))
        << ReadFile(bootLog());

    const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(library.isEmpty()) << ReadFile(bootLog());
    ASSERT_TRUE(groupListsAType(library, 0));
    const QRect first = kLibraryTypeLine.translated(library.topLeft());
    const QRect second = first.translated(0, kLineStep);
    ASSERT_TRUE(clickAt(library, first.center() - library.topLeft()));
    // Create Copy, the one entry of the type list's menu: the copy is listed under the type.
    windowsBeforeMenu = visibleWindows();
    ASSERT_TRUE(pointer(first.center().x(), first.center().y(), "click 3"));
    ASSERT_TRUE(within(10s, [&] { return visibleWindows() > windowsBeforeMenu; })) << "no menu";
    ASSERT_TRUE(chooseUntilMenusGone("Down Return"));
    const bool copied = within(10s, [&] { return DarkPixels(screen(), second) > 20; });
    picture("fixture-copy-copied");
    ASSERT_TRUE(copied) << "the copy is not listed";

    // The copy's "Edit Light" sheet (a double click, sent once): a name and a power of its own, OK.
    ASSERT_TRUE(doubleClickAt(second.left() + 10, second.center().y()));
    const QRect sheet = settled("Edit Light");
    ASSERT_FALSE(sheet.isEmpty()) << ReadFile(bootLog());
    focusWindow("Edit Light");
    ASSERT_TRUE(clickAt(sheet, kSheetName));
    ASSERT_TRUE(typeChecked("Copy777"));
    ASSERT_TRUE(clickAt(sheet, kSheetPower));
    ASSERT_TRUE(typeChecked("777W"));
    picture("fixture-copy-edit-light");
    ASSERT_TRUE(clickAt(sheet, kSheetOk));
    ASSERT_TRUE(gone("Edit Light")) << "an Edit Light sheet stays after OK";
    ASSERT_TRUE(clickAt(library, kLibraryClose) && gone("Fixture Library"));
    EXPECT_TRUE(within(20s, [&] {
        std::vector<std::string> names = readLibrary(userLibrary());
        std::sort(names.begin(), names.end());
        return names == std::vector<std::string>{"Alpha", "Copy777"};
    })) << "the library's file does not hold both types";

    // A light of each type from the Fixture Pallete: Alpha on channel 1, Copy777 on channel 2.
    const QRect palette = setupCommand(kFixturePalletteEntry, "Fixture Pallete");
    ASSERT_FALSE(palette.isEmpty()) << ReadFile(bootLog());
    focusWindow("Fixture Pallete");
    ASSERT_TRUE(clickAt(palette, kPaletteGroup));
    for (int line = 0; line < 2; ++line)
    {
        const int added = logCount("Executing Add fixtures");
        ASSERT_TRUE(clickAt(palette, kPaletteType + QPoint(0, line * kLineStep))) << line;
        ASSERT_TRUE(clickAt(palette, kPaletteNumber) && typeChecked("1")) << line;
        ASSERT_TRUE(clickAt(palette, kPaletteChannel) && typeChecked(std::to_string(line + 1))) << line;
        picture("fixture-copy-pallete-" + std::to_string(line));
        ASSERT_TRUE(clickAt(palette, kPaletteAdd)) << line;
        ASSERT_TRUE(within(20s, [&] { return logCount("Executing Add fixtures") > added; }))
            << line << "\n"
            << ReadFile(bootLog());
    }
    ASSERT_TRUE(clickAt(palette, kPaletteClose) && gone("Fixture Pallete"));

    const std::vector<std::pair<std::string, DWORD>> own{{"Alpha", 0}, {"Copy777", 777}};
    const std::string saved = shows.file("copy.ksshow");
    ASSERT_TRUE(saveAs(saved)) << ReadFile(bootLog());
    ASSERT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_EQ(lightTypes(saved), own) << "the saved show";

    // A new start opens the show without a word, and holds each light's own type: saved again from there,
    // the lights are still of their types.
    start({saved});
    ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
    ASSERT_TRUE(settle());
    EXPECT_EQ(visibleNamed("Kestrane"), 1) << "a message box stands beside the show";
    EXPECT_EQ(logCount("had the id"), 0) << ReadFile(bootLog());
    picture("fixture-copy-reopened");
    const std::string again = shows.file("copy-again.ksshow");
    ASSERT_TRUE(saveAs(again, true)) << ReadFile(bootLog());
    ASSERT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    EXPECT_EQ(lightTypes(again), own) << "the show as the program opened it again";
}

// A show saved while a library type and its copy had one id (Create Copy kept the source's id), the copy
// stored first: opened where the user's library holds the type, the copy took the id, lost to the library's
// type, and the show's type came into the library's file a second time. In either order the library's file
// holds the type once and the copy, the light keeps its type, and a show saved and opened by a new start
// changes the library no more.
TEST_F(FixtureCopyEndToEnd, AnOldShowsTypeAndItsCopyOfOneIdJoinTheLibraryFileOnceEachInEitherOrder)
{
    writeLibrary({"Alpha"});
    for (const bool copyFirst : {true, false})
    {
        SCOPED_TRACE(copyFirst ? "the copy stored first" : "the copy stored after its type");
        fs::remove(userLibrary());
        const std::string old = shows.file(copyFirst ? "copy-first.ksshow" : "copy-after.ksshow");
        writeShowOfTypeAndCopy(old, copyFirst);
        const std::vector<std::pair<std::string, DWORD>> light{{"Alpha", 0}};

        start({old});
        ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
        ASSERT_TRUE(settle());
        picture("fixture-copy-old-show");
        const std::string saved =
            shows.file(copyFirst ? "copy-first-saved.ksshow" : "copy-after-saved.ksshow");
        ASSERT_TRUE(saveAs(saved, true)) << ReadFile(bootLog());
        ASSERT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
        const std::vector<std::string> both{"Alpha", "Copy777"};
        EXPECT_EQ(sortedLibrary(), both) << "the library's file after the old show was opened";
        EXPECT_EQ(lightTypes(saved), light);

        // A new start opens the show saved, then the old one: nothing more joins the library.
        start({saved});
        ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
        ASSERT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
        EXPECT_EQ(sortedLibrary(), both) << "the library's file after the saved show was opened";
        start({old});
        ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
        ASSERT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
        EXPECT_EQ(sortedLibrary(), both) << "the library's file after the old show was opened again";
    }
}

// Both dialogs opened centred over the main window wherever one had been moved to.
TEST_F(FixtureCopyEndToEnd, TheLibraryDialogAndThePalleteOpenWhereEitherWasLastMovedTo)
{
    const std::string path = shows.file("placed.ksshow");
    writeShow(path, 1, true, {});
    start({path});
    ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
    // Two places apart from where the dialogs open at first, centred, and inside the 1600 x 1000 screen.
    const QPoint libraryMovedTo{1000, 620};
    const QPoint palleteMovedTo{40, 560};

    const QRect library = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(library.isEmpty()) << ReadFile(bootLog());
    ASSERT_NE(corner(library), corner(libraryMovedTo));
    const QRect moved = moveWindow("Fixture Library", libraryMovedTo);
    ASSERT_EQ(corner(moved), corner(libraryMovedTo));
    ASSERT_TRUE(settle());
    picture("fixture-copy-library-moved");
    ASSERT_TRUE(clickAt(moved, kLibraryClose) && gone("Fixture Library"));

    // The palette opens where the library was; moved on, the library opens there.
    const QRect palette = setupCommand(kFixturePalletteEntry, "Fixture Pallete");
    ASSERT_FALSE(palette.isEmpty()) << ReadFile(bootLog());
    picture("fixture-copy-pallete-opened");
    EXPECT_EQ(corner(palette), corner(libraryMovedTo)) << "the palette opened elsewhere";
    const QRect palleteMoved = moveWindow("Fixture Pallete", palleteMovedTo);
    ASSERT_EQ(corner(palleteMoved), corner(palleteMovedTo));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(clickAt(palleteMoved, kPaletteClose) && gone("Fixture Pallete"));
    const QRect libraryAgain = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(libraryAgain.isEmpty()) << ReadFile(bootLog());
    EXPECT_EQ(corner(libraryAgain), corner(palleteMovedTo)) << "the library opened elsewhere";
    ASSERT_TRUE(clickAt(libraryAgain, kLibraryClose) && gone("Fixture Library"));

    // The show keeps the place in its file: a new start that opens it opens the library there.
    const std::string saved = shows.file("placed-again.ksshow");
    ASSERT_TRUE(saveAs(saved, true)) << ReadFile(bootLog());
    ASSERT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
    start({saved});
    ASSERT_TRUE(showRead(1)) << ReadFile(bootLog());
    const QRect reopened = setupCommand(kFixtureLibraryEntry, "Fixture Library");
    ASSERT_FALSE(reopened.isEmpty()) << ReadFile(bootLog());
    picture("fixture-copy-library-reopened");
    EXPECT_EQ(corner(reopened), corner(palleteMovedTo))
        << "the library opened elsewhere in the show opened again";
    ASSERT_TRUE(clickAt(reopened, kLibraryClose) && gone("Fixture Library"));
    EXPECT_TRUE(endProgram()) << ReadFile(runtime.file("err"));
}

} // namespace fixture_copy
