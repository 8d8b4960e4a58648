// Dimmer profiles: the curve between set points, the straight profiles of a new show, the record and
// its refusals, copies and the use count.

#include "kscore/model/Profile.h"
#include "kscore/module/ModuleEntry.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/ClientLibrary.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/IObjectServices.h"

#include <string>

namespace {

class ProfileTest : public ModelTest
{
protected:
    static Bytes SaveOf(Profile &profile)
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        // A non-fatal check, since gtest's ASSERT macros need a function returning void; on
        // failure the bytes written so far are still returned.
        EXPECT_EQ(profile.Save(out.get()), S_OK);
        return DataBytes(out.get());
    }
    // A profile read from the data of a stream; hr tells how the read ended.
    static COMPtr<Profile> ReadOf(const Bytes &data, HRESULT *hr)
    {
        const Bytes bytes = StreamOf(data);
        COMPtr<IBinInStream> in = InputStream(bytes);
        // When the stream does not open, hr is left untouched. Callers therefore start it at the
        // opposite of what they expect: E_FAIL before a read that should succeed, S_OK before one
        // that should fail.
        if (!in)
            return {};
        COMPtr<Profile> profile(new Profile(in.get()));
        *hr = profile->ReadResult();
        return profile;
    }
};

// Builds a string as the record stores it: the number of UTF-16 units, then each unit with its low
// byte first. "P" becomes U32(1) followed by 50 00.
Bytes ProfileStr(std::u16string_view text)
{
    Bytes b = U32(static_cast<DWORD>(text.size()));
    for (char16_t c : text)
    {
        b.push_back(static_cast<BYTE>(c));
        b.push_back(static_cast<BYTE>(c >> 8));
    }
    return b;
}

// The expected table of a curve through the given (input, output) points, by the straight-line rule.
struct Point
{
    int input;
    int output;
};

TEST_F(ProfileTest, AFreshProfileMapsEveryLevelToItself)
{
    COMPtr<Profile> profile(new Profile);
    // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would never end.
    for (int level = 0; level < 256; ++level)
        ASSERT_EQ(profile->Map(static_cast<BYTE>(level)), level) << "level " << level;
    EXPECT_TRUE(profile->IsPointSet(0));
    EXPECT_TRUE(profile->IsPointSet(255));
    // Level 128 maps to 128 by the line between the end points, not by a point of its own.
    EXPECT_FALSE(profile->IsPointSet(128));
    EXPECT_EQ(profile->GetSize(), 256u);
}

TEST_F(ProfileTest, CurvesFollowStraightLinesBetweenSetPoints)
{
    struct Case
    {
        const char *name;
        std::vector<Point> set;
        std::vector<int> cleared;
        std::vector<Point> expected;
    };
    // Between set points the step is a truncated integer division. Rising to 255 at 128, level 64
    // gives 64 * 255 / 128 = 127.5, so 127. Falling from 255 to 0 over 10 steps, level 1 moves by
    // -25.5, cut to -25, giving 230; rounding down would give 229. At level 9 the move is -229.5,
    // cut to -229, giving 26. The 254 and 255 case has neighbouring points with no level between
    // them.
    const Case cases[] = {
        {"full at half way",
         {{128, 255}},
         {},
         {{0, 0}, {64, 127}, {127, 253}, {128, 255}, {200, 255}, {255, 255}}},
        {"last segment filled", {{254, 100}, {255, 200}}, {}, {{0, 0}, {127, 50}, {254, 100}, {255, 200}}},
        {"falling line rounds toward zero",
         {{0, 255}, {10, 0}},
         {},
         {{0, 255}, {1, 230}, {9, 26}, {10, 0}, {255, 255}}},
        {"cleared point 0 starts at 0", {{0, 100}}, {0}, {{0, 0}, {128, 128}, {255, 255}}},
        // Without point 255 the level of the last set point holds to the top: high levels never go dark.
        {"cleared top point holds the last level",
         {{100, 200}},
         {255},
         {{0, 0}, {50, 100}, {100, 200}, {101, 200}, {255, 200}}},
        {"only point 0 left", {{0, 40}}, {255}, {{0, 40}, {1, 40}, {255, 40}}},
    };
    for (const Case &c : cases)
    {
        COMPtr<Profile> profile(new Profile);
        // Points are set before others are cleared, so a case can set a point and then clear that
        // same point, as the one for point 0 does.
        for (const Point &p : c.set)
            profile->SetPoint(static_cast<BYTE>(p.input), static_cast<BYTE>(p.output), true);
        // ClearPoint has no rebuild argument, and the table is read right after it, so clearing
        // has to redraw the curve by itself.
        for (int input : c.cleared)
            profile->ClearPoint(static_cast<BYTE>(input));
        for (const Point &p : c.expected)
            EXPECT_EQ(profile->Map(static_cast<BYTE>(p.input)), p.output) << c.name << ", level " << p.input;
        // Rounding may touch only the levels between points: at a set point the table must give
        // exactly the stored output.
        for (int level = 1; level < 256; ++level)
        {
            const BYTE input = static_cast<BYTE>(level);
            if (profile->IsPointSet(input))
            {
                EXPECT_EQ(profile->Map(input), profile->GetPoint(input)) << c.name << ": set point " << level;
            }
        }
    }
}

TEST_F(ProfileTest, APointSetWithoutRebuildWaitsForTheNextRebuild)
{
    COMPtr<Profile> profile(new Profile);
    // With false the point is stored and marked as set, but the table that Map reads stays as it
    // was until Rebuild.
    profile->SetPoint(128, 0, false);
    EXPECT_EQ(profile->Map(128), 128);
    EXPECT_TRUE(profile->IsPointSet(128));
    profile->Rebuild();
    EXPECT_EQ(profile->Map(128), 0);
    // The line now runs from (128, 0) to (255, 255): level 192 gives 64 * 255 / 127 = 128.5, cut
    // to 128.
    EXPECT_EQ(profile->Map(192), 128);
}

TEST_F(ProfileTest, StraightProfilesCapTheOutput)
{
    struct Case
    {
        DWORD percent;
        const char *name;
        int top;
    };
    // The top is the percentage of 255 with halves rounded up: 10% is 25.5, so 26, and 50% is
    // 127.5, so 128. Above 100% the output stops at 255, while the name keeps the percentage as
    // given.
    const Case cases[] = {{0, "Straight 0-0%", 0},
                          {10, "Straight 0-10%", 26},
                          {50, "Straight 0-50%", 128},
                          {100, "Straight 0-100%", 255},
                          {250, "Straight 0-250%", 255}};
    for (const Case &c : cases)
    {
        COMPtr<Profile> profile(new Profile(c.percent));
        EXPECT_EQ(profile->Name(), ORX::String(c.name)) << c.percent;
        EXPECT_EQ(profile->GetPoint(255), c.top) << c.name;
        EXPECT_EQ(profile->Map(255), c.top) << c.name;
        EXPECT_EQ(profile->Map(0), 0) << c.name;
        // Levels in between follow the truncating line rule from 0 to the rounded top: for 50%,
        // 128 * 128 / 255 = 64.25, so 64.
        EXPECT_EQ(profile->Map(128), 128 * c.top / 255) << c.name;
    }
}

TEST_F(ProfileTest, TheRecordHasItsExactBytes)
{
    COMPtr<Profile> profile(new Profile(10));
    // The record holds set points, not the drawn table: outputs 1 to 254 are zero here although
    // Map gives other values for them. A reader has to rebuild the table from the points and
    // flags.
    Bytes points(256, 0);
    points[255] = 26;
    Bytes flags(256, 0);
    flags[0] = 1;
    flags[255] = 1;
    // The first number is the version of the record, the second that of the curve; each can be
    // refused separately. Then come 256 outputs and 256 set flags.
    EXPECT_BYTES(SaveOf(*profile.get()), U32(1) + ProfileStr(u"Straight 0-10%") + U32(1) + points + flags);
}

TEST_F(ProfileTest, ASavedProfileReadsBackWithNameCurveAndNoUses)
{
    COMPtr<Profile> profile(new Profile(60));
    // An extra point makes the curve differ from a plain straight one, so a reader that rebuilt it
    // from the name or the top alone would fail the comparison.
    profile->SetPoint(30, 90, true);
    profile->AddUse();
    profile->AddUse();
    HRESULT hr = E_FAIL;
    COMPtr<Profile> copy = ReadOf(SaveOf(*profile.get()), &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(copy->Name(), profile->Name());
    EXPECT_EQ(copy->Curve(), profile->Curve());
    // The source had two uses when it was saved; the count is no part of the record, so the
    // profile read back starts without any.
    EXPECT_EQ(copy->GetUseCount(), 0u);
}

TEST_F(ProfileTest, NewerOrCutShortRecordsAreRefused)
{
    // A complete curve of 512 bytes, so in the two throwing cases the version number is the one
    // thing that stops the read.
    const Bytes curve = Bytes(256, 7) + Bytes(256, 1);
    EXPECT_THROW(
        {
            HRESULT hr = S_OK;
            ReadOf(U32(2) + ProfileStr(u"P") + U32(1) + curve, &hr);
        },
        NeedAppUpdate);
    EXPECT_THROW(
        {
            HRESULT hr = S_OK;
            ReadOf(U32(1) + ProfileStr(u"P") + U32(2) + curve, &hr);
        },
        NeedAppUpdate);
    HRESULT hr = S_OK;
    // 300 bytes cover the 256 outputs but just 44 of the 256 flags. Had the outputs been taken
    // before the flags ran out, level 200 would no longer map to itself.
    COMPtr<Profile> cut = ReadOf(U32(1) + ProfileStr(u"P") + U32(1) + Bytes(300, 9), &hr);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(cut->Map(200), 200) << "a cut-short curve leaves the fresh curve";
}

TEST_F(ProfileTest, CopiesTakeNameAndCurveButNotAlwaysTheUseCount)
{
    COMPtr<Profile> profile(new Profile(50));
    profile->AddUse();
    // Duplicate starts a profile nobody uses yet, while Clone below carries the use count over.
    // Code that copies profiles has to pick the one whose count it wants.
    COMPtr<IProfile> duplicate(profile->Duplicate());
    EXPECT_EQ(duplicate->GetUseCount(), 0u);
    EXPECT_EQ(duplicate->Map(255), 128);
    COMPtr<IUnknown> clone;
    ASSERT_EQ(profile->Clone(clone.put()), S_OK);
    COMPtr<IProfile> cloned(clone.get(), IProfile::iid);
    ASSERT_TRUE(cloned);
    EXPECT_EQ(cloned->GetUseCount(), 1u);
    EXPECT_EQ(cloned->Map(255), 128);

    COMPtr<Profile> target(new Profile);
    // The target gets two uses against the source's one, so the check below can tell its own count
    // from a copied one.
    target->AddUse();
    target->AddUse();
    ASSERT_EQ(target->CopyFrom(profile.get()), S_OK);
    EXPECT_EQ(target->Name(), ORX::String("Straight 0-50%"));
    EXPECT_EQ(target->Map(255), 128);
    EXPECT_EQ(target->GetUseCount(), 2u);
    target->RemoveUse();
    target->RemoveUse();
    // A third removal on a count of two must leave it at 0, not turn an unsigned count into a huge
    // one.
    target->RemoveUse();
    EXPECT_EQ(target->GetUseCount(), 0u) << "the count never wraps below zero";
}

TEST_F(ProfileTest, TheFrameworkRecreatesAProfileFromItsClassId)
{
    // The module's entry point is called by hand with the process attach reason before the
    // framework is asked for the class object by its id.
    ASSERT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    COMPtr<Profile> profile(new Profile(20));
    ClassId id = 0;
    ASSERT_EQ(profile->GetClassId(&id), S_OK);
    EXPECT_EQ(id & 0xFFFF, 26u);
    COMPtr<IPersistClassObject> classObject;
    ASSERT_EQ(TestFramework()->GetClassObject(id, IPersistClassObject::iid, classObject.putVoid()), S_OK);
    const Bytes bytes = StreamOf(SaveOf(*profile.get()));
    COMPtr<IBinInStream> in = InputStream(bytes);
    COMPtr<IPersistObject> read;
    // The way a stored object comes back: class id to class object, class object to a new object
    // read from the stream, then its interfaces by query. The bytes are the same ones Save
    // produces.
    ASSERT_EQ(classObject->CreateFromStream(id, in.get(), read.put()), S_OK);
    COMPtr<IProfile> asProfile(read.get(), IProfile::iid);
    ASSERT_TRUE(asProfile);
    // 20% of 255 is exactly 51, so no rounding is involved.
    EXPECT_EQ(asProfile->Map(255), 51);
    COMPtr<IKSObject> object(read.get(), IKSObject::iid);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetObjectType(), 4);
}

// The profile's name adjuster, as the property grid, the explorer and the dialogs find it.
constexpr DWORD kProfileNameAdjuster = 0x80118029;

// Finds the adjuster through the object's interfaces, so it works on the original and on copies
// held as IUnknown. An object without an adjuster site gives an empty pointer.
COMPtr<IAdjuster> NameAdjusterOf(IUnknown *profile)
{
    COMPtr<IAdjuster> name;
    if (COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(profile))
        site->GetAdjuster(kProfileNameAdjuster, name.put());
    return name;
}

TEST_F(ProfileTest, TheNameIsTheTextOfANameAdjusterOnTheProfilesOwnSite)
{
    COMPtr<Profile> profile(new Profile(30));
    // The cast goes through one interface because Profile derives from IUnknown along several
    // paths, which makes a direct conversion ambiguous.
    IUnknown *unknown = static_cast<IProfile *>(profile.get());
    struct Face
    {
        const char *name;
        IID iid;
    };
    const Face faces[] = {{"IKSObject", IKSObject::iid},
                          {"IPersistObject", IPersistObject::iid},
                          {"INameableObject", INameableObject::iid},
                          {"IAdjusterSite", IAdjusterSite::iid},
                          {"IProfile", IProfile::iid},
                          {"IClonable", IClonable::iid}};
    for (const Face &face : faces)
    {
        COMPtr<IUnknown> answered;
        EXPECT_EQ(unknown->QueryInterface(face.iid, answered.putVoid()), S_OK) << face.name;
    }
    COMPtr<IAdjuster> name = NameAdjusterOf(unknown);
    ASSERT_TRUE(name);
    ORX::String text;
    name->GetText(&text);
    EXPECT_EQ(text, "Straight 0-30%");
    // GetText gives the value being adjusted, the profile's name; GetName gives the adjuster's own
    // label.
    name->GetName(&text);
    EXPECT_EQ(text, "Name");
    // Its object diagnostics name it.
    auto *diagnostics = dynamic_cast<IObjInfo *>(profile.get());
    // This interface is reached by dynamic_cast on the C++ object, not by QueryInterface like the
    // ones above.
    ASSERT_NE(diagnostics, nullptr);
    const char *diagnostic = nullptr;
    ASSERT_EQ(diagnostics->GetName(&diagnostic), S_OK);
    EXPECT_STREQ(diagnostic, "Profile");

    // Copies have a name adjuster of their own on a site of their own.
    COMPtr<IUnknown> clone;
    ASSERT_EQ(profile->Clone(clone.put()), S_OK);
    COMPtr<IProfile> duplicate(profile->Duplicate());
    for (IUnknown *copy : {clone.get(), static_cast<IUnknown *>(duplicate.get())})
    {
        COMPtr<IAdjuster> copied = NameAdjusterOf(copy);
        ASSERT_TRUE(copied);
        ASSERT_NE(copied.get(), name.get());
        // Writing through the copy's adjuster must change the copy and leave the original's text
        // alone. A copy that shared the adjuster or its site would rename both.
        copied->SetText(ORX::String("Copy"), 1);
        name->GetText(&text);
        EXPECT_EQ(text, "Straight 0-30%");
        EXPECT_EQ(*QueryAs<INameableObject>(copy)->GetName(), "Copy");
    }
}

TEST_F(ProfileTest, ARenameIsUndoneAndRedoneByTheUndoHistory)
{
    // The explorer renames through the nameable face, the property grid and dialogs through the adjuster.
    struct Case
    {
        const char *name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        IAction *(*rename)(Profile &profile, const ORX::String &to);
    };
    const Case cases[] = {
        {"rename action",
         [](Profile &profile, const ORX::String &to) {
             // MakeRenameAction takes a pointer to a string that is not const, hence the local
             // copy.
             ORX::String name(to);
             return static_cast<INameableObject &>(profile).MakeRenameAction(&name);
         }},
        {"name adjuster",
         [](Profile &profile, const ORX::String &to) -> IAction * {
             // This adjuster reference is dropped when the lambda returns, before the action runs,
             // so the action has to work without the caller holding the adjuster. A missing
             // adjuster gives null, which the test then reports.
             COMPtr<IAdjuster> name = NameAdjusterOf(static_cast<IProfile *>(&profile));
             return name ? name->MakeSetTextAction(to, 1) : nullptr;
         }},
    };
    for (const Case &c : cases)
    {
        COMPtr<IUndoHistory> history = CreateUndoHistory();
        ASSERT_TRUE(history) << c.name;
        COMPtr<Profile> profile(new Profile(50));
        IAction *rename = c.rename(*profile.get(), "Dim half");
        ASSERT_NE(rename, nullptr) << c.name;
        // The history performs the action itself; the test passes the raw pointer on and uses just
        // the history from here.
        history->Execute(rename);
        EXPECT_EQ(profile->Name(), "Dim half") << c.name;
        ASSERT_EQ(history->CanUndo(), S_OK) << c.name;
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(profile->Name(), "Straight 0-50%") << c.name;
        ASSERT_EQ(history->Redo(), S_OK) << c.name;
        EXPECT_EQ(profile->Name(), "Dim half") << c.name;
        // The saved record carries the name the history left.
        HRESULT hr = E_FAIL;
        COMPtr<Profile> read = ReadOf(SaveOf(*profile.get()), &hr);
        ASSERT_EQ(hr, S_OK) << c.name;
        EXPECT_EQ(read->Name(), "Dim half") << c.name;
        // Cleared while the profile is still held: locals are destroyed in reverse order, so the
        // profile's pointer would otherwise be released before the history's.
        history->Clear();
    }
}

} // namespace
