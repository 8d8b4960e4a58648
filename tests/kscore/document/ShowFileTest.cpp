// The show file: the exact bytes of the cue manager's part, "ShowSettings" and the fixture references; a
// show saved, opened and saved again giving the same streams; the older "Main" versions and the newer
// versions of every part (the reading error, scripted, and no show); the settings kept in the framework's
// section; the fixture types merged into the library by id; the to-do list; a macro; and saves that fail
// leaving the file on disk as it was.

#include "kscore/document/BackupFolder.h"
#include "kscore/document/ContainerStreams.h"
#include "kscore/document/ShowItemRefStreamer.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/cues/grid/SubSceneActions.h"
#include "kscore/document/objects/Position.h"
#include "kscore/document/objects/ToDoItem.h"
#include "kscore/engine/ButtonPage.h"
#include "kscore/engine/DMXInputRouting.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/engine/Scene.h"
#include "kscore/engine/Sequence.h"
#include "kscore/engine/SubMasterPage.h"
#include "kscore/model/Channel.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/model/FixtureClassRegistry.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "tests/common/PublishedBootLog.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "tests/zafcore/messages/MessageTestSupport.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IMessageContainer.h"
#include "zaf/interfaces/IRootDocument.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <utility>

namespace {

constexpr DWORD kShowFile = KestraneDocument::kShowFileType;
const char kReadError[] = "An Error was encountered while reading the file";

// The data of a stream that the framework wrote: the bytes after its 16-byte header.
Bytes AfterHeader(const std::vector<BYTE> &stream)
{
    return stream.size() < 16 ? Bytes{} : Bytes(stream.begin() + 16, stream.end());
}

Bytes Prefix(const Bytes &bytes, std::size_t count)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())));
}

std::string TextOf(IAdjuster *adjuster)
{
    ORX::String text;
    adjuster->GetText(&text);
    return text.narrow();
}

// A show file as bytes, to damage and write back.
std::string FileBytes(const std::string &path)
{
    return ReadFile(path);
}

// An object of the show whose record cannot be written.
class UnwritableEntry final : public ComObject<IPersistObject>
{
public:
    HRESULT Load(IBinInStream *) override { return E_FAIL; }
    HRESULT Save(IBinOutStream *) override { return STG_E_WRITEFAULT; }
    HRESULT GetClassId(ClassId *id) override
    {
        *id = SceneCueClass::SceneCueClassId();
        return S_OK;
    }
};

class ShowFileTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        cueClass = RegisterSceneCueClass();
        source = NewShow();
        ASSERT_TRUE(source);
        showClass->windowOpeners.notice = [this](HWND, const ORX::String &text) {
            notices.push_back(text.narrow());
        };
    }

    // The show saved as a show file at the path; a copy unless the show takes the path as its own (a show
    // file open in a show is not opened again).
    HRESULT Save(KestraneDocument *show, const std::string &path, bool takePath = false)
    {
        return show->SaveAs(ORX::String(path.c_str()), kShowFile,
                            takePath ? ZAFFileStorageDocument::kSaveAsTakePath : 0, 0);
    }
    // The scene of the show's first cue; null when that is no scene cue.
    static COMPtr<IScene> FirstCueScene(KestraneDocument &show)
    {
        COMPtr<IContainer> cues;
        show.GetCueManager()->GetCues(cues.put());
        COMPtr<ISceneCue> cue;
        COMPtr<IScene> scene;
        if (cues && SUCCEEDED(cues->GetItemAs(0, ISceneCue::iid, cue.putVoid())) && cue)
            cue->GetScene(scene.put());
        return scene;
    }
    // Whether the scene's last child is the show's first effect itself, not a copy of it.
    static bool LastChildIsFirstEffect(KestraneDocument &show, IScene *scene)
    {
        COMPtr<ILightSource> child;
        QueryAs<ICompositeLightSource>(scene)->GetLastChild(child.put());
        COMPtr<IUnknown> effect;
        show.GetEffects()->GetItem(0, effect.put());
        const COMPtr<ISequence> sequence = QueryAs<ISequence>(child.get());
        return sequence && sequence.get() == QueryAs<ISequence>(effect.get()).get();
    }
    // Rewrites one stream of a saved show file with the data (after a fresh header), keeping the rest.
    void ReplaceStream(const std::string &path, const char16_t *name,
                       const std::function<void(IBinOutStream *)> &write)
    {
        COMPtr<IStorage> file;
        ASSERT_EQ(StgOpenStorage(ORX::String(path.c_str()).utf16(), nullptr,
                                 STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, file.put()),
                  S_OK);
        file->DestroyElement(name);
        {
            COMPtr<IBinOutStream> stream;
            ASSERT_EQ(GetBinOutStreamClass()->CreateOnStorage(file.get(), name, stream.put()), S_OK);
            write(stream.get());
        }
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    // Rewrites one stream of a saved show file with the bytes as they stand, header and all.
    void ReplaceWholeStream(const std::string &path, const char16_t *name, const Bytes &bytes)
    {
        COMPtr<IStorage> file;
        ASSERT_EQ(StgOpenStorage(ORX::String(path.c_str()).utf16(), nullptr,
                                 STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, file.put()),
                  S_OK);
        file->DestroyElement(name);
        {
            COMPtr<IStream> stream;
            ASSERT_EQ(file->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                         stream.put()),
                      S_OK);
            ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
        }
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    SceneCue *AddCue(KestraneDocument *show, LONG number, BYTE level)
    {
        COMPtr<ICue> made;
        EXPECT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), made.put()), S_OK);
        auto *cue = static_cast<SceneCue *>(made.get());
        cue->Information()->SetNumber(number);
        COMPtr<IScene> scene;
        cue->GetScene(scene.put());
        scene->SetLevelByIndex(0, level);
        COMPtr<IContainer> cues;
        show->GetCueManager()->GetCues(cues.put());
        cues->Append(made.get());
        return cue;
    }
    LONG CueCount(KestraneDocument *show) { return static_cast<LONG>(show->GetCounts().first); }

    TempDir folder{"showfile"};
    SceneCueClass *cueClass = nullptr;
    KestraneDocument *source = nullptr;
    std::vector<std::string> notices;
};

TEST_F(ShowFileTest, CueManagerPartIsItsVersionThenTheCueList)
{
    struct Case
    {
        const char *name;
        LONG cues;
        Bytes head;
    };
    const Case cases[] = {
        {"empty", 0, U32(0) + U32(1) + U32(0) + U32(0)},
        {"three cues", 3, U32(0) + U32(1) + U32(3) + U32(0xFFFFFFFD)},
    };
    for (const Case &c : cases)
    {
        KestraneDocument *show = NewShow();
        for (LONG n = 1; n <= c.cues; ++n)
            AddCue(show, n * 100, 255);
        COMPtr<IBinOutStream> out = NewMemoryStream();
        ASSERT_EQ(show->GetCueManager()->Write(out.get()), S_OK) << c.name;
        const Bytes written = DataBytes(out.get());
        EXPECT_BYTES(Prefix(written, c.head.size()), c.head);
        if (c.cues == 0)
            EXPECT_EQ(written.size(), 16u) << c.name;
        else
            EXPECT_GT(written.size(), c.head.size()) << c.name;
        CloseShow(show);
    }
}

TEST_F(ShowFileTest, CueManagerPartReadsItsListWhateverItsVersionWord)
{
    AddCue(source, 100, 10);
    AddCue(source, 200, 20);
    const Bytes written =
        WrittenCompleteStream([&](IBinOutStream *out) { source->GetCueManager()->Write(out); });
    Bytes other = written;
    // The version word follows the stream's 16-byte header.
    other[16] = 7;
    KestraneDocument *show = NewShow();
    // The cues find their show under its key in the reading context.
    MappedInput in(other, ShowStreamReference::kShowDocumentKey,
                   QueryAs<IPersistObject2>(static_cast<IKestraneDocument *>(show)).get());
    ASSERT_TRUE(in.opened);
    EXPECT_EQ(show->GetCueManager()->Read(in.reader.Stream()), S_OK);
    EXPECT_EQ(CueCount(show), 2);
}

TEST_F(ShowFileTest, ShowSettingsHoldTheTextsThenTheTwoSwitches)
{
    const char *texts[] = {"Gala",       "A. Director", "The Lyceum", "L. Designer",
                           "P. Roducer", "/b/one",      "/b/two"};
    const DWORD ids[] = {0x80118032, 0x80118033, 0x80118034, 0x80118035, 0x80118036, 0x8011802E, 0x8011802F};
    for (std::size_t i = 0; i < std::size(ids); ++i)
    {
        COMPtr<IAdjuster> adjuster;
        ASSERT_EQ(source->Settings().GetAdjuster(ids[i], adjuster.put()), S_OK) << texts[i];
        adjuster->SetText(ORX::String(texts[i]), true);
    }
    COMPtr<IAdjuster> keep;
    source->Settings().GetAdjuster(KestraneDocument::kKeepBackupHistoryId, keep.put());
    keep->SetText(ORX::String("FALSE"), true);
    const std::string path = folder.file("settings.ksshow");
    ASSERT_EQ(Save(source, path), S_OK);
    Bytes expected = U32(1);
    for (const char *text : texts)
        expected = expected + stringForm(text);
    expected = expected + Hex("00 01");
    EXPECT_BYTES(Prefix(AfterHeader(GsfCat(path, "ShowSettings")), expected.size()), expected);

    HRESULT opened = S_OK;
    KestraneDocument *read = OpenShow(path, &opened);
    ASSERT_TRUE(read) << std::hex << opened << " " << (notices.empty() ? "" : notices[0]);
    for (std::size_t i = 0; i < std::size(ids); ++i)
    {
        COMPtr<IAdjuster> adjuster;
        read->Settings().GetAdjuster(ids[i], adjuster.put());
        EXPECT_EQ(TextOf(adjuster.get()), texts[i]);
    }
    COMPtr<IAdjuster> kept;
    read->Settings().GetAdjuster(KestraneDocument::kKeepBackupHistoryId, kept.put());
    EXPECT_EQ(TextOf(kept.get()), "0");
}

TEST_F(ShowFileTest, ANewShowsDrawingIsItsFourLayersAnEmptyDrawingAndItsLabelFields)
{
    auto u16 = [](WORD value) { return Bytes{static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)}; };
    auto layer = [&](const char *name, DWORD id, DWORD argb) {
        return u16(1) + U32(1) + stringForm(name) + U32(1) + U32(id) + U32(1) + U32(1) + U32(argb) +
               Hex("01 01 00");
    };
    auto field = [&](WORD slot, const char *name, bool shown) {
        return u16(slot) + u16(1) + stringForm(name) + Bytes{static_cast<BYTE>(shown ? 1 : 0)};
    };
    const Bytes expected =
        U32(2) + u16(4) + U32(4) + layer("Theatre", 0, 0xFFE16464) + layer("Scenery", 1, 0xFF6464E1) +
        layer("LX Bars", 2, 0xFF000000) + layer("Lights", 3, 0xFF000000) + U32(1) + U32(0) +
        // The plain drawing: version 2, reference point (0, 0), two flags, no items, the
        // scale (version 1, kind 6, 1.0).
        U32(2) + Bytes(16, 0) + Hex("00 00") + U32(0) + u16(1) + u16(6) + Hex("00 00 00 00 00 00 F0 3F") +
        u16(4) + field(0, "Intensities", false) + field(1, "Channels", true) +
        field(2, "Fixture Name", true) + field(3, "Gel Name", true);
    COMPtr<IBinOutStream> out = NewMemoryStream();
    ASSERT_EQ(source->Drawing()->Save(out.get()), S_OK);
    EXPECT_BYTES(DataBytes(out.get()), expected);

    // Read back into an empty drawing: the same record again.
    COMPtr<CLayeredDrawing> back(new CLayeredDrawing);
    const Bytes stream = StreamOf(expected);
    COMPtr<IBinInStream> in = InputStream(stream);
    ASSERT_EQ(back->Load(in.get()), S_OK);
    COMPtr<IBinOutStream> again = NewMemoryStream();
    back->Save(again.get());
    EXPECT_BYTES(DataBytes(again.get()), expected);

    // Damage: a newer record, a layer count beyond the data, a label field slot beyond the table.
    struct Case
    {
        const char *name;
        Bytes data;
        bool reads;
    };
    Bytes beyondTable = expected;
    beyondTable[beyondTable.size() - field(3, "Gel Name", true).size()] = 16;
    const Case cases[] = {
        {"version 3", U32(3) + Bytes(expected.begin() + 4, expected.end()), false},
        {"layer count beyond the data", U32(2) + u16(0) + U32(0x40000000) + u16(1), false},
        {"label slot 16 is skipped", beyondTable, true},
    };
    for (const Case &c : cases)
    {
        COMPtr<CLayeredDrawing> damaged(new CLayeredDrawing);
        const Bytes data = StreamOf(c.data);
        COMPtr<IBinInStream> damagedIn = InputStream(data);
        EXPECT_EQ(SUCCEEDED(damaged->Load(damagedIn.get())), c.reads) << c.name;
        // The slots read stay within the table; the one beyond it is dropped, the others kept.
        EXPECT_EQ(damaged->CountItemClasses(), c.reads ? 3u : 0u) << c.name;
    }
}

TEST_F(ShowFileTest, FixtureReferencesAreTheirPlaceAndItsNegation)
{
    COMPtr<IFixture> fixture = source->GetLightingEngine()->Edits().GetFixture(0);
    LargeShowSize few;
    few.fixtures = 3;
    few.channels = 3;
    few.cues = 0;
    few.submasterPages = few.sequences = few.buttonPages = 0;
    ASSERT_TRUE(BuildLargeShow(*source, few));
    ShowItemRefStreamer refs;
    refs.SetFixtures(source->GetFixtures());
    COMPtr<IFixture> third = source->GetLightingEngine()->Edits().GetFixture(2);
    struct Case
    {
        const char *name;
        IUnknown *owner;
        Bytes bytes;
    };
    const Case cases[] = {
        {"none", nullptr, Hex("FF FF FF FF 01 00 00 00")},
        {"the third fixture", third.get(), U32(2) + U32(0xFFFFFFFE)},
    };
    for (const Case &c : cases)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        ASSERT_EQ(refs.SaveItemRef(out.get(), c.owner), S_OK) << c.name;
        EXPECT_BYTES(DataBytes(out.get()), c.bytes);
        const Bytes stream = StreamOf(c.bytes);
        COMPtr<IBinInStream> in = InputStream(stream);
        COMPtr<IUnknown> back;
        EXPECT_EQ(refs.LoadItemRef(in.get(), back.put()), S_OK) << c.name;
        EXPECT_EQ(back.get(), c.owner ? COMPtr<IUnknown>(c.owner, IID_IUnknown).get() : nullptr) << c.name;
    }
    // A place outside the fixtures is damage.
    const Bytes outside = StreamOf(U32(3) + U32(0xFFFFFFFD));
    COMPtr<IBinInStream> in = InputStream(outside);
    COMPtr<IUnknown> back;
    EXPECT_TRUE(FAILED(refs.LoadItemRef(in.get(), back.put())));
    EXPECT_FALSE(back);
}

TEST_F(ShowFileTest, ShowSavedOpenedAndSavedAgainGivesTheSameStreams)
{
    LargeShowSize size;
    size.fixtures = 20;
    size.channels = 24;
    size.cues = 12;
    size.submasterPages = 3;
    size.sequences = 2;
    size.stepsPerSequence = 3;
    size.buttonPages = 2;
    ASSERT_TRUE(BuildLargeShow(*source, size));
    source->SetProtectionLevel(2);
    source->GetCueManager()->SetCuesLocked(-1);
    const std::string first = folder.file("first.ksshow");
    const std::string second = folder.file("second.ksshow");
    ASSERT_EQ(Save(source, first), S_OK);

    KestraneDocument *read = OpenShow(first);
    ASSERT_TRUE(read);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(CueCount(read), 12);
    EXPECT_EQ(read->GetProtectionLevel(), 2u);
    SHORT locked = 0;
    read->GetCueManager()->GetCuesLocked(&locked);
    EXPECT_EQ(locked, -1);
    DWORD todo = 0;
    read->GetToDoItems()->GetCount(&todo);
    EXPECT_EQ(todo, 1u);
    ASSERT_EQ(Save(read, second), S_OK);
    for (const char *stream : {"Main", "LightLibrary", "ShowSettings", "ToDo"})
        EXPECT_BYTES(GsfCat(second, stream), GsfCat(first, stream));

    ASSERT_TRUE(HaveGsf()) << "gsf (libgsf-bin) is not installed";
    const std::map<std::string, char> listed = GsfList(second);
    for (const char *element :
         {"WindS", "DocSettings", "Macros", "Main", "LightLibrary", "ShowSettings", "ToDo"})
        EXPECT_EQ(listed.count(element), 1u) << element;
    EXPECT_EQ(listed.count("ChildDocs"), 1u);
}

TEST_F(ShowFileTest, AFileWithoutToDoOrShowSettingsKeepsAnEmptyListAndTheDefaults)
{
    const std::string path = folder.file("bare.ksshow");
    COMPtr<ToDoItem> note(new ToDoItem(ORX::String("Gel the specials")));
    source->GetToDoItems()->Append(static_cast<IToDoItem *>(note.get()));
    ASSERT_EQ(Save(source, path), S_OK);
    {
        COMPtr<IStorage> file;
        ASSERT_EQ(StgOpenStorage(ORX::String(path.c_str()).utf16(), nullptr,
                                 STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, file.put()),
                  S_OK);
        ASSERT_EQ(file->DestroyElement(u"ToDo"), S_OK);
        ASSERT_EQ(file->DestroyElement(u"ShowSettings"), S_OK);
        ASSERT_EQ(file->Commit(STGC_DEFAULT), S_OK);
    }
    KestraneDocument *read = OpenShow(path);
    ASSERT_TRUE(read);
    DWORD todo = 5;
    read->GetToDoItems()->GetCount(&todo);
    EXPECT_EQ(todo, 0u);
    COMPtr<IAdjuster> location;
    read->Settings().GetAdjuster(KestraneDocument::kBackupLocation1Id, location.put());
    EXPECT_EQ(TextOf(location.get()), BackupFolder::Read().narrow());
}

// A recorded macro is the show's: its menu path and its steps come back from the show file in order.
TEST_F(ShowFileTest, AMacroOfTheShowComesBackWithItsMenuPathAndSteps)
{
    COMPtr<IContainer> macros;
    ASSERT_EQ(QueryAs<IRootDocument>(source->GetRootDocument())->GetMacros(macros.put()), S_OK);
    COMPtr<IMacro> macro;
    ASSERT_EQ(GetObjectFactory()->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid()),
              S_OK);
    ORX::String path("Show|Go");
    QueryAs<IModifyMacro>(macro.get())->SetMenuPath(&path);
    COMPtr<IMessageContainer> steps = QueryAs<IMessageContainer>(macro.get());
    const std::vector<ZAFId> ids{0x80120001, 0x80120002};
    for (ZAFId id : ids)
    {
        COMPtr<IMessage> step;
        ASSERT_EQ(GetStandardMsgFactory()->CreateEmptyMessage(id, 0, 0, 0, nullptr, step.put()), S_OK);
        steps->Add(step.get());
    }
    ASSERT_EQ(macros->Append(macro.get()), S_OK);
    const std::string file = folder.file("macro.ksshow");
    ASSERT_EQ(Save(source, file), S_OK);

    KestraneDocument *read = OpenShow(file);
    ASSERT_TRUE(read);
    COMPtr<IContainer> readMacros;
    QueryAs<IRootDocument>(read->GetRootDocument())->GetMacros(readMacros.put());
    DWORD count = 0;
    readMacros->GetCount(&count);
    ASSERT_EQ(count, 1u);
    COMPtr<IUnknown> item;
    readMacros->GetItem(0, item.put());
    COMPtr<IMacro> back = QueryAs<IMacro>(item.get());
    ASSERT_TRUE(back);
    ORX::String backPath;
    back->GetMenuPath(&backPath);
    EXPECT_EQ(backPath.narrow(), "Show|Go");
    COMPtr<IMessageContainer> backSteps = QueryAs<IMessageContainer>(back.get());
    DWORD stepCount = 0;
    backSteps->GetCount(&stepCount);
    ASSERT_EQ(stepCount, ids.size());
    for (DWORD i = 0; i < stepCount; ++i)
    {
        COMPtr<IMessage> step;
        backSteps->GetAt(i, step.put());
        ZAFId id = 0;
        step->GetId(&id);
        EXPECT_EQ(id, ids[i]) << "step " << i;
    }
}

// "Main" written by hand as an older show wrote it: the version, this show's engine and cue parts, then
// for versions 1 to 3 the plain drawing and nothing more.
TEST_F(ShowFileTest, OlderMainVersionsReadTheirDrawingAndKeepTheRest)
{
    struct Case
    {
        DWORD version;
        std::size_t layers;
        bool defaultFields;
    };
    const Case cases[] = {{1, 4, false}, {2, 4, false}, {3, 4, false}, {4, 4, true}, {5, 4, false}};
    for (const Case &c : cases)
    {
        const std::string path = folder.file("v" + std::to_string(c.version) + ".ksshow");
        ASSERT_EQ(Save(source, path), S_OK);
        ReplaceStream(path, u"Main", [&](IBinOutStream *out) {
            out->WriteUInt32(c.version);
            source->GetLightingEngine()->Write(out);
            source->GetCueManager()->Write(out);
            if (c.version < 4)
            {
                // The plain drawing: version 2, reference point, two flags, no items, the scale.
                out->WriteUInt32(2);
                out->WriteDouble(0.0);
                out->WriteDouble(0.0);
                out->WriteUInt8(0);
                out->WriteUInt8(0);
                out->WriteUInt32(0);
                out->WriteUInt16(1);
                out->WriteUInt16(6);
                out->WriteDouble(1.0);
                return;
            }
            COMPtr<CLayeredDrawing> plain(new CLayeredDrawing);
            plain->AddLayer(ORX::String("Only"), 0xFF010203);
            plain->AddLayer(ORX::String("Two"), 0xFF010203);
            plain->AddLayer(ORX::String("Three"), 0xFF010203);
            plain->AddLayer(ORX::String("Four"), 0xFF010203);
            plain->SetItemClass(ORX::String("Own"), 0, true);
            plain->Save(out);
            source->HotKeys().Write(out);
            out->WriteUInt32(1);
            out->WriteUInt32(0);
            out->WriteUInt32(0);
        });
        KestraneDocument *read = OpenShow(path);
        ASSERT_TRUE(read) << c.version;
        EXPECT_TRUE(notices.empty()) << c.version;
        const auto layers = read->Drawing()->LayerList();
        ASSERT_EQ(layers.size(), c.layers) << c.version;
        EXPECT_EQ(layers[0]->name.narrow(), c.version < 4 ? "Theatre" : "Only") << c.version;
        if (c.version >= 4)
        {
            ASSERT_TRUE(read->Drawing()->ItemClassAt(0)) << c.version;
            EXPECT_EQ(read->Drawing()->ItemClassAt(0)->name.narrow(), c.defaultFields ? "Intensities" : "Own")
                << c.version;
        }
        CloseShow(read);
    }
}

TEST_F(ShowFileTest, NewerVersionsShowTheReadingErrorAndOpenNoShow)
{
    source->SetProtectionLevel(1);
    source->GetCueManager()->SetCuesLocked(-1);
    const std::string base = folder.file("base.ksshow");
    ASSERT_EQ(Save(source, base), S_OK);
    const Bytes main = AfterHeader(GsfCat(base, "Main"));
    // Newer versions planted in "Main" at the place of each part's version word.
    struct Case
    {
        const char *name;
        std::function<void(IBinOutStream *)> write;
        const char *cause;
    };
    auto mainWith = [&](DWORD version, bool engineNewer) {
        return [&, version, engineNewer](IBinOutStream *out) {
            out->WriteUInt32(version);
            if (engineNewer)
            {
                out->WriteUInt32(14);
                return;
            }
            source->GetLightingEngine()->Write(out);
        };
    };
    const Case cases[] = {
        {"Main 6", mainWith(6, false), "newer version"},
        {"engine part 14", mainWith(5, true), "newer version"},
        {"hot keys 2",
         [&](IBinOutStream *out) {
             out->WriteUInt32(5);
             source->GetLightingEngine()->Write(out);
             source->GetCueManager()->Write(out);
             source->Drawing()->Save(out);
             out->WriteUInt32(2);
         },
         "newer version"},
        {"cut short",
         [&](IBinOutStream *out) { out->WriteBytes(main.data(), static_cast<DWORD>(main.size() / 2)); },
         "damaged"},
    };
    for (const Case &c : cases)
    {
        notices.clear();
        const std::string path = folder.file(std::string(c.name) + ".ksshow");
        ASSERT_EQ(Save(source, path), S_OK);
        ReplaceStream(path, u"Main", c.write);
        HRESULT opened = S_OK;
        KestraneDocument *read = OpenShow(path, &opened);
        EXPECT_FALSE(read) << c.name;
        // Told by the show itself: whoever opened the file tells nothing more.
        EXPECT_EQ(opened, ZAF_E_OPENFAILURETOLD) << c.name;
        ASSERT_EQ(notices.size(), 1u) << c.name;
        EXPECT_EQ(notices[0].rfind(kReadError, 0), 0u) << c.name << ": " << notices[0];
        EXPECT_NE(notices[0].find(c.cause), std::string::npos) << c.name << ": " << notices[0];
    }
}

// A newer record inside the engine's part: its version word raised where the show wrote it in "Main".
TEST_F(ShowFileTest, NewerRecordsInsideTheEnginePartShowTheReadingErrorAndOpenNoShow)
{
    LargeShowSize size;
    size.fixtures = 4;
    size.channels = 4;
    size.cues = 2;
    size.submasterPages = 1;
    size.sequences = 1;
    size.stepsPerSequence = 1;
    size.buttonPages = 1;
    ASSERT_TRUE(BuildLargeShow(*source, size));
    LightingEngine &engine = *source->GetLightingEngine();
    COMPtr<Position> position(new Position);
    ORX::String truss("Truss 1");
    position->SetName(&truss);
    engine.Containers().Append(EngineContainers::kPositions, static_cast<IPosition *>(position.get()));
    COMPtr<IStepSource> stepSource;
    ASSERT_EQ(engine.Containers()
                  .Get(EngineContainers::kStepSources)
                  ->GetItemAs(0, IStepSource::iid, stepSource.putVoid()),
              S_OK);
    auto *periodic = static_cast<PeriodicStepSource *>(stepSource.get());
    periodic->PeriodAdjuster().SetClampedTime(4321);
    ASSERT_EQ(periodic->PeriodMs(), 4321u);
    DMXInputRouting routing;
    routing.pairStart = 401;
    routing.runStart = 303;
    routing.runCount = 7;
    routing.copyStart = 211;
    routing.copyCount = 99;
    engine.Pass().SetDMXInSettings(routing);
    const std::string base = folder.file("records.ksshow");
    ASSERT_EQ(Save(source, base), S_OK);
    const std::vector<BYTE> saved = GsfCat(base, "Main");
    const Bytes main(saved.begin(), saved.end());

    Bytes period(8);
    const double periodMs = 4321.0;
    std::memcpy(period.data(), &periodMs, 8);
    struct Case
    {
        const char *name;
        // How the record begins: its version word, then what tells it from the others.
        Bytes record;
    };
    const Case cases[] = {
        {"submaster page", U32(SubMasterPage::kVersion) + stringForm("Page 1")},
        {"button page", U32(ButtonPage::kVersion) + stringForm("Buttons 1")},
        {"step source", U32(PeriodicStepSource::kVersion) + period},
        {"position", U32(Position::kVersion) + stringForm("Truss 1")},
        {"routing", U32(DMXInputRouting::kVersion) + U32(401) + U32(303) + U32(7) + U32(211) + U32(99)},
    };
    for (const Case &c : cases)
    {
        std::vector<std::size_t> found;
        for (auto at = main.begin();
             (at = std::search(at, main.end(), c.record.begin(), c.record.end())) != main.end(); ++at)
            found.push_back(static_cast<std::size_t>(at - main.begin()));
        ASSERT_EQ(found.size(), 1u) << c.name;
        Bytes newer = main;
        DWORD version = 0;
        std::memcpy(&version, newer.data() + found[0], 4);
        ++version;
        std::memcpy(newer.data() + found[0], &version, 4);

        notices.clear();
        const std::string path = folder.file(std::string(c.name) + ".ksshow");
        ASSERT_EQ(Save(source, path), S_OK);
        ReplaceWholeStream(path, u"Main", newer);
        HRESULT opened = S_OK;
        KestraneDocument *read = OpenShow(path, &opened);
        EXPECT_FALSE(read) << c.name;
        // Told by the show itself: whoever opened the file tells nothing more.
        EXPECT_EQ(opened, ZAF_E_OPENFAILURETOLD) << c.name;
        ASSERT_EQ(notices.size(), 1u) << c.name;
        EXPECT_EQ(notices[0].rfind(kReadError, 0), 0u) << c.name << ": " << notices[0];
        EXPECT_NE(notices[0].find("newer version"), std::string::npos) << c.name << ": " << notices[0];
    }
    // The same file unchanged opens.
    notices.clear();
    KestraneDocument *read = OpenShow(base);
    EXPECT_TRUE(read);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ShowFileTest, FixtureTypesOfTheFileJoinTheLibraryByIdAndTheLibraryKeepsItsOwn)
{
    COMPtr<IContainer> library;
    CreateContainer(library.put());
    COMPtr<FixtureClass> shared(new FixtureClass);
    shared->Name().SetText(ORX::String("Library's own"), true);
    COMPtr<FixtureClass> added(new FixtureClass);
    added->Name().SetText(ORX::String("Only in the show"), true);
    library->Append(static_cast<IFixtureClass *>(shared.get()));
    library->Append(static_cast<IFixtureClass *>(added.get()));
    showClass->libraryTypes = library;
    const std::string path = folder.file("types.ksshow");
    shared->Name().SetText(ORX::String("The show's copy"), true);
    ASSERT_EQ(Save(source, path), S_OK);
    shared->Name().SetText(ORX::String("Library's own"), true);
    library->Delete(1);

    KestraneDocument *read = OpenShow(path);
    ASSERT_TRUE(read);
    DWORD count = 0;
    library->GetCount(&count);
    ASSERT_EQ(count, 2u);
    COMPtr<IFixtureClass> first;
    COMPtr<IFixtureClass> second;
    library->GetItemAs(0, IFixtureClass::iid, first.putVoid());
    library->GetItemAs(1, IFixtureClass::iid, second.putVoid());
    ORX::String name;
    first->GetName(&name);
    EXPECT_EQ(name.narrow(), "Library's own");
    second->GetName(&name);
    EXPECT_EQ(name.narrow(), "Only in the show");
    showClass->libraryTypes.reset();
}

// A type of four laid-out attributes: an 8-bit intensity, 16-bit pan and tilt, an 8-bit cyan.
COMPtr<FixtureClass> SpotType()
{
    COMPtr<FixtureClass> spot(new FixtureClass(1, 1));
    spot->Name().SetText(ORX::String("Spot"), true);
    const struct
    {
        DWORD type;
        DWORD impl;
    } layout[] = {{kAttributePan, kImpl16}, {kAttributeTilt, kImpl16}, {kAttributeCyan, kImpl8}};
    DWORD dmx = 1;
    for (const auto &slot : layout)
    {
        spot->Attributes().Slot(slot.type)->impl = slot.impl;
        spot->Attributes().Slot(slot.type)->dmx[0] = dmx++;
    }
    spot->Attributes().AssignByteOffsets();
    return spot;
}

class RemovedTypeShowFileTest : public ShowFileTest
{
protected:
    // The show holds two lights of the type, the library the type alone; a cue brings the first light to
    // 200. The type is then taken out of the library, as Setup, Fixture Library... Remove does.
    void SetUp() override
    {
        ShowFileTest::SetUp();
        CreateContainer(library.put());
        COMPtr<FixtureClass> spot = SpotType();
        spotId = spot->Guid();
        library->Append(static_cast<IFixtureClass *>(spot.get()));
        showClass->libraryTypes = library;
        ASSERT_EQ(source->AddFixtures(kNoIndex, false, 2, spot.get(), {{0.0, 0.0}, {0.0, 0.0}},
                                      ORX::String("Spot"), 0),
                  S_OK);
        AddCue(source, 100, 200);
        ASSERT_EQ(library->Remove(static_cast<IFixtureClass *>(spot.get())), S_OK);
    }
    void TearDown() override
    {
        showClass->libraryTypes.reset();
        ShowFileTest::TearDown();
    }
    // The show saved as a show file from before the lights' types went with it: its "LightLibrary" holds
    // none.
    void SaveWithoutTypes(const std::string &path)
    {
        ASSERT_EQ(Save(source, path), S_OK);
        ReplaceStream(path, u"LightLibrary", [](IBinOutStream *out) {
            out->WriteUInt32(0);
            COMPtr<IContainer> empty;
            CreateContainer(empty.put());
            WriteContainer(empty.get(), out);
        });
    }
    // The show closed: nothing in the process holds the type any more, as after a restart.
    void CloseSource()
    {
        CloseShow(source);
        source = nullptr;
        ASSERT_EQ(FindFixtureClassById(spotId), nullptr) << "the type outlived its show";
    }
    // The type of each light of the show, by name, and how many attributes it lays out.
    static std::vector<std::pair<std::string, DWORD>> LightTypes(KestraneDocument &show)
    {
        std::vector<std::pair<std::string, DWORD>> types;
        IContainer *fixtures = show.GetFixtures();
        DWORD count = 0;
        fixtures->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixture> fixture;
            fixtures->GetItemAs(i, IFixture::iid, fixture.putVoid());
            IFixtureClass *type = fixture->GetFixtureClass();
            ORX::String name;
            type->GetName(&name);
            FixtureAttributes *table = nullptr;
            type->GetAttributeTable(&table);
            types.emplace_back(name.narrow(), static_cast<DWORD>(Channel::LaidOutTypes(table).size()));
        }
        return types;
    }
    // The first channel's intensity in the show's first cue.
    static BYTE FirstCueLevel(KestraneDocument &show)
    {
        COMPtr<IContainer> cues;
        show.GetCueManager()->GetCues(cues.put());
        COMPtr<ISceneCue> cue;
        cues->GetItemAs(0, ISceneCue::iid, cue.putVoid());
        COMPtr<IScene> scene;
        cue->GetScene(scene.put());
        BYTE level = 0;
        scene->GetLevelByIndex(0, &level);
        return level;
    }

    // The library's types, by name, power and id, in its order.
    std::vector<std::tuple<std::string, DWORD, GUID>> LibraryTypes() const
    {
        std::vector<std::tuple<std::string, DWORD, GUID>> types;
        DWORD count = 0;
        library->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IFixtureClass> type;
            library->GetItemAs(i, IFixtureClass::iid, type.putVoid());
            ORX::String name;
            GUID id{};
            type->GetName(&name);
            type->GetGuid(&id);
            types.emplace_back(name.narrow(), type->GetPower(), id);
        }
        return types;
    }

    COMPtr<IContainer> library;
    GUID spotId{};
};

TEST_F(RemovedTypeShowFileTest, ATypeRemovedFromTheLibraryWhileLightsUseItIsSavedWithTheShowAndReadBack)
{
    const std::string first = folder.file("removed.ksshow");
    const std::string second = folder.file("again.ksshow");
    ASSERT_EQ(Save(source, first), S_OK);
    CloseSource();

    KestraneDocument *read = OpenShow(first);
    ASSERT_TRUE(read);
    EXPECT_TRUE(notices.empty()) << notices.front();
    const std::vector<std::pair<std::string, DWORD>> spots(2, {"Spot", 4});
    EXPECT_EQ(LightTypes(*read), spots);
    EXPECT_EQ(read->GetChannelMap()->GetChannelCount(), 2u);
    EXPECT_EQ(read->GetChannelMap()->GetAttributeCount(), 8u);
    EXPECT_EQ(CueCount(read), 1);
    EXPECT_EQ(FirstCueLevel(*read), 200);
    ASSERT_EQ(Save(read, second), S_OK);
    for (const char *stream : {"Main", "LightLibrary"})
        EXPECT_BYTES(GsfCat(second, stream), GsfCat(first, stream));
}

// A show saved while its type and a copy of it had one id (Create Copy kept the source's id): read, both
// join the library as types of their own, the copy with an id of its own, the same at every read, so that
// opening the show again adds nothing. Its lights, which name the one id, take the first type, as before.
TEST_F(RemovedTypeShowFileTest, TwoTypesOfOneIdInAShowFileJoinTheLibraryAsTypesOfTheirOwn)
{
    {
        COMPtr<IFixture> light;
        ASSERT_EQ(source->GetFixtures()->GetItemAs(0, IFixture::iid, light.putVoid()), S_OK);
        COMPtr<FixtureClass> spot(dynamic_cast<FixtureClass *>(light->GetFixtureClass()));
        ASSERT_TRUE(spot);
        COMPtr<FixtureClass> copy(new FixtureClass(*spot.get()));
        copy->Name().SetText(ORX::String("Copy777"), true);
        copy->SetPower(777);
        library->Append(static_cast<IFixtureClass *>(spot.get()));
        library->Append(static_cast<IFixtureClass *>(copy.get()));
    }
    const std::string path = folder.file("one-id.ksshow");
    ASSERT_EQ(Save(source, path), S_OK);
    library->Clear();
    CloseSource();

    PublishedBootLog log;
    KestraneDocument *read = OpenShow(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(notices.empty()) << notices.front();
    const auto joined = LibraryTypes();
    ASSERT_EQ(joined.size(), 2u) << "a type of the show was lost";
    EXPECT_EQ(std::get<0>(joined[0]), "Spot");
    EXPECT_EQ(std::get<2>(joined[0]), spotId);
    EXPECT_EQ(std::get<0>(joined[1]), "Copy777");
    EXPECT_EQ(std::get<1>(joined[1]), 777u);
    EXPECT_NE(std::get<2>(joined[1]), spotId);
    EXPECT_EQ(LightTypes(*read), (std::vector<std::pair<std::string, DWORD>>(2, {"Spot", 4})));
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string &line) {
                                return line.find("\"Copy777\" of the show") != std::string::npos &&
                                       line.find("had the id") != std::string::npos;
                            }),
              1);
    CloseShow(read);

    read = OpenShow(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(LibraryTypes(), joined) << "opened again, the show added its types once more";
}

// A show saved while a type and its copy had one id, opened where the user's library holds the type (as it
// does where the copy was made and later removed, or on another machine): the show's copy stored before the
// type (its maker or name sorting first) took the id, the library's type won over it by that id and the copy
// was lost, and the show's type came into the library a second time under an id of its own. Whatever the
// order, the type of the library's name keeps the id, the copy joins the library under an id of its own, the
// lights take the library's type; the show saved again and opened again adds nothing more.
TEST_F(RemovedTypeShowFileTest, AShowsTypeAndItsCopyOfOneIdJoinTheLibraryAsTwoTypesInEitherOrder)
{
    COMPtr<IFixture> light;
    ASSERT_EQ(source->GetFixtures()->GetItemAs(0, IFixture::iid, light.putVoid()), S_OK);
    COMPtr<FixtureClass> spot(dynamic_cast<FixtureClass *>(light->GetFixtureClass()));
    ASSERT_TRUE(spot);
    light.reset();
    COMPtr<FixtureClass> copy(new FixtureClass(*spot.get()));
    copy->Name().SetText(ORX::String("Copy777"), true);
    copy->SetPower(777);
    const struct
    {
        const char *what;
        bool copyFirst;
        std::string path;
    } cases[] = {{"the copy stored first", true, folder.file("copy-first.ksshow")},
                 {"the copy stored after its type", false, folder.file("copy-after.ksshow")}};
    for (const auto &c : cases)
    {
        library->Clear();
        library->Append(static_cast<IFixtureClass *>(c.copyFirst ? copy.get() : spot.get()));
        library->Append(static_cast<IFixtureClass *>(c.copyFirst ? spot.get() : copy.get()));
        ASSERT_EQ(Save(source, c.path), S_OK) << c.what;
    }
    library->Clear();
    spot.reset();
    copy.reset();
    CloseSource();

    for (const auto &c : cases)
    {
        // The user's library holds the type alone, as its file is read at the program's start.
        library->Clear();
        COMPtr<FixtureClass> own = SpotType();
        own->SetGuid(spotId);
        library->Append(static_cast<IFixtureClass *>(own.get()));
        own.reset();

        KestraneDocument *read = OpenShow(c.path);
        ASSERT_TRUE(read) << c.what;
        EXPECT_TRUE(notices.empty()) << c.what;
        const auto joined = LibraryTypes();
        ASSERT_EQ(joined.size(), 2u) << c.what;
        EXPECT_EQ(std::get<0>(joined[0]), "Spot") << c.what;
        EXPECT_EQ(std::get<2>(joined[0]), spotId) << c.what;
        EXPECT_EQ(std::get<0>(joined[1]), "Copy777") << c.what << ": the show's copy was lost";
        EXPECT_EQ(std::get<1>(joined[1]), 777u) << c.what;
        EXPECT_NE(std::get<2>(joined[1]), spotId) << c.what;
        EXPECT_EQ(LightTypes(*read), (std::vector<std::pair<std::string, DWORD>>(2, {"Spot", 4}))) << c.what;
        const std::string again = c.path + ".again.ksshow";
        ASSERT_EQ(Save(read, again), S_OK) << c.what;
        CloseShow(read);

        // Opened again from the show saved and from the old one, the library stays as it is.
        for (const std::string &path : {again, c.path})
        {
            read = OpenShow(path);
            ASSERT_TRUE(read) << c.what << " " << path;
            EXPECT_EQ(LibraryTypes(), joined) << c.what << " " << path;
            EXPECT_EQ(LightTypes(*read), (std::vector<std::pair<std::string, DWORD>>(2, {"Spot", 4})))
                << c.what << " " << path;
            CloseShow(read);
        }
    }
}

// A show opened where there is no fixture library to join (the program goes on without one when it has no
// data folder): its lights still take the types the show holds.
TEST_F(RemovedTypeShowFileTest, AShowOpenedWithoutALibraryKeepsItsLightsTypes)
{
    const std::string path = folder.file("nolibrary.ksshow");
    ASSERT_EQ(Save(source, path), S_OK);
    CloseSource();
    showClass->libraryTypes.reset();

    KestraneDocument *read = OpenShow(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(notices.empty()) << notices.front();
    const std::vector<std::pair<std::string, DWORD>> spots(2, {"Spot", 4});
    EXPECT_EQ(LightTypes(*read), spots);
    EXPECT_EQ(read->GetChannelMap()->GetAttributeCount(), 8u);
}

// A show saved before its lights' types went with it: "LightLibrary" without the type. Its lights get the
// stand-in of one intensity; each channel keeps what fits of the four attributes it was saved with and
// tells the boot log what it dropped.
TEST_F(RemovedTypeShowFileTest, AShowSavedWithoutItsLightsTypeOpensWithItsLightsChannelsAndCues)
{
    const std::string path = folder.file("without.ksshow");
    ASSERT_NO_FATAL_FAILURE(SaveWithoutTypes(path));
    CloseSource();

    PublishedBootLog log;
    KestraneDocument *read = OpenShow(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(notices.empty()) << notices.front();
    const std::vector<std::pair<std::string, DWORD>> standIns(2, {"Missing fixture type", 1});
    EXPECT_EQ(LightTypes(*read), standIns);
    EXPECT_EQ(read->GetChannelMap()->GetChannelCount(), 2u);
    EXPECT_EQ(read->GetChannelMap()->GetAttributeCount(), 2u);
    EXPECT_EQ(CueCount(read), 1);
    EXPECT_EQ(FirstCueLevel(*read), 200);
    std::vector<std::string> dropped;
    for (const std::string &line : log.Lines())
        if (line.find("attributes it was saved with") != std::string::npos)
            dropped.push_back(line);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0],
              "Channel 1 (Missing fixture type) lays out 1 of the 4 attributes it was saved with; "
              "dropped the values of attribute indices 1, 2, 3");
    EXPECT_EQ(dropped[1],
              "Channel 2 (Missing fixture type) lays out 1 of the 4 attributes it was saved with; "
              "dropped the values of attribute indices 5, 6, 7");
    // The stand-in is no type of the show's: it stays out of the show's types when saved again.
    const std::string again = folder.file("again.ksshow");
    ASSERT_EQ(Save(read, again), S_OK);
    CloseShow(read);
    read = OpenShow(again);
    ASSERT_TRUE(read);
    DWORD libraryCount = 0;
    library->GetCount(&libraryCount);
    EXPECT_EQ(libraryCount, 0u);
    EXPECT_EQ(LightTypes(*read), standIns);
}

// A show whose lights' type is in neither its file nor the library opens with stand-ins. While it is open, a
// show that carries the type in its own file opens with that type, not the stand-in of its id: its lights
// lay out their four attributes. The type joined the library as the show was read; removed from it again (the
// Fixture Library's Remove), it goes with that show's next save, and the show opens with it once more.
TEST_F(RemovedTypeShowFileTest, AShowCarryingItsTypeOpensWithItWhileStandInsOfThatTypeAreOpen)
{
    const std::string good = folder.file("good.ksshow");
    const std::string without = folder.file("without.ksshow");
    ASSERT_EQ(Save(source, good), S_OK);
    ASSERT_NO_FATAL_FAILURE(SaveWithoutTypes(without));
    CloseSource();

    KestraneDocument *standIns = OpenShow(without);
    ASSERT_TRUE(standIns);
    EXPECT_EQ(LightTypes(*standIns),
              (std::vector<std::pair<std::string, DWORD>>(2, {"Missing fixture type", 1})));
    KestraneDocument *read = OpenShow(good);
    ASSERT_TRUE(read);
    EXPECT_TRUE(notices.empty()) << notices.front();
    const std::vector<std::pair<std::string, DWORD>> spots(2, {"Spot", 4});
    EXPECT_EQ(LightTypes(*read), spots);
    EXPECT_EQ(read->GetChannelMap()->GetAttributeCount(), 8u);
    EXPECT_EQ(FirstCueLevel(*read), 200);

    COMPtr<IFixtureClass> joined;
    DWORD types = 0;
    library->GetCount(&types);
    for (DWORD i = 0; i < types && !joined; ++i)
    {
        COMPtr<IFixtureClass> type;
        const GUID *id = nullptr;
        if (SUCCEEDED(library->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type &&
            SUCCEEDED(type->GetIdPtr(&id)) && id && *id == spotId)
            joined = type;
    }
    ASSERT_TRUE(joined);
    ASSERT_EQ(library->Remove(joined.get()), S_OK);
    joined.reset();
    const std::string again = folder.file("again.ksshow");
    ASSERT_EQ(Save(read, again), S_OK);
    CloseShow(read);
    CloseShow(standIns);
    ASSERT_EQ(FindFixtureClassById(spotId), nullptr) << "the type outlived its shows";

    read = OpenShow(again);
    ASSERT_TRUE(read);
    EXPECT_EQ(LightTypes(*read), spots);
    EXPECT_EQ(read->GetChannelMap()->GetAttributeCount(), 8u);
}

// A cue's Effects page with "Show" ticked for a sequence: the sequence is a child of the cue's scene. It
// is saved with the scene, comes back as the same effect the show holds, plays on Go, and the show
// opened saves the very bytes it was read from.
TEST_F(ShowFileTest, ASequenceAttachedToACueIsSavedAndPlaysOnGoAfterTheShowIsOpenedAgain)
{
    COMPtr<FixtureClass> dimmer(new FixtureClass(0, 1));
    ASSERT_EQ(source->AddFixtures(kNoIndex, false, 2, dimmer.get(), {{0.0, 0.0}, {0.0, 0.0}},
                                  ORX::String("Dimmer"), 0),
              S_OK);
    const DWORD dmx[] = {0, 1};
    ASSERT_EQ(source->SoftPatchFixtures(2, dmx), S_OK);
    LightingEngine &engine = *source->GetLightingEngine();
    COMPtr<ISequence> chase = engine.Containers().NewSequence(ORX::String("Chase"));
    ASSERT_TRUE(chase);
    COMPtr<IScene> look = engine.Edits().NewScene();
    look->SetLevelByIndex(1, 255);
    ASSERT_EQ(
        chase->AddStep(-1, ORX::String("Second dimmer"), 0, 0, 0, QueryAs<ILightSource>(look.get()).get()),
        S_OK);
    engine.Containers().Append(EngineContainers::kEffects, chase.get());
    SceneCue *cue = AddCue(source, 100, 100);
    cue->SetManualFade(false);
    cue->SetTimes(0, 0);
    COMPtr<IScene> scene;
    cue->GetScene(scene.put());
    const COMPtr<ICompositeLightSource> children = QueryAs<ICompositeLightSource>(scene.get());
    ASSERT_EQ(
        source->ExecuteAction(
            COMPtr<IAction>(new AddSubSceneAction(children.get(), QueryAs<ILightSource>(chase.get()).get()))
                .get()),
        S_OK);
    ASSERT_TRUE(scene->HasChildren());
    const std::string first = folder.file("chase.ksshow");
    const std::string second = folder.file("again.ksshow");
    ASSERT_EQ(Save(source, first), S_OK);
    scene.reset();
    CloseShow(source);
    source = nullptr;

    KestraneDocument *read = OpenShow(first);
    ASSERT_TRUE(read);
    EXPECT_TRUE(notices.empty()) << notices.front();
    const COMPtr<IScene> readScene = FirstCueScene(*read);
    ASSERT_TRUE(readScene);
    ASSERT_TRUE(readScene->HasChildren());
    EXPECT_TRUE(LastChildIsFirstEffect(*read, readScene.get())) << "the child is the show's own sequence";
    COMPtr<IUnknown> attachment;
    readScene->GetAttachment(Scene::kChildrenKey, attachment.put());
    EXPECT_FALSE(attachment) << "the stored children are no attachment of the scene";

    LightingEngine &played = *read->GetLightingEngine();
    ASSERT_EQ(read->GetCueManager()->LoadCue(0), S_OK);
    ASSERT_EQ(read->GetCueManager()->Go(), S_OK);
    bool lit = false;
    for (int pass = 0; pass < 300 && !lit; ++pass)
    {
        clock.Advance(10'000);
        played.Pass().RunPass();
        QCoreApplication::sendPostedEvents();
        lit = driver.Level(0) == 100 && driver.Level(1) == 255;
    }
    EXPECT_TRUE(lit) << "the cue's dimmer at " << int(driver.Level(0)) << ", the sequence's at "
                     << int(driver.Level(1));

    ASSERT_EQ(Save(read, second), S_OK);
    for (const char *stream : {"Main", "LightLibrary"})
        EXPECT_BYTES(GsfCat(second, stream), GsfCat(first, stream));
}

// A cue running an attached sequence, re-recorded from the cue list's Record with a new look: saved and
// opened again, the cue has the new look and still runs the show's own sequence.
TEST_F(ShowFileTest, AReRecordedCueKeepsItsAttachedSequenceThroughTheShowFile)
{
    COMPtr<FixtureClass> dimmer(new FixtureClass(0, 1));
    ASSERT_EQ(source->AddFixtures(kNoIndex, false, 1, dimmer.get(), {{0.0, 0.0}}, ORX::String("Dimmer"), 0),
              S_OK);
    LightingEngine &engine = *source->GetLightingEngine();
    COMPtr<ISequence> chase = engine.Containers().NewSequence(ORX::String("Chase"));
    ASSERT_TRUE(chase);
    engine.Containers().Append(EngineContainers::kEffects, chase.get());
    SceneCue *cue = AddCue(source, 100, 100);
    COMPtr<IScene> scene;
    cue->GetScene(scene.put());
    ASSERT_EQ(
        QueryAs<ICompositeLightSource>(scene.get())->AddChild(QueryAs<ILightSource>(chase.get()).get(), 255),
        S_OK);
    scene.reset();
    engine.Tree().GetMimic().SetLevelsFromPairs({{0, 0xFFFFFFFFu}}, false);
    ASSERT_EQ(source->ReRecordCues({0}), S_OK);
    const std::string path = folder.file("rerecorded.ksshow");
    ASSERT_EQ(Save(source, path), S_OK);
    CloseShow(source);
    source = nullptr;

    KestraneDocument *read = OpenShow(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(notices.empty()) << notices.front();
    const COMPtr<IScene> readScene = FirstCueScene(*read);
    ASSERT_TRUE(readScene);
    BYTE level = 0;
    readScene->GetLevelByIndex(0, &level);
    EXPECT_EQ(level, 255) << "the new look";
    ASSERT_TRUE(readScene->HasChildren());
    EXPECT_TRUE(LastChildIsFirstEffect(*read, readScene.get())) << "the child is the show's own sequence";
}

// A damaged file whose sub-scene lists itself among its stored children (its render would go round for
// ever): the stream refuses the object that refers to itself while it is read, and the show is refused
// with the reading error.
TEST_F(ShowFileTest, AStoredChildThatIsItsOwnSceneIsRefusedAsDamage)
{
    LightingEngine &engine = *source->GetLightingEngine();
    COMPtr<Scene> looped(CreateSceneEffect(&engine.Channels(), nullptr));
    looped->SetName("Looped");
    engine.Containers().Append(EngineContainers::kEffects, static_cast<IScene *>(looped.get()));
    // Stored under a key of its own, then that key made the children's in the file's bytes.
    constexpr DWORD kStandIn = 0x5A17C0DE;
    COMPtr<IContainer> itself;
    CreateContainer(itself.put());
    itself->Append(static_cast<IScene *>(looped.get()));
    ASSERT_EQ(looped->SetAttachment(kStandIn, itself.get()), S_OK);
    const std::string path = folder.file("looped.ksshow");
    ASSERT_EQ(Save(source, path), S_OK);
    looped->SetAttachment(kStandIn, nullptr);
    const std::vector<BYTE> main = GsfCat(path, "Main");
    const BYTE standIn[] = {0xDE, 0xC0, 0x17, 0x5A};
    const auto at = std::search(main.begin(), main.end(), std::begin(standIn), std::end(standIn));
    ASSERT_NE(at, main.end());
    ASSERT_EQ(std::search(at + 1, main.end(), std::begin(standIn), std::end(standIn)), main.end())
        << "the key stands in the stream more than once";
    Bytes damaged(main.begin(), main.end());
    std::fill_n(damaged.begin() + (at - main.begin()), 4, BYTE{0xFF});
    ReplaceWholeStream(path, u"Main", damaged);

    EXPECT_FALSE(OpenShow(path));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind(kReadError, 0), 0u) << notices[0];
}

TEST_F(ShowFileTest, FailedSavesLeaveTheFileAsItWas)
{
    const std::string path = folder.file("kept.ksshow");
    ASSERT_EQ(Save(source, path, true), S_OK);
    const std::string before = FileBytes(path);
    AddCue(source, 100, 200);

    // A part before the cue palette that cannot write itself: a to-do entry whose record fails.
    COMPtr<UnwritableEntry> lost(new UnwritableEntry);
    source->GetToDoItems()->Append(static_cast<IPersistObject *>(lost.get()));
    EXPECT_TRUE(FAILED(Save(source, path, true)));
    EXPECT_TRUE(FileBytes(path) == before) << "the file on disk changed";
    source->GetToDoItems()->Clear();

    // The file system refuses the new file's bytes.
    struct rlimit old
    {
    };
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const HRESULT limited = Save(source, path, true);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(FAILED(limited));
    EXPECT_TRUE(FileBytes(path) == before) << "the file on disk changed";

    // A folder the user may not write to (root may write anywhere).
    if (geteuid() != 0)
    {
        chmod(folder.path().c_str(), 0555);
        EXPECT_TRUE(FAILED(Save(source, path, true)));
        chmod(folder.path().c_str(), 0755);
        EXPECT_TRUE(FileBytes(path) == before) << "the file on disk changed";
    }
}

// The file cut short at evenly spread points and with one bit flipped at random points (a fixed seed): each
// opens, or is refused by the compound-file layer, or is refused with the reading error shown once; never
// a crash or a hang. A flip inside a value loads as that value: the format has no checksum. Only the damages
// numbered from first up to (not including) last are opened, the cuts counted first; the flips' points are
// the same whichever are opened.
void ExpectDamageOpensOrIsRefused(ShowWorld &world, std::vector<std::string> &notices,
                                  const std::string &path, int cuts, int flips, int first, int last)
{
    const std::string whole = ReadFile(path);
    const std::string damaged = path.substr(0, path.rfind('.')) + "-damaged.ksshow";
    std::mt19937 random(20261213);
    int opened = 0;
    int refused = 0;
    for (int i = 0; i < cuts + flips; ++i)
    {
        std::string bytes = whole;
        std::string what;
        if (i < cuts)
        {
            const std::size_t length =
                whole.size() * static_cast<std::size_t>(i) / static_cast<std::size_t>(cuts);
            bytes.resize(length);
            what = "cut at " + std::to_string(length);
        }
        else
        {
            const std::size_t bit = random() % (whole.size() * 8);
            bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
            what = "bit " + std::to_string(bit) + " flipped";
        }
        if (i < first || i >= last)
            continue;
        WriteFile(damaged, bytes);
        notices.clear();
        HRESULT result = S_OK;
        if (KestraneDocument *read = world.OpenShow(damaged, &result))
        {
            ++opened;
            world.CloseShow(read);
            EXPECT_TRUE(notices.empty()) << what;
        }
        else
        {
            ++refused;
            EXPECT_TRUE(FAILED(result)) << what;
            EXPECT_LE(notices.size(), 1u) << what;
            for (const std::string &notice : notices)
                EXPECT_EQ(notice.rfind(kReadError, 0), 0u) << what;
        }
    }
    std::remove(damaged.c_str());
    ::testing::Test::RecordProperty("opened", opened);
    ::testing::Test::RecordProperty("refused", refused);
}

// The damages of a small show in four parts (the cuts, then the flips in three), each a test of its own: the
// whole took minutes on a machine with every core busy, and the parts go to different shards of the program.
class DamagedShowFileTest : public ShowFileTest, public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(DamagedShowFileTest, DamagedFilesOpenOrAreRefusedWithTheError)
{
    ASSERT_TRUE(BuildLargeShow(*source, kSmallShowSize));
    const std::string path = folder.file("damage.ksshow");
    ASSERT_EQ(Save(source, path), S_OK);
    ExpectDamageOpensOrIsRefused(*this, notices, path, 20, 150, GetParam().first, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(CutsAndFlips, DamagedShowFileTest,
                         ::testing::Values(std::pair{0, 20}, std::pair{20, 70}, std::pair{70, 120},
                                           std::pair{120, 170}));

// The large show cut at 200 points and with a bit flipped at 2,000: minutes of loading, run by hand
// (--gtest_also_run_disabled_tests), for example under the sanitizer build.
TEST_F(ShowFileTest, DISABLED_DamagedLargeShowOpensOrIsRefusedWithTheError)
{
    ASSERT_TRUE(BuildLargeShow(*source, LargeShowSize{}));
    const std::string path = folder.file("large.ksshow");
    ASSERT_EQ(Save(source, path), S_OK);
    ExpectDamageOpensOrIsRefused(*this, notices, path, 200, 2000, 0, 2200);
}

} // namespace
