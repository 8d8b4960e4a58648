// A cue's number, name, prompt and notes: the number text, the name shared by both faces, the record.

#include "kscore/engine/CueInformation.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/interfaces/IBinStream.h"

#include <gtest/gtest.h>

namespace {

// Each test works on one cue information object built without an outer object. It is reached
// through the class pointer for the setters and through identity for the other interfaces, and
// both lead to the same state.
class CueInformationTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        information = CueInformation::Create(nullptr);
        ASSERT_NE(information, nullptr);
        // identity holds the reference that keeps the object alive; information is a plain pointer
        // and must not be used once identity lets go.
        identity = COMPtr<IUnknown>::adopt(information->InnerUnknown());
    }
    // The getters share one signature, so a pointer to the member picks the text to read and the
    // tests can compare the result in one expression.
    ORX::String Text(void (ICueInformation::*get)(ORX::String *))
    {
        ORX::String text;
        (information->*get)(&text);
        return text;
    }
    // Saving goes to a new memory stream each time, so the bytes returned are those of a single
    // record.
    Bytes Written()
    {
        COMPtr<IBinOutStream> out = NewMemoryStream();
        EXPECT_EQ(information->Save(out.get()), S_OK);
        return DataBytes(out.get());
    }

    CueInformation *information = nullptr;
    COMPtr<IUnknown> identity;
};

TEST_F(CueInformationTest, TheNumberTextHasSixSignificantDigitsAndNoTrailingZeros)
{
    struct Case
    {
        LONG number;
        const char *text;
    };
    // Numbers count in hundredths: 1225 is 12.25, and 150 loses its trailing zero to become 1.5.
    // 1234567 is 12345.67, seven digits, so the sixth is rounded and the text ends in .7 while
    // GetNumber still returns the exact value.
    const Case cases[] = {{0, "Q0"},        {5, "Q0.05"},      {100, "Q1"},          {150, "Q1.5"},
                          {1225, "Q12.25"}, {100000, "Q1000"}, {1234567, "Q12345.7"}};
    for (const Case &c : cases)
    {
        information->SetNumber(c.number);
        EXPECT_EQ(information->GetNumber(), c.number);
        EXPECT_EQ(Text(&ICueInformation::GetNumberText), ORX::String(c.text)) << c.number;
    }
}

TEST_F(CueInformationTest, ANewOneIsCueZeroWithEmptyTextsOnThreeAdjustersOfItsSite)
{
    EXPECT_EQ(Text(&ICueInformation::GetNumberText), ORX::String("Q0"));
    EXPECT_EQ(Text(&ICueInformation::GetPrompt), ORX::String());
    EXPECT_EQ(Text(&ICueInformation::GetNotes), ORX::String());
    EXPECT_EQ(Text(&ICueInformation::GetName), ORX::String());
    COMPtr<IAdjusterSite> site = QueryAs<IAdjusterSite>(identity.get());
    ASSERT_TRUE(site);
    const std::pair<DWORD, Adjuster *> adjusters[] = {
        {CueInformation::kPromptAdjusterId, information->GetPromptAdjuster()},
        {CueInformation::kNotesAdjusterId, information->GetNotesAdjuster()},
        {CueInformation::kNameAdjusterId, information->GetNameAdjuster()}};
    // The site must hand out the very adjuster the class returns, not an equal one, so the
    // pointers are compared after the cast to the same interface type.
    for (const auto &[id, adjuster] : adjusters)
    {
        COMPtr<IAdjuster> found;
        ASSERT_EQ(site->GetAdjuster(id, found.put()), S_OK) << std::hex << id;
        EXPECT_EQ(found.get(), static_cast<IAdjuster *>(adjuster)) << std::hex << id;
    }
}

TEST_F(CueInformationTest, TheNameIsOneTextThroughBothFacesAndARenameIsUndoable)
{
    COMPtr<INameableObject> nameable = QueryAs<INameableObject>(identity.get());
    ASSERT_TRUE(nameable);
    // Prompt and notes are set before the renames so that a name written to the wrong text would
    // show.
    information->SetPrompt(u"Stand by");
    information->SetNotes(u"Slow");

    ORX::String given(u"Sunrise");
    ASSERT_EQ(nameable->SetName(&given), S_OK);
    EXPECT_EQ(Text(&ICueInformation::GetName), given);
    information->SetName(u"Sunset");
    EXPECT_EQ(*nameable->GetName(), ORX::String(u"Sunset"));
    EXPECT_EQ(Text(&ICueInformation::GetPrompt), ORX::String(u"Stand by"));
    EXPECT_EQ(Text(&ICueInformation::GetNotes), ORX::String(u"Slow"));

    ORX::String newName(u"Dawn");
    COMPtr<IAction> rename(nameable->MakeRenameAction(&newName));
    ASSERT_TRUE(rename);
    SHORT flags = 0;
    ASSERT_EQ(rename->Execute(&flags), S_OK);
    EXPECT_EQ(Text(&ICueInformation::GetName), newName);
    // Undo brings back the name that was there just before Execute, Sunset, and not the earlier
    // Sunrise.
    rename->Undo(&flags);
    EXPECT_EQ(Text(&ICueInformation::GetName), ORX::String(u"Sunset"));
}

TEST_F(CueInformationTest, TheRecordReadsBackWhateverItsVersion)
{
    information->SetPrompt(u"Warn sound");
    information->SetNotes(u"Check haze");
    information->SetName(u"Storm");
    information->SetNumber(1225);
    const Bytes record = Written();
    ASSERT_GE(record.size(), 4u);
    // The record begins with its version, 1, and ends with the cue number, each in four bytes; the
    // texts lie between.
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), U32(1));
    EXPECT_EQ(Bytes(record.end() - 4, record.end()), U32(1225));

    // Version 7 is higher than the one written here and must still load, with the same layout
    // behind it.
    for (DWORD version : {1u, 7u})
    {
        // Only the first four bytes are replaced, so any difference in reading could come from the
        // version alone.
        const Bytes stream = StreamOf(U32(version) + Bytes(record.begin() + 4, record.end()));
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in);
        // A new object starts with empty texts and number 0, so whatever it reports after Load
        // came from the stream.
        CueInformation *read = CueInformation::Create(nullptr);
        COMPtr<IUnknown> readIdentity = COMPtr<IUnknown>::adopt(read->InnerUnknown());
        ASSERT_EQ(read->Load(in.get()), S_OK) << version;
        ORX::String text;
        read->GetPrompt(&text);
        EXPECT_EQ(text, ORX::String(u"Warn sound")) << version;
        read->GetNotes(&text);
        EXPECT_EQ(text, ORX::String(u"Check haze")) << version;
        read->GetName(&text);
        EXPECT_EQ(text, ORX::String(u"Storm")) << version;
        EXPECT_EQ(read->GetNumber(), 1225) << version;
    }
}

} // namespace
