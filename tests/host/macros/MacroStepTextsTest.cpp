// The host's own steps as the macro view shows them: what each does, with its data, whatever the locale's
// clock; records of another shape and other ids have no such text, and the message editor gives the texts
// to steps that nobody registered.

#include "host/macros/MacroStepTexts.h"

#include "host/macros/MacroSystemUI.h"
#include "host/macros/MessageEditor.h"
#include "zaf/client/BinStruct.h"

#include <gtest/gtest.h>

namespace {

// The seconds go into slot 0 and the mode into slot 2. Slots 1 and 3 keep what the constructor
// gave them, as the expected texts do not depend on them.
BinStruct waitRecord(double seconds, DWORD mode)
{
    BinStruct record(MacroStepRecord::Wait);
    record.SetDouble(0, seconds);
    record.SetUInt32(2, mode);
    return record;
}

// The type word is a parameter so that a case can pair a step's id with a record of another type.
BinStruct textRecord(DWORD typeWord, const char *text)
{
    BinStruct record(typeWord);
    record.SetString(0, ORX::String(text));
    return record;
}

TEST(MacroStepTextsTest, TheHostsStepsReadAsWhatTheyDo)
{
    MacroTimeFormat twelveHour;
    twelveHour.separator = ORX::String(".");
    twelveHour.am = ORX::String("am");
    twelveHour.pm = ORX::String("pm");
    twelveHour.uses24HourClock = false;
    const MacroTimeFormat usual;
    struct Case
    {
        const char *name;
        ZAFId id;
        BinStruct record;
        // A reference, so both formats are declared before the table and live as long as it does.
        const MacroTimeFormat &format;
        const char *text;
    };
    // 5415 seconds are 1 hour, 30 minutes and 15 seconds. A duration does not wrap at a day: 90000
    // seconds read as 25 hours. A time of day follows the clock format: 68700 seconds are 19:05,
    // or 7.05 pm with the twelve-hour settings. Intervals of 900 and 3600 seconds have words of
    // their own, while 45 falls back to the duration, and an unknown mode leaves just the step's
    // name.
    const Case cases[] = {
        {"wait for", MacroStepId::Wait, waitRecord(5415, MacroWaitData::WaitFor), usual,
         "Wait For 1:30:15.00"},
        {"a day and more", MacroStepId::Wait, waitRecord(90000, MacroWaitData::WaitFor), usual,
         "Wait For 25:00:00.00"},
        {"wait until, 24-hour clock", MacroStepId::Wait, waitRecord(68700, MacroWaitData::WaitUntil), usual,
         "Wait Until 19:05:00.00"},
        {"wait until, regional clock", MacroStepId::Wait, waitRecord(68700, MacroWaitData::WaitUntil),
         twelveHour, "Wait Until 7.05.00.00 pm"},
        {"next quarter hour", MacroStepId::Wait, waitRecord(900, MacroWaitData::WaitUntilNext), usual,
         "Wait Until The Next Quarter Hour"},
        {"next hour", MacroStepId::Wait, waitRecord(3600, MacroWaitData::WaitUntilNext), usual,
         "Wait Until The Next Hour"},
        {"next of no interval", MacroStepId::Wait, waitRecord(45, MacroWaitData::WaitUntilNext), usual,
         "Wait Until The Next 0:00:45.00"},
        {"unknown mode", MacroStepId::Wait, waitRecord(10, 7), usual, "Wait"},
        {"message box", MacroStepId::MessageBox, textRecord(MacroStepRecord::MessageBox, "Lamp check"), usual,
         "Message: Lamp check"},
        {"sound", MacroStepId::PlaySound, textRecord(MacroStepRecord::PlaySound, "/show/bell.wav"), usual,
         "Play Sound: /show/bell.wav"},
        {"a wait of another shape", MacroStepId::Wait, textRecord(MacroStepRecord::PlaySound, "x"), usual,
         ""},
        {"a message of another shape", MacroStepId::MessageBox, waitRecord(1, 0), usual, ""},
        {"another id", 0x80120007, textRecord(MacroStepRecord::PlaySound, "x"), usual, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MacroStepText(c.id, c.record.Data(), c.format).narrow(), c.text) << c.name;
    // A null record has to give an empty text, as a record of the wrong type does.
    EXPECT_EQ(MacroStepText(MacroStepId::Wait, nullptr, usual).narrow(), "") << "no record";
}

TEST(MacroStepTextsTest, TheEditorGivesTheHostsStepsTheirTextsThoughNobodyRegisteredThem)
{
    COMPtr<MessageEditor> editor(new MessageEditor);
    struct Case
    {
        const char *name;
        ZAFId id;
        BinStruct record;
        HRESULT result;
        const char *text;
    };
    const Case cases[] = {
        {"sound", MacroStepId::PlaySound, textRecord(MacroStepRecord::PlaySound, "/show/bell.wav"), S_OK,
         "Play Sound: /show/bell.wav"},
        {"message box", MacroStepId::MessageBox, textRecord(MacroStepRecord::MessageBox, "Ready?"), S_OK,
         "Message: Ready?"},
        {"a command nobody named", 0x80120077, textRecord(MacroStepRecord::PlaySound, "x"), S_FALSE, ""},
    };
    for (const Case &c : cases)
    {
        // Filled beforehand to show that the S_FALSE answer also empties the caller's text.
        ORX::String text("old");
        EXPECT_EQ(editor->GetMessageText(c.id, c.record.Data(), &text), c.result) << c.name;
        EXPECT_EQ(text.narrow(), c.text) << c.name;
    }
    // A registration of the same id names the step instead.
    editor->RegisterMessage(MacroStepId::PlaySound, "Chime", "", "", FALSE, nullptr);
    ORX::String text;
    const BinStruct sound = textRecord(MacroStepRecord::PlaySound, "/show/bell.wav");
    EXPECT_EQ(editor->GetMessageText(MacroStepId::PlaySound, sound.Data(), &text), S_OK);
    // The registered name stands alone: the sound's path, part of the built-in text, is gone.
    EXPECT_EQ(text.narrow(), "Chime");
}

} // namespace
