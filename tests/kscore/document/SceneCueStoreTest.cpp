// Scene cues in a show's stream: the form a new cue writes, what reads back, the older and newer forms;
// copies of cues; the warnings the cue list marks; the class object.

#include "kscore/document/ShowStreamReference.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/ChannelMap.h"
#include "platform/Storage.h"
#include "tests/kscore/document/CueTestSupport.h"
#include "zaf/client/BinStreamClassObjects.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ByteString = std::vector<BYTE>;

// Write and the readers share the storage member: Write fills it, and ReadBack or ReadCue opens
// what the latest Write left there. A read therefore needs a Write before it in the same test.
class SceneCueStoreTest : public CueShow
{
protected:
    COMPtr<SceneCue> NewCue()
    {
        COMPtr<ICue> made;
        EXPECT_EQ(cueClass->CreateCue(show.get(), made.put()), S_OK);
        return COMPtr<SceneCue>(static_cast<SceneCue *>(made.get()));
    }

    // Writes on a stream in a memory storage; the stream's data after its header.
    ByteString Write(const std::function<void(IBinOutStream *)> &write)
    {
        // Each call starts a fresh storage, so the stream named Cue never holds data from an
        // earlier write.
        storage = nullptr;
        EXPECT_EQ(StgCreateMemoryStorage(storage.put()), S_OK);
        COMPtr<IBinOutStream> out;
        EXPECT_EQ(GetBinOutStreamClass()->CreateOnStorage(storage.get(), u"Cue", out.put()), S_OK);
        // The callback runs twice, once on the storage for reading back and once on a memory
        // stream for the bytes. It must write the same data both times and not depend on state it
        // changes.
        write(out.get());
        EXPECT_EQ(out->GetStatus(), S_OK);
        COMPtr<IBinOutStream> memory;
        EXPECT_EQ(GetBinOutStreamClass()->CreateMemory(256, memory.put()), S_OK);
        write(memory.get());
        char *data = nullptr;
        DWORD length = 0;
        COMPtr<IBinStreamBuffer> buffer = QueryAs<IBinStreamBuffer>(memory.get());
        ByteString bytes;
        // The first 16 bytes are the stream's header and are skipped. A failed query, a failed
        // GetBuffer or a shorter buffer yields an empty result, which then fails the caller's size
        // comparison.
        if (buffer && SUCCEEDED(buffer->GetBuffer(&data, &length)) && length >= 16)
            bytes.assign(data + 16, data + length);
        return bytes;
    }

    // A stream over what Write stored, whose reading context knows the show and its channel map.
    COMPtr<IBinInStream> ReadBack(BinInStreamReader &context)
    {
        // The stream stores the show and the channel map as references by key, not as data, so
        // both must be in the object map before anything is read.
        context.ObjectMap()->Add(ShowStreamReference::kShowDocumentKey, show.get());
        context.ObjectMap()->Add(ChannelMap::kObjectId, static_cast<IChannelMap *>(&engine.Channels()));
        COMPtr<IBinInStream> in;
        EXPECT_EQ(
            GetBinInStreamClass()->CreateOnStorage(context.ObjectMap(), storage.get(), u"Cue", in.put()),
            S_OK);
        return in;
    }

    // The context is declared before the stream, so it is destroyed after it. The cast goes down
    // through CueBase because the class hands back an IPersistObject.
    COMPtr<SceneCue> ReadCue()
    {
        BinInStreamReader context;
        COMPtr<IBinInStream> in = ReadBack(context);
        COMPtr<IPersistObject> read;
        EXPECT_EQ(cueClass->CreateFromStream(SceneCueClass::SceneCueClassId(), in.get(), read.put()), S_OK);
        return COMPtr<SceneCue>(static_cast<SceneCue *>(static_cast<CueBase *>(read.get())));
    }

    static ByteString U32Bytes(DWORD value)
    {
        // Copies the value in the machine's own byte order, so the expected bytes match the stream
        // only where both use the same order.
        ByteString bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    }
    static ByteString F64Bytes(double value)
    {
        ByteString bytes(8);
        std::memcpy(bytes.data(), &value, 8);
        return bytes;
    }

    COMPtr<IStorage> storage;
};

// The left operand is taken by value, so a chain of additions extends a copy and the named pieces
// can be used again in later sums.
ByteString operator+(ByteString a, const ByteString &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Pins the stored form byte by byte: the expected stream is put together by hand from its parts,
// so a change in the order, width or default of a field shows up here.
TEST_F(SceneCueStoreTest, ANewCueWritesTheShowVersionTwoTheCommonPartTheSceneAndItsTimes)
{
    COMPtr<SceneCue> cue = NewCue();
    // Actions written as objects of their own are pinned elsewhere; without them the form is fixed.
    cue->SetMacros(nullptr, nullptr);
    const ByteString written = Write([&](IBinOutStream *out) { cue->Save(out); });
    const ByteString empty = Write([](IBinOutStream *out) { out->WriteObject(nullptr); });
    const ByteString noText = Write([](IBinOutStream *out) { WriteString(out, ORX::String()); });
    const ByteString untitled =
        Write([](IBinOutStream *out) { WriteString(out, ORX::String("<Untitled>")); });
    ByteString times;
    // Ten times in seconds, five pairs of 0 and 5. The cue has an eleventh time, which is not
    // stored.
    for (double seconds : {0.0, 5.0, 0.0, 5.0, 0.0, 5.0, 0.0, 5.0, 0.0, 5.0})
        times = times + F64Bytes(seconds);
    // After the show reference and the two versions come the information, with three empty texts
    // and number 0, then link time 0.0, follow action 0 with 100 and a cleared flag, two absent
    // macros and an empty page. The order is the one the hand-written streams of the older-forms
    // test use.
    const ByteString common = U32Bytes(0x80000000) + U32Bytes(2) + U32Bytes(CueBase::kVersion) +
                              U32Bytes(0x80000000) + U32Bytes(1) + noText + noText + noText + U32Bytes(0) +
                              F64Bytes(0.0) + U32Bytes(0) + U32Bytes(100) + ByteString{0} + empty + empty +
                              noText;
    // The scene, the first object of the stream: its tag and class word, version 3, its name, its values on
    // the show's channel map (1024 bytes of this show, all 0), the map again, no modulators, no attachments,
    // and the trailer, the stream position of its class word (after the stream's 16-byte header), which
    // the reader checks. The trailer is the one byte that moves when the cue stands elsewhere in a stream.
    const DWORD classWordAt = 16 + static_cast<DWORD>(common.size()) + 4;
    const ByteString scene = U32Bytes(0x80000001) + U32Bytes(0) + ByteString{3, 0} + untitled +
                             U32Bytes(ChannelMap::kObjectId) + U32Bytes(1024) + ByteString(1024, 0) +
                             U32Bytes(ChannelMap::kObjectId) + U32Bytes(1) + U32Bytes(0) + U32Bytes(0) +
                             U32Bytes(classWordAt);
    const ByteString expected = common + scene + times + ByteString{0, 0} + U32Bytes(0);
    // The sizes are compared first, so a missing or extra field stops the test before two long
    // byte lists are compared.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(written, expected);

    // The same cue written again, or another new cue, gives the same bytes.
    EXPECT_EQ(Write([&](IBinOutStream *out) { cue->Save(out); }), expected);
    // A second cue must give identical bytes, so nothing particular to one object, such as an
    // address or a counter, may reach the stream.
    COMPtr<SceneCue> other = NewCue();
    other->SetMacros(nullptr, nullptr);
    EXPECT_EQ(Write([&](IBinOutStream *out) { other->Save(out); }), expected);
}

// Sets values that differ from those a new cue writes, so a field skipped on either side cannot
// pass by falling back to its default.
TEST_F(SceneCueStoreTest, ACueReadsBackWithEverythingItWrote)
{
    COMPtr<SceneCue> cue = NewCue();
    cue->Information()->SetNumber(250);
    cue->Information()->SetName(u"Sunrise");
    cue->Information()->SetPrompt(u"Wait for the bell");
    cue->Information()->SetNotes(u"Slow");
    cue->LinkTimeAdjuster().SetClampedTime(1500);
    cue->SetFollowAction({1, 700, true});
    cue->SetSubPage(u"Act 2");
    // The last of the eleven values, 9, is the extra time. It comes back as 0 below, while the
    // first ten keep their values.
    cue->SetAllTimes({1000, 2000, 300, 400, 1500, 0, 2500, 100, 3500, 200, 9});
    cue->SetManualFade(false);
    cue->SetDisableMoveWhileDark(true);
    Write([&](IBinOutStream *out) { cue->Save(out); });

    COMPtr<SceneCue> read = ReadCue();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Information()->GetNumber(), 250);
    ORX::String text;
    read->Information()->GetName(&text);
    EXPECT_EQ(text, "Sunrise");
    read->Information()->GetPrompt(&text);
    EXPECT_EQ(text, "Wait for the bell");
    EXPECT_EQ(read->GetLinkTime(), 1500);
    CueFollowAction follow;
    read->GetFollowAction(&follow);
    EXPECT_EQ(follow, (CueFollowAction{1, 700, true}));
    read->GetSubPage(&text);
    EXPECT_EQ(text, "Act 2");
    // The extra time is not stored.
    EXPECT_EQ(read->GetAllTimes(), (SceneCue::Times{1000, 2000, 300, 400, 1500, 0, 2500, 100, 3500, 200, 0}));
    EXPECT_FALSE(read->IsManualFade());
    EXPECT_TRUE(read->GetDisableMoveWhileDark());
    // The document comes from the reading context: the stream names the show only by its key.
    EXPECT_EQ(read->Document(), static_cast<IUnknown *>(show.get()));
}

// Writes the stream by hand for each version, since a cue itself saves only the newest form. A
// version above the known ones, such as common 9 or scene 7, must read like the newest.
TEST_F(SceneCueStoreTest, OlderFormsReadWithTheirDefaultsAndANewerFormAsTheNewest)
{
    struct Case
    {
        const char *name;
        DWORD commonVersion;
        DWORD sceneVersion;
        LONG linkTime;
        CueFollowAction follow;
        const char *subPage;
        bool disableMoveWhileDark;
        // A form older than the start and end macros gives the cue two empty ones, as a new cue has; a
        // newer one the stream's (here none).
        bool emptyMacros;
    };
    // Each row expects only what its version wrote. Common 0 has no link time and gives 0; common
    // 2 has link time and follow action, so it gives 1500 and {1, 300, true}, but still an empty
    // page and two new macros.
    const Case cases[] = {
        {"common 0", 0, 2, 0, {0, 100, false}, "", true, true},
        {"common 1", 1, 2, 1500, {0, 100, false}, "", true, true},
        {"common 2", 2, 2, 1500, {1, 300, true}, "", true, true},
        {"common 3", 3, 2, 1500, {1, 300, true}, "", true, false},
        {"common 9", 9, 2, 1500, {1, 300, true}, "Act 3", true, false},
        {"scene 0", 4, 0, 1500, {1, 300, true}, "Act 3", false, false},
        {"scene 7", 4, 7, 1500, {1, 300, true}, "Act 3", true, false},
    };
    for (const Case &c : cases)
    {
        COMPtr<IScene> scene;
        NewCue()->GetScene(scene.put());
        Write([&](IBinOutStream *out) {
            out->WriteObjectVersion(show.get());
            WriteUInt32(out, c.sceneVersion);
            WriteUInt32(out, c.commonVersion);
            out->WriteObjectVersion(show.get());
            WriteUInt32(out, 1);
            for (int t = 0; t < 3; ++t)
                WriteString(out, ORX::String());
            WriteUInt32(out, 100);
            // Each version adds its fields after those of the one before. The conditions must
            // match the reader's, because one field too many or too few shifts everything behind
            // it.
            if (c.commonVersion >= 1)
                out->WriteDouble(1.5);
            if (c.commonVersion >= 2)
            {
                WriteUInt32(out, 1);
                WriteUInt32(out, 300);
                // The flag is written as 7 instead of 1 and is still expected to read as true.
                out->WriteUInt8(7);
            }
            if (c.commonVersion >= 3)
            {
                out->WriteObject(nullptr);
                out->WriteObject(nullptr);
            }
            if (c.commonVersion >= 4)
                WriteString(out, ORX::String("Act 3"));
            out->WriteSharedObject(scene.get());
            // 7000 seconds are far beyond what a time may hold, so the up time is expected to come
            // back as the adjuster's maximum rather than as 7,000,000 ms.
            for (int t = 0; t < 10; ++t)
                out->WriteDouble(7000.0);
            // A 1 in this byte reads back as manual fade off, which the check below expects for
            // each row.
            out->WriteUInt8(1);
            if (c.sceneVersion >= 1)
                out->WriteUInt8(0);
            if (c.sceneVersion >= 2)
                WriteUInt32(out, 0);
        });
        BinInStreamReader context;
        COMPtr<IBinInStream> in = ReadBack(context);
        COMPtr<IPersistObject> read;
        ASSERT_EQ(cueClass->CreateFromStream(0, in.get(), read.put()), S_OK) << c.name;
        auto *cue = static_cast<SceneCue *>(static_cast<CueBase *>(read.get()));
        // A cue made on the show starts with the flag set here, so a form without it leaves it set.
        EXPECT_EQ(cue->GetLinkTime(), c.linkTime) << c.name;
        CueFollowAction follow;
        cue->GetFollowAction(&follow);
        EXPECT_EQ(follow, c.follow) << c.name;
        ORX::String page;
        cue->GetSubPage(&page);
        EXPECT_EQ(page, c.subPage) << c.name;
        EXPECT_EQ(cue->GetTime(SceneCue::kUpTime), TimeAdjuster::kDefaultMaximum) << c.name;
        EXPECT_FALSE(cue->IsManualFade()) << c.name;
        // A stream left in an error state would show that the reader asked for more, or for
        // something else, than the form holds.
        EXPECT_EQ(in->GetStatus(), S_OK) << c.name;
        COMPtr<IUnknown> start;
        COMPtr<IUnknown> end;
        ASSERT_EQ(cue->GetMacros(start.put(), end.put()), S_OK) << c.name;
        for (IUnknown *macro : {start.get(), end.get()})
        {
            const COMPtr<IMacro> action = QueryAs<IMacro>(macro);
            EXPECT_EQ(action.get() != nullptr, c.emptyMacros) << c.name;
            // Starts at 1 so that the two outcomes differ: an empty macro sets it to 0, and an
            // absent one leaves it at 1.
            DWORD count = 1;
            if (action)
                action->GetMessageCount(&count);
            EXPECT_EQ(count, c.emptyMacros ? 0u : 1u) << c.name;
        }
        if (c.emptyMacros)
        {
            // The two default macros must be separate objects; with a shared one, an action added
            // at the start would also run at the end.
            EXPECT_NE(start.get(), end.get()) << c.name;
        }
        static_cast<void>(c.disableMoveWhileDark);
    }
}

TEST_F(SceneCueStoreTest, AStreamWithoutTheShowMakesNoCue)
{
    // The stream holds a null show reference and a version, nothing more. Creation has to fail
    // without handing out a half-read cue.
    Write([](IBinOutStream *out) {
        out->WriteObjectVersion(nullptr);
        WriteUInt32(out, 2);
    });
    BinInStreamReader context;
    COMPtr<IBinInStream> in = ReadBack(context);
    COMPtr<IPersistObject> read;
    EXPECT_EQ(cueClass->CreateFromStream(0, in.get(), read.put()), E_FAIL);
    EXPECT_FALSE(read);
}

// Checks the copy in two steps: first that the values are equal, then that changing the copy
// leaves the original alone.
TEST_F(SceneCueStoreTest, ACopyKeepsItsInformationTimesFollowActionsAndPageWithASceneOfItsOwn)
{
    COMPtr<SceneCue> cue = NewCue();
    cue->Information()->SetNumber(300);
    cue->Information()->SetName(u"Blackout");
    cue->Information()->SetPrompt(u"On the gunshot");
    cue->Information()->SetNotes(u"Fast");
    cue->LinkTimeAdjuster().SetClampedTime(2500);
    cue->SetFollowAction({1, 400, true});
    cue->SetSubPage(u"Act 1");
    // All eleven times take part in the comparison below, so a copy keeps the extra time of 1100,
    // unlike a cue read from a stream.
    cue->SetAllTimes({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100});
    cue->SetManualFade(false);
    cue->SetDisableMoveWhileDark(true);
    // The original's macros are fetched before cloning so that the copy's start macro can be
    // compared with them by identity.
    COMPtr<IUnknown> start, end;
    cue->GetMacros(start.put(), end.put());

    COMPtr<ICue> copied;
    ASSERT_EQ(cue->Clone(copied.put()), S_OK);
    auto *copy = static_cast<SceneCue *>(copied.get());
    ORX::String text;
    copy->Information()->GetName(&text);
    EXPECT_EQ(text, "Blackout");
    copy->Information()->GetPrompt(&text);
    EXPECT_EQ(text, "On the gunshot");
    copy->Information()->GetNotes(&text);
    EXPECT_EQ(text, "Fast");
    EXPECT_EQ(copy->Information()->GetNumber(), 300);
    EXPECT_EQ(copy->GetLinkTime(), 2500);
    CueFollowAction follow;
    copy->GetFollowAction(&follow);
    EXPECT_EQ(follow, (CueFollowAction{1, 400, true}));
    copy->GetSubPage(&text);
    EXPECT_EQ(text, "Act 1");
    EXPECT_EQ(copy->GetAllTimes(), cue->GetAllTimes());
    EXPECT_FALSE(copy->IsManualFade());
    EXPECT_TRUE(copy->GetDisableMoveWhileDark());
    COMPtr<IUnknown> copyStart, copyEnd;
    copy->GetMacros(copyStart.put(), copyEnd.put());
    EXPECT_TRUE(QueryAs<IMacro>(copyStart.get()));
    EXPECT_TRUE(QueryAs<IMacro>(copyEnd.get()));
    EXPECT_NE(copyStart.get(), start.get()) << "the copy's actions are its own";

    // Its own scene, and its own times on its own site.
    COMPtr<IScene> original, own;
    cue->GetScene(original.put());
    copy->GetScene(own.put());
    EXPECT_NE(original.get(), own.get());
    // Writes only to the copy's scene. With a shared scene the original would read 200 here
    // instead of its untouched 0.
    own->SetLevelByIndex(0, 200);
    BYTE level = 0;
    original->GetLevelByIndex(0, &level);
    EXPECT_EQ(level, 0);
    // The original must keep the 100 ms it got as the first of its times, though the copy now has
    // 4000.
    copy->SetUpTime(4000);
    EXPECT_EQ(cue->GetTime(SceneCue::kUpTime), 100);
    // A cloned adjuster still bound to the original's site would report the copy's changes to the
    // wrong cue.
    EXPECT_EQ(copy->TimeAdjusterOf(SceneCue::kUpTime).Site(), static_cast<IAdjusterSite *>(copy));
}

// The table pins the edge of the short-fade warning: 499 ms is marked and 500 ms is not. A wait is
// exempt even at 0 ms, since it is no fade.
TEST_F(SceneCueStoreTest, WarningsMarkShortFadesEmptyScenesAndAttachedEffects)
{
    struct Case
    {
        const char *name;
        SceneCue::Time time;
        LONG ms;
        DWORD warnings;
    };
    const Case cases[] = {
        {"beam 499 ms", SceneCue::kBeamTime, 499, ICue::kWarnShortFade | ICue::kWarnEmpty},
        {"beam 500 ms", SceneCue::kBeamTime, 500, ICue::kWarnEmpty},
        {"up 0 ms", SceneCue::kUpTime, 0, ICue::kWarnShortFade | ICue::kWarnEmpty},
        {"a wait of 0 ms", SceneCue::kUpWait, 0, ICue::kWarnEmpty},
    };
    for (const Case &c : cases)
    {
        // Each row gets a new cue, so a short time from one row cannot cause the warning of the
        // next. Its scene is untouched, which is why each row also expects the empty warning.
        COMPtr<SceneCue> cue = NewCue();
        cue->SetTime(c.time, c.ms);
        EXPECT_EQ(cue->GetWarnings(), c.warnings) << c.name;
    }
    COMPtr<SceneCue> cue = NewCue();
    COMPtr<IScene> scene;
    cue->GetScene(scene.put());
    // One level above 0 is enough to lift the empty warning, and the default times are long enough
    // to raise none of their own, so the mask is 0.
    scene->SetLevelByIndex(0, 255);
    EXPECT_EQ(cue->GetWarnings(), 0u);
}

TEST_F(SceneCueStoreTest, TheClassIsTheShowsSixthWithItsNamesAndRefusesACueWithoutAShow)
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    ClassId id = 0;
    ASSERT_EQ(cueClass->GetClassId(&id), S_OK);
    // The id carries the category in its high 16 bits and the class's number in the low ones: a
    // category of 0x0012 would give 0x00120006.
    EXPECT_EQ(id, (static_cast<ClassId>(category) << 16) | 6);
    const GUID *family = nullptr;
    cueClass->GetCategory(&family);
    ASSERT_TRUE(family);
    EXPECT_EQ(*family, ICueClass::kCategory);
    ORX::String text;
    cueClass->GetTypeName(&text);
    EXPECT_EQ(text, "Scene Cue");
    cueClass->GetDescription(&text);
    EXPECT_EQ(text, "Scene Cue");
    cueClass->GetClassName(&text);
    EXPECT_EQ(text, "class SceneCue");
    COMPtr<IUnknown> none;
    // Without a show to belong to, no instance is made, and the output pointer stays null.
    EXPECT_EQ(cueClass->CreateInstance(nullptr, IID_IUnknown, none.putVoid()), E_FAIL);
    EXPECT_FALSE(none);
    COMPtr<ICue> cue = COMPtr<ICue>(static_cast<ICue *>(NewCue().get()));
    cue->GetTypeName(&text);
    EXPECT_EQ(text, "Scene Cue");
    COMPtr<ICueClass> its;
    ASSERT_EQ(cue->GetCueClass(its.put()), S_OK);
    // Compares addresses, not ids: the cue must return the very class object the fixture holds,
    // not another one of the same kind.
    EXPECT_EQ(its.get(), static_cast<ICueClass *>(cueClass.get()));
}
} // namespace
