// Media cues as the show keeps them: their stored form read back, their copies (also Record Copy Cue of the
// show), their type and state before they are loaded, and their class object.

#include "kscore/document/CueManagerRef.h"
#include "kscore/document/ShowStreamReference.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "platform/Storage.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "trovix/ModifyTrovix.h"
#include "trovix/Trovix.h"
#include "trovix/TrovixClass.h"
#include "trovix/TrovixIds.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using ByteString = std::vector<BYTE>;

// Makes cues through the class object and passes them through a stored form. Write and ReadCue
// share the storage member: Write has to run first, and ReadCue sees only what the last Write left
// there.
class TrovixCueTest : public CueShow
{
protected:
    COMPtr<Trovix> NewCue(const std::string &file = {})
    {
        COMPtr<ICue> made;
        EXPECT_EQ(mediaClass->CreateCue(show.get(), made.put()), S_OK);
        COMPtr<Trovix> cue(static_cast<Trovix *>(static_cast<CueBase *>(made.get())));
        if (cue && !file.empty())
            cue->SetFileName(ORX::String(file));
        return cue;
    }

    // Writes on a stream of a memory storage and on a memory stream; the memory stream's data after its
    // header.
    ByteString Write(const std::function<void(IBinOutStream *)> &write)
    {
        // Each call starts on a storage of its own, so nothing from an earlier Write can be read
        // back by mistake.
        storage = nullptr;
        EXPECT_EQ(StgCreateMemoryStorage(storage.put()), S_OK);
        COMPtr<IBinOutStream> out;
        EXPECT_EQ(GetBinOutStreamClass()->CreateOnStorage(storage.get(), u"Cue", out.put()), S_OK);
        // The callback runs twice, here for the storage and below for the memory stream, so it has
        // to write the same bytes each time and must not use up what it writes.
        write(out.get());
        EXPECT_EQ(out->GetStatus(), S_OK);
        COMPtr<IBinOutStream> memory;
        EXPECT_EQ(GetBinOutStreamClass()->CreateMemory(256, memory.put()), S_OK);
        write(memory.get());
        char *data = nullptr;
        DWORD length = 0;
        COMPtr<IBinStreamBuffer> buffer = QueryAs<IBinStreamBuffer>(memory.get());
        ByteString bytes;
        // The first 16 bytes are the stream's header. Without a buffer, or with one shorter than
        // that, the result stays empty, which the callers' size check catches.
        if (buffer && SUCCEEDED(buffer->GetBuffer(&data, &length)) && length >= 16)
            bytes.assign(data + 16, data + length);
        return bytes;
    }

    // The cue the class reads back from what Write stored, in a reading context that knows the show.
    COMPtr<Trovix> ReadCue()
    {
        BinInStreamReader context;
        // The class needs the show to make a cue from a stream and finds it in the object map
        // under this key; without the entry CreateFromStream fails, as a later test checks.
        context.ObjectMap()->Add(ShowStreamReference::kShowDocumentKey, show.get());
        COMPtr<IBinInStream> in;
        EXPECT_EQ(
            GetBinInStreamClass()->CreateOnStorage(context.ObjectMap(), storage.get(), u"Cue", in.put()),
            S_OK);
        COMPtr<IPersistObject> read;
        EXPECT_EQ(mediaClass->CreateFromStream(TrovixCueClassId(), in.get(), read.put()), S_OK);
        return COMPtr<Trovix>(static_cast<Trovix *>(static_cast<CueBase *>(read.get())));
    }

    // The casts are unchecked, so the cue passed in must be a Trovix.
    static std::string FileOf(ICue *cue)
    {
        return static_cast<Trovix *>(static_cast<CueBase *>(cue))->FileName().narrow();
    }

    COMPtr<TrovixClass> mediaClass{new TrovixClass};
    COMPtr<IStorage> storage;
};

TEST_F(TrovixCueTest, TheStoredFormEndsWithVersionOneAndTheFileAndReadsBackExactly)
{
    struct Case
    {
        const char *name;
        std::string file;
    };
    // The literal with the umlaut is split after \x9C because a hex escape takes in every hex
    // digit that follows, and the "be" of the next word would count as two more. The long name
    // comes to 311 characters: 7 for the folder, 300 x's and 4 for the extension.
    const Case cases[] = {
        {"a new cue's empty name", ""},
        {"a path", "/shows/act 1/intro.avi"},
        {"a name outside ASCII", "/shows/\xC3\x9C"
                                 "berflug \xE2\x80\x93 Nacht.mp3"},
        {"a long name", "/shows/" + std::string(300, 'x') + ".wav"},
    };
    for (const Case &c : cases)
    {
        COMPtr<Trovix> cue = NewCue(c.file);
        // Cue numbers count hundredths, as 300 is cue 3 in the copy test, so 250 checks that a cue
        // number with a fraction survives.
        cue->Information()->SetNumber(250);
        cue->Information()->SetName(u"Storm");
        // The storage keeps what was written last: the cue.
        const ByteString file = Write([&c](IBinOutStream *out) { WriteString(out, ORX::String(c.file)); });
        const ByteString bytes = Write([&cue](IBinOutStream *out) { cue->Save(out); });
        // The expected end is built apart from the cue's own code: four bytes of version 1 as they
        // lie in memory, then the file name as WriteString alone stores it.
        ByteString tail(4);
        const DWORD version = 1;
        std::memcpy(tail.data(), &version, 4);
        tail.insert(tail.end(), file.begin(), file.end());
        // Has to stop the test on failure: with fewer bytes than the tail, the iterator below
        // would point before the beginning. Only the end is compared, so the common part in front
        // is left to the read-back checks.
        ASSERT_GE(bytes.size(), tail.size()) << c.name;
        EXPECT_EQ(ByteString(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail)
            << c.name;

        COMPtr<Trovix> read = ReadCue();
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->FileName().narrow(), c.file) << c.name;
        EXPECT_EQ(read->Information()->GetNumber(), 250) << c.name;
        ORX::String name;
        read->Information()->GetName(&name);
        EXPECT_EQ(name.narrow(), "Storm") << c.name;
        // The document comes from the reading context's map, not from the stored bytes.
        EXPECT_EQ(read->Document(), static_cast<IUnknown *>(show.get())) << c.name;
    }
}

TEST_F(TrovixCueTest, ANewCueIsATrovixCueWithNoFileThatIsLoadedAndWarnsOfNothing)
{
    COMPtr<Trovix> cue = NewCue();
    ORX::String type;
    EXPECT_EQ(cue->GetTypeName(&type), S_OK);
    EXPECT_EQ(type.narrow(), "Trovix");
    EXPECT_EQ(cue->FileName().narrow(), "");
    DWORD state = 0;
    EXPECT_EQ(cue->GetState(&state), S_OK);
    EXPECT_EQ(state, ICue::kLoaded);
    EXPECT_EQ(cue->GetWarnings(), 0u);
    // A cue that was never started has nothing to stop or to go back from, so both calls report
    // failure.
    EXPECT_EQ(cue->Stop(), E_FAIL);
    EXPECT_EQ(cue->GetBackMode(), E_FAIL);
    ClassId id = 0;
    EXPECT_EQ(cue->GetClassId(&id), S_OK);
    EXPECT_EQ(id, TrovixCueClassId());
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The category fills the upper 16 bits and 33 the lower: category 5 would give 0x00050021. It
    // is widened before the shift because a WORD would be promoted to int, where a high category
    // runs into the sign bit.
    EXPECT_EQ(id, (static_cast<ClassId>(category) << 16) | 33);
}

TEST_F(TrovixCueTest, ACopyKeepsTheFileAndTheCommonPartAndRecordCopyCueCopiesTheCue)
{
    COMPtr<Trovix> cue = NewCue("/shows/intro.avi");
    cue->Information()->SetNumber(300);
    cue->Information()->SetName(u"Intro");
    COMPtr<ICue> copy;
    ASSERT_EQ(cue->Clone(copy.put()), S_OK);
    ASSERT_TRUE(copy);
    // Both sides are compared as ICue pointers, so a Clone that only handed back the same object
    // would fail here.
    EXPECT_NE(copy.get(), static_cast<ICue *>(cue.get()));
    EXPECT_EQ(FileOf(copy.get()), "/shows/intro.avi");
    COMPtr<ICueInformation> information;
    ASSERT_EQ(copy->GetCueInformation(information.put()), S_OK);
    EXPECT_EQ(information->GetNumber(), 300);

    // The show's own cue list: Record Copy Cue copies cue 3 as cue 4.
    COMPtr<IContainer> list;
    ASSERT_EQ(document->CueManagerReference().Get()->GetCues(list.put()), S_OK);
    ASSERT_EQ(list->Append(static_cast<ICue *>(cue.get())), S_OK);
    ASSERT_EQ(document->RecordCopyCue(300, 400), S_OK);
    DWORD count = 0;
    list->GetCount(&count);
    ASSERT_EQ(count, 2u);
    // The index counts from 0, so 1 is the copy, behind the original at 0. The count asserted
    // above makes sure that it is there.
    ICue *recorded = document->CueManagerReference().GetCue(1);
    ASSERT_NE(recorded, nullptr);
    ORX::String type;
    recorded->GetTypeName(&type);
    EXPECT_EQ(type.narrow(), "Trovix");
    EXPECT_EQ(FileOf(recorded), "/shows/intro.avi");
    // Lets go of the clone's information first, so the number checked below is the recorded cue's.
    information.reset();
    recorded->GetCueInformation(information.put());
    EXPECT_EQ(information->GetNumber(), 400);
}

TEST_F(TrovixCueTest, TheClassMakesCuesOnlyForAShowAndReadsOnlyWithOne)
{
    COMPtr<IUnknown> plain;
    // The plain way of making an object has no parameter for the show, so it must fail and leave
    // the pointer empty, unlike CreateCue in NewCue.
    EXPECT_EQ(mediaClass->CreateInstance(nullptr, IID_IUnknown, plain.putVoid()), E_FAIL);
    EXPECT_FALSE(plain);
    ORX::String type;
    EXPECT_EQ(mediaClass->GetTypeName(&type), S_OK);
    EXPECT_EQ(type.narrow(), "Trovix");
    const GUID *category = nullptr;
    EXPECT_EQ(mediaClass->GetCategory(&category), S_OK);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(*category, ICueClass::kCategory);

    COMPtr<Trovix> cue = NewCue("/shows/intro.avi");
    // Stores a complete cue, the same kind that ReadCue reads successfully, so the failure below
    // can come only from the context, whose map is never given the show.
    Write([&cue](IBinOutStream *out) { cue->Save(out); });
    BinInStreamReader context;
    COMPtr<IBinInStream> in;
    ASSERT_EQ(GetBinInStreamClass()->CreateOnStorage(context.ObjectMap(), storage.get(), u"Cue", in.put()),
              S_OK);
    COMPtr<IPersistObject> read;
    EXPECT_EQ(mediaClass->CreateFromStream(TrovixCueClassId(), in.get(), read.put()), E_FAIL)
        << "a context without the show";
    EXPECT_FALSE(read);
}

TEST_F(TrovixCueTest, ModifyTrovixSetsTheNewFileAndPutsTheOldOneBackWithoutANameOfItsOwn)
{
    struct Case
    {
        const char *name;
        const char *before;
        const char *after;
    };
    const Case cases[] = {
        {"a new file", "/shows/old.avi", "/shows/new.wav"},
        {"the same file", "/shows/same.avi", "/shows/same.avi"},
        {"no file", "/shows/old.avi", ""},
        {"from no file", "", "/shows/new.wav"},
    };
    for (const Case &c : cases)
    {
        COMPtr<Trovix> cue = NewCue(c.before);
        COMPtr<IAction> action(new ModifyTrovix(cue.get(), ORX::String(c.before), ORX::String(c.after)));
        // Starts out filled, so the empty name expected below proves that GetName clears it and
        // does not just leave it alone.
        ORX::String name("x");
        EXPECT_EQ(action->GetName(&name), S_OK) << c.name;
        EXPECT_EQ(name.narrow(), "") << c.name;
        SHORT flags = 0;
        EXPECT_EQ(action->Execute(&flags), S_OK) << c.name;
        EXPECT_EQ(cue->FileName().narrow(), c.after) << c.name;
        // Undo runs on the cue that Execute has just changed. In the case from no file it must
        // bring back the empty name, so an empty old name counts as a value to restore.
        action->Undo(&flags);
        EXPECT_EQ(cue->FileName().narrow(), c.before) << c.name;
    }
}

} // namespace
