// The show as text: the "Text File" listing, the Vardelle console's cue text (golden bytes, the reader,
// the import as one undoable step that changes nothing when the file fails) and its transfer over a
// serial port (exact bytes on a port in memory, and the same bytes through a socat pseudo-terminal pair).

#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/exchange/VardelleCueText.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/lib/util/FakeSerialPort.h"
#include "kscore/model/FixtureClass.h"
#include "platform/Comm.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/platform/SocatPair.h"

#include <sstream>

namespace {

// Makes line ends readable in a failure: CR becomes a written \r and LF a written \n followed by a
// real line break. "CUE 1\r\n" prints as one line that shows its two end bytes, so a lost CR can
// be seen. Both sides of a comparison go through it, as a raw text would differ from a converted
// one.
std::string Visible(const std::string &bytes)
{
    std::string out;
    for (char c : bytes)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n\n") : std::string(1, c);
    return out;
}

class ShowTextExchangeTest : public ShowTest
{
protected:
    void SetUp() override
    {
        document = NewShow();
        ASSERT_TRUE(document);
        // A counted reference to the same object as the raw pointer. The tests call the concrete
        // class through document and the interface through show.
        show = document;
        // AddCue creates its cues by this class id, so the class is registered before a test adds
        // one.
        RegisterSceneCueClass();
        // The message openers are replaced by recorders: an import or transfer that would speak to
        // the user leaves its text in notices or questions, and the test runs on without a window.
        showClass->windowOpeners.notice = [this](HWND, const ORX::String &text) {
            notices.push_back(text.narrow());
        };
        showClass->windowOpeners.ask = [this](HWND, const ORX::String &text, UINT) {
            questions.push_back(text.narrow());
            // Read when the question comes, not when the opener is installed, so a test can change
            // answer between two imports.
            return answer;
        };
        ASSERT_EQ(document->GetUndoHistory(history.put()), S_OK);
    }

    // Tests call this before AddCue, with at least as many dimmers as the levels they pass.
    void AddDimmers(DWORD count)
    {
        ASSERT_EQ(show->AddFixtures(kNoIndex, false, count, dimmer.get(), {}, ORX::String("Dim $(1..99)"), 0),
                  S_OK);
    }

    // A scene cue appended to the list with its number, times and the levels of the first channels.
    void AddCue(LONG number, LONG up, LONG down, const std::vector<BYTE> &levels, const char *name = "",
                const char *prompt = "")
    {
        COMPtr<ICue> cue = document->CreateCueOfClass(SceneCueClass::SceneCueClassId());
        ASSERT_TRUE(cue);
        COMPtr<ICueInformation> information;
        cue->GetCueInformation(information.put());
        // Cue numbers are held in hundredths: 100 is written as CUE 1 and 150 as CUE 1.5.
        information->SetNumber(number);
        information->SetName(ORX::String(name));
        information->SetPrompt(ORX::String(prompt));
        COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue.get());
        // Times are in milliseconds here and in seconds with one decimal in the text, so 2500 is
        // written as UP 2.5.
        ASSERT_EQ(sceneCue->SetTimes(up, down), S_OK);
        COMPtr<IScene> scene;
        sceneCue->GetScene(scene.put());
        // Levels go in by index from 0, while the text counts channels from 1: levels[12] is the
        // level of channel 13. Channels beyond the vector keep what a new scene gives them.
        for (DWORD channel = 0; channel < levels.size(); ++channel)
            ASSERT_EQ(scene->SetLevelByIndex(channel, levels[channel]), S_OK) << channel;
        COMPtr<IContainer> cues;
        document->GetCueManager()->GetCues(cues.put());
        ASSERT_EQ(cues->Append(cue.get()), S_OK);
    }

    // What a cue of the list holds, as the cue text carries it.
    VardelleCue CueAt(LONG position, DWORD channels)
    {
        // A position without a cue returns this default-made value with no levels, so a comparison
        // with an expected cue fails instead of a null pointer being used.
        VardelleCue read;
        ICue *cue = document->CueManagerReference().GetCue(position);
        if (!cue)
            return read;
        COMPtr<ICueInformation> information;
        cue->GetCueInformation(information.put());
        read.number = information->GetNumber();
        COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue);
        sceneCue->GetTimes(&read.upMs, &read.downMs);
        COMPtr<IScene> scene;
        sceneCue->GetScene(scene.put());
        for (DWORD channel = 0; channel < channels; ++channel)
        {
            BYTE level = 0;
            scene->GetLevelByIndex(channel, &level);
            // The index is turned into the channel number of the text, which lets the result be
            // compared directly with what ReadVardelleText delivers.
            read.levels.push_back({channel + 1, level});
        }
        return read;
    }

    // Runs the writer on a stream in memory. The file and port tests expect the same bytes, so a
    // difference there lies in the way out and not in the text.
    std::string CueText()
    {
        std::ostringstream text;
        document->WriteVardelleCueList(text);
        return text.str();
    }

    std::string Path(const char *name) { return folder.file(name); }

    KestraneDocument *document = nullptr;
    COMPtr<IKestraneDocument> show;
    COMPtr<IUndoHistory> history;
    // One fixture of this class gives one channel: 13 of them make the 13 channels of the golden
    // text.
    COMPtr<FixtureClass> dimmer{new FixtureClass(0, 1)};
    // Both lists grow through a test. A test that runs several imports has to clear them between
    // two runs.
    std::vector<std::string> notices;
    std::vector<std::string> questions;
    // With 6 the import goes on past its question; the refused case sets 7.
    int answer = 6;
    TempDir folder{"text-exchange"};
};

// Two cues of a show of 13 dimmers: the second channel line holds channel 13 alone, every entry ends
// in a space, full is "FL" and the other levels are the percentages the console reads.
const char kThirteenChannels[] = "  CUE 1\r\n"
                                 "      UP 2.5\r\n"
                                 "      DOWN 0.0\r\n"
                                 "      DELAY 0.0\r\n"
                                 "    CHANNEL 1,FL 2,50 3,0 4,1 5,0 6,0 7,0 8,0 9,0 10,0 11,0 12,99 \r\n"
                                 "    CHANNEL 13,FL \r\n"
                                 "\r\n"
                                 "\r\n"
                                 "  CUE 1.5\r\n"
                                 "      UP 1.2\r\n"
                                 "      DOWN 10.0\r\n"
                                 "      DELAY 0.0\r\n"
                                 "    CHANNEL 1,0 2,0 3,0 4,0 5,0 6,0 7,0 8,0 9,0 10,0 11,0 12,0 \r\n"
                                 "    CHANNEL 13,FL \r\n"
                                 "\r\n"
                                 "\r\n";

TEST_F(ShowTextExchangeTest, TheCueTextOfThirteenChannelsIsTheGoldenText)
{
    AddDimmers(13);
    // The levels sit at the edges of the conversion: 255 and 254 are both written FL, 253 is 99,
    // 128 is 50, 2 is 1, and 1 is already 0.
    AddCue(100, 2500, 0, {255, 128, 0, 2, 1, 0, 0, 0, 0, 0, 0, 253, 254});
    // 1234 ms is written as 1.2, so the text loses the last 34 ms. Number 150 covers a cue number
    // with a decimal.
    AddCue(150, 1234, 10000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255});
    EXPECT_EQ(Visible(CueText()), Visible(kThirteenChannels));

    // The "Vardelle Text File" save writes the same bytes; an empty list writes an empty file.
    ASSERT_EQ(document->SaveAs(ORX::String(Path("cues.txt")), 1, 0, KestraneDocument::kTransferFileType),
              S_OK);
    EXPECT_EQ(Visible(ReadFile(Path("cues.txt"))), Visible(kThirteenChannels));
}

TEST_F(ShowTextExchangeTest, AShowWithoutChannelsEndsEachCueAfterItsDelayLine)
{
    // With no fixtures there is no CHANNEL line at all. The DELAY line is then followed by three
    // empty lines, where a cue with channels has two after its last CHANNEL line.
    AddCue(300, 0, 0, {});
    EXPECT_EQ(CueText(), "  CUE 3\r\n      UP 0.0\r\n      DOWN 0.0\r\n      DELAY 0.0\r\n\r\n\r\n\r\n");
}

TEST_F(ShowTextExchangeTest, LevelsWrittenAreTheLevelsReadBack)
{
    // Every level goes out as a word that reads back to a level which writes the same word again.
    for (int level = 0; level <= 255; ++level)
    {
        // The round trip loses precision but settles at once: 128 gives "50", which reads as 127,
        // and 127 gives "50" again. A text imported and exported again therefore stays the same.
        const std::string word = VardelleLevelWord(static_cast<BYTE>(level));
        const BYTE read = VardelleLevelFromWord(word);
        // The subtraction is done in int, so a level read back lower than it was gives a negative
        // difference and not a wrapped byte.
        EXPECT_LE(std::abs(read - level), 2) << level << " as " << word;
        EXPECT_EQ(VardelleLevelWord(read), word) << level;
    }
    struct Case
    {
        const char *word;
        BYTE level;
    };
    // A percentage is cut down to a level, not rounded: 50 is 127.5 and gives 127, 70 is 178.5 and
    // gives 178. Numbers past the ends are clamped, so 250 is full and -5 is 0. Digits before
    // other characters count, so "12abc" is 12 and gives 30, and a word without digits gives 0.
    const Case cases[] = {{"FL", 255}, {"100", 255}, {"50", 127}, {"1", 2},      {"0", 0},
                          {"70", 178}, {"250", 255}, {"-5", 0},   {"12abc", 30}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(VardelleLevelFromWord(c.word), c.level) << c.word;
}

TEST_F(ShowTextExchangeTest, TheReaderTakesTheFormatsOfNumbersAndTimes)
{
    struct Case
    {
        const char *name;
        // A std::string and not a pointer, because the row with the overlong word builds its text
        // by concatenation.
        std::string text;
        VardelleReadResult result;
        std::vector<VardelleCue> cues;
    };
    // The rows fix what the reader tolerates. Letters before a cue number are skipped, so LX3.5 is
    // 350; 12345 gives the number -1 and still reads. Words after the number or time are ignored.
    // DELAY has to be there but is not kept. Commas, blanks and semicolons all part channel from
    // level, as in "2 ; 50". Keywords must be upper case, in the order CUE, UP, DOWN, DELAY, and a
    // word of 40 letters is an error.
    const Case cases[] = {
        {"cue words",
         "CUE Q5\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\nCUE 5.25\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\n"
         "CUE LX3.5\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\nCUE 12345\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\n",
         VardelleReadResult::Read,
         {{500, 0, 0, {}}, {525, 0, 0, {}}, {350, 0, 0, {}}, {-1, 0, 0, {}}}},
        {"times and an unused delay",
         "  CUE 2 rest\r\n UP 2.5 s\r\n DOWN 0.005\r\n DELAY 7.5\r\n",
         VardelleReadResult::Read,
         {{200, 2500, 5, {}}}},
        {"levels",
         "CUE 1\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\nCHANNEL 1,FL 2 ; 50 \r\nCHANNEL 13,1\r\n",
         VardelleReadResult::Read,
         {{100, 0, 0, {{1, 255}, {2, 127}, {13, 2}}}}},
        {"lines ended by LF alone",
         "CUE 1\nUP 1\nDOWN 1\nDELAY 0\nCHANNEL 3,10\n",
         VardelleReadResult::Read,
         {{100, 1000, 1000, {{3, 25}}}}},
        {"first word is not CUE", "CHANNEL 1,FL\r\n", VardelleReadResult::FormatError, {}},
        {"empty file", "", VardelleReadResult::FormatError, {}},
        {"UP missing", "CUE 1\r\nDOWN 0\r\n", VardelleReadResult::FormatError, {}},
        {"a time that is no number",
         "CUE 1\r\nUP soon\r\nDOWN 0\r\nDELAY 0\r\n",
         VardelleReadResult::FormatError,
         {}},
        {"an entry that is no number",
         "CUE 1\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\nCHANNEL x,5\r\n",
         VardelleReadResult::FormatError,
         {}},
        {"a word too long",
         "CUE 1\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\n" + std::string(40, 'A') + "\r\n",
         VardelleReadResult::FormatError,
         {}},
        {"a keyword in lower case",
         "CUE 1\r\nup 0\r\nDOWN 0\r\nDELAY 0\r\n",
         VardelleReadResult::FormatError,
         {}},
    };
    for (const Case &c : cases)
    {
        std::istringstream in(c.text);
        std::vector<VardelleCue> cues;
        EXPECT_EQ(ReadVardelleText(in, cues), c.result) << c.name;
        // After a format error the content of cues is left open, so callers must look at the
        // result first.
        if (c.result == VardelleReadResult::Read)
        {
            EXPECT_EQ(cues, c.cues) << c.name;
        }
    }
}

TEST_F(ShowTextExchangeTest, ImportingTheTextReproducesTheCuesAsOneUndoableStep)
{
    AddDimmers(13);
    AddCue(100, 2500, 0, {255, 128, 0, 2, 1, 0, 0, 0, 0, 0, 0, 253, 254});
    // 1200 and not 1234, because the time read back from "1.2" has to equal the one set.
    AddCue(150, 1200, 10000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255});
    // The third cue makes the old list longer than the file, so that the import has to remove
    // something and the undo has to bring it back.
    AddCue(900, 0, 0, {40});
    ASSERT_EQ(document->ExportVardelleText(ORX::String(Path("out.txt"))), S_OK);
    // The old list differs from the file: one cue more.
    WriteFile(Path("in.txt"), ReadFile(Path("out.txt")).substr(0, std::string(kThirteenChannels).size()));
    // Kept before the import, since the file is cut to the length of the golden text and so ends
    // after the second cue. This one exists afterwards only in the undo history.
    const VardelleCue before = CueAt(2, 13);

    ASSERT_EQ(document->ImportFromVardelle(ORX::String(Path("in.txt"))), S_OK);
    EXPECT_EQ(questions, std::vector<std::string>{"Proceeding will clear all cues, Continue?"});
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(document->CueManagerReference().GetCueCount(), 2);
    // These are the levels as read, not as first set: 128 went out as 50 and comes in as 127, 253
    // as 99 and comes in as 252, 254 as FL and comes in as 255, 1 as 0 and stays 0.
    const VardelleCue expected[] = {
        {100,
         2500,
         0,
         {{1, 255},
          {2, 127},
          {3, 0},
          {4, 2},
          {5, 0},
          {6, 0},
          {7, 0},
          {8, 0},
          {9, 0},
          {10, 0},
          {11, 0},
          {12, 252},
          {13, 255}}},
        {150,
         1200,
         10000,
         {{1, 0},
          {2, 0},
          {3, 0},
          {4, 0},
          {5, 0},
          {6, 0},
          {7, 0},
          {8, 0},
          {9, 0},
          {10, 0},
          {11, 0},
          {12, 0},
          {13, 255}}},
    };
    for (LONG i = 0; i < 2; ++i)
        EXPECT_EQ(CueAt(i, 13), expected[i]) << i;
    // Read levels write the text they came from.
    EXPECT_EQ(Visible(CueText()), Visible(kThirteenChannels));

    // One undo brings the old list back whole.
    ASSERT_EQ(history->Undo(), S_OK);
    // The count is asserted first, so that position 2 is known to hold a cue before it is
    // compared.
    ASSERT_EQ(document->CueManagerReference().GetCueCount(), 3);
    EXPECT_EQ(CueAt(2, 13), before);
}

TEST_F(ShowTextExchangeTest, AnImportThatFailsOrIsRefusedChangesNothing)
{
    AddDimmers(2);
    // The one cue that has to survive each row. Its number 700 occurs in none of the imported
    // texts.
    AddCue(700, 1000, 1000, {255, 255});
    struct Case
    {
        const char *name;
        const char *text; // null: no file
        int answer;
        HRESULT result;
        std::vector<std::string> notices;
        std::size_t questions;
    };
    const char kFormat[] = "A file format error was encountered while reading the file";
    const char kChannel[] =
        "Channel error, no fixture exists with a channel number referenced in the imported file";
    // The last columns show the order of the import: the file is opened, read to its end and its
    // channels checked before the user is asked. So the failing rows have one notice and no
    // question, and only the refused one has a question and no notice. With two dimmers, channel 3
    // is unknown, and so is 0, as channels count from 1.
    const Case cases[] = {
        {"no file", nullptr, 6, E_FAIL, {"Error encountered opening specified file"}, 0},
        {"first word", "CHANNEL 1,50\r\n", 6, E_FAIL, {kFormat}, 0},
        // The second cue fails after the first has been read: the first is not added either.
        {"late format error",
         "CUE 1\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\nCHANNEL 1,50\r\nCUE 2\r\nUP x\r\n",
         6,
         E_FAIL,
         {kFormat},
         0},
        {"channel the show lacks",
         "CUE 1\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\nCHANNEL 1,50 3,50\r\n",
         6,
         E_FAIL,
         {kChannel},
         0},
        {"channel 0", "CUE 1\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\nCHANNEL 0,50\r\n", 6, E_FAIL, {kChannel}, 0},
        {"answered No", "CUE 1\r\nUP 0\r\nDOWN 0\r\nDELAY 0\r\nCHANNEL 1,50\r\n", 7, S_FALSE, {}, 1},
    };
    for (const Case &c : cases)
    {
        // The openers append, so without this a row would see the messages of the rows before it.
        notices.clear();
        questions.clear();
        answer = c.answer;
        // The row's name is also its file name. For "no file" nothing is written there, which
        // makes the opening fail.
        const std::string path = Path(c.name);
        if (c.text)
            WriteFile(path, c.text);
        EXPECT_EQ(document->ImportFromVardelle(ORX::String(path)), c.result) << c.name;
        EXPECT_EQ(notices, c.notices) << c.name;
        EXPECT_EQ(questions.size(), c.questions) << c.name;
        ASSERT_EQ(document->CueManagerReference().GetCueCount(), 1) << c.name;
        EXPECT_EQ(CueAt(0, 2), (VardelleCue{700, 1000, 1000, {{1, 255}, {2, 255}}})) << c.name;
    }
}

// A long cue text tells its progress while its cues are made, and a stop there leaves the old list as it
// was, with no step in the undo history; let run, the cues come in as one step.
TEST_F(ShowTextExchangeTest, ALongImportTellsItsProgressAndAStopChangesNothing)
{
    AddDimmers(2);
    AddCue(700, 1000, 1000, {255, 255});
    std::string text;
    // Enough cues for more than three reports of progress, which the stop further down depends on.
    for (int q = 1; q <= 600; ++q)
        text += "  CUE " + std::to_string(q) +
                "\r\n      UP 1.0\r\n      DOWN 2.0\r\n      DELAY 0.0\r\n"
                "    CHANNEL 1,50 2,FL \r\n\r\n\r\n";
    const std::string path = Path("long.txt");
    WriteFile(path, text);

    class Watch final : public WorkProgress
    {
    public:
        void Stage(const std::string &text) override { stages.push_back(text); }
        // Returning false asks the import to stop. With stopAt 3 the calls 1 and 2 return true and
        // the third returns false.
        bool Advance(std::uint64_t done, std::uint64_t total) override
        {
            EXPECT_LE(done, total);
            ++advances;
            return advances < stopAt;
        }
        std::vector<std::string> stages;
        int advances = 0;
        // Far above the number of calls an import of 600 cues makes, so a Watch runs to the end
        // unless a test lowers it.
        int stopAt = 1 << 30;
    };
    Watch stopping;
    stopping.stopAt = 3;
    ORX::String before;
    // The name of the step that Undo would take next. If it is the same after the stop, the import
    // has left no step of its own on top.
    history->GetUndoName(&before);
    EXPECT_EQ(document->ImportFromVardelle(ORX::String(path), &stopping), E_ABORT);
    // Exactly 3 means that no further report came after the one that said stop.
    EXPECT_EQ(stopping.advances, 3);
    ASSERT_EQ(document->CueManagerReference().GetCueCount(), 1);
    EXPECT_EQ(CueAt(0, 2), (VardelleCue{700, 1000, 1000, {{1, 255}, {2, 255}}}));
    ORX::String after;
    history->GetUndoName(&after);
    EXPECT_EQ(after, before);

    Watch whole;
    ASSERT_EQ(document->ImportFromVardelle(ORX::String(path), &whole), S_OK);
    EXPECT_EQ(whole.stages, std::vector<std::string>{"Making the cues"});
    // At least one report more than the stopped run had, which proves that the stop came in the
    // middle of the work and not at its end.
    EXPECT_GE(whole.advances, 4);
    ASSERT_EQ(document->CueManagerReference().GetCueCount(), 600);
    // Cue 600 has the number 60000 in hundredths, and the position 599 shows that the file's order
    // is kept.
    EXPECT_EQ(CueAt(599, 2), (VardelleCue{60000, 1000, 2000, {{1, 127}, {2, 255}}}));
    history->GetUndoName(&after);
    EXPECT_EQ(after, "Import cues");
}

TEST_F(ShowTextExchangeTest, TheTransferWritesTheCueTextAt1200BaudAndReportsAPortThatFails)
{
    AddDimmers(13);
    AddCue(100, 2500, 0, {255, 128, 0, 2, 1, 0, 0, 0, 0, 0, 0, 253, 254});
    AddCue(150, 1234, 10000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255});
    FakeSerialPort port;
    ASSERT_EQ(document->TransferToVardelle(port), S_OK);
    const std::vector<std::uint8_t> written = port.Written();
    EXPECT_EQ(Visible(std::string(written.begin(), written.end())), Visible(kThirteenChannels));
    EXPECT_EQ(port.Settings().baud, 1200u);
    EXPECT_EQ(port.Settings().dataBits, 8u);
    EXPECT_EQ(port.Settings().parity, DWORD(NOPARITY));
    EXPECT_EQ(port.Settings().stopBits, DWORD(ONESTOPBIT));
    // A new FakeSerialPort starts open, as the second half shows by closing one first, so it is
    // the transfer that closes the port when done.
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(notices.empty());

    // A port that is not open sends nothing and says so.
    FakeSerialPort closed;
    closed.Close();
    EXPECT_EQ(document->TransferToVardelle(closed), E_FAIL);
    EXPECT_TRUE(closed.Written().empty());
    ASSERT_EQ(notices.size(), 1u);
    // Looks for a part of the message, so the rest of the wording may change.
    EXPECT_NE(notices[0].find("could not be sent"), std::string::npos) << notices[0];
}

TEST_F(ShowTextExchangeTest, TheTransferThroughAPseudoTerminalIsTheExportedFile)
{
    AddDimmers(13);
    AddCue(100, 2500, 0, {255, 128, 0, 2, 1, 0, 0, 0, 0, 0, 0, 253, 254});
    AddCue(150, 1234, 10000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255});
    // The export of the same list is the reference here, so the test compares the two ways out
    // with each other and not with the golden text.
    ASSERT_EQ(document->ExportVardelleText(ORX::String(Path("export.txt"))), S_OK);
    const std::string exported = ReadFile(Path("export.txt"));

    SocatPair pair;
    ASSERT_TRUE(pair.ready()) << pair.log();
    // Points the console's port at one end of the pair, which has to happen before the transfer
    // without an argument opens that port by itself.
    ASSERT_TRUE(SetSerialDevicePath(KestraneDocument::kVardellePort, pair.a()));
    // The far end is opened before anything is sent, so a reader is in place when the bytes come.
    PtyEnd console(pair.b());
    ASSERT_TRUE(console.ok());
    ASSERT_EQ(document->TransferToVardelle(), S_OK);
    EXPECT_EQ(Visible(console.read(exported.size())), Visible(exported));
    EXPECT_TRUE(notices.empty());

    // With the device gone the transfer tells the user.
    ASSERT_TRUE(SetSerialDevicePath(KestraneDocument::kVardellePort, Path("no-such-device")));
    EXPECT_EQ(document->TransferToVardelle(), E_FAIL);
    EXPECT_EQ(notices.size(), 1u);
    SetSerialDevicePath(KestraneDocument::kVardellePort, "");
}

TEST_F(ShowTextExchangeTest, TheTextListingNamesTheLightsAndTheLevelsOfEachCue)
{
    // An empty show.
    ASSERT_EQ(document->SaveAs(ORX::String(Path("empty.txt")), 1, 0, KestraneDocument::kTextFileType), S_OK);
    EXPECT_EQ(ReadFile(Path("empty.txt")), "Lights: \r\n\r\n\r\n\r\nScenes: \r\n\r\n");

    AddDimmers(3);
    IContainer *lights = show->GetCompartments();
    const char *names[] = {"Spot 1", "Wash", "Back"};
    // Dimmers are set from 0 and listed from 1: 11 is shown as 12, 0 as 1 and 511 as 512.
    const DWORD dimmers[] = {11, 0, 511};
    for (DWORD i = 0; i < 3; ++i)
    {
        COMPtr<IFixtureComp> light;
        ASSERT_EQ(lights->GetItemAs(i, IFixtureComp::iid, light.putVoid()), S_OK);
        light->SetName(ORX::String(names[i]));
        ASSERT_EQ(light->SetDimmer(dimmers[i]), S_OK);
    }
    AddCue(100, 0, 0, {255, 128, 0}, "Opening", "Wait for the curtain");
    // The listing cuts percentages where the cue text does not: 254 is 99% here but FL there, and
    // 1 is 0% in both. This cue has no name or prompt, and its two headings are still written.
    AddCue(200, 0, 0, {1, 254, 255});
    ASSERT_EQ(document->SaveAs(ORX::String(Path("show.txt")), 1, 0, KestraneDocument::kTextFileType), S_OK);
    EXPECT_EQ(Visible(ReadFile(Path("show.txt"))), Visible("Lights: \r\n\r\n"
                                                           "Spot 1\t\t\t\t12\r\n"
                                                           "Wash\t\t\t\t1\r\n"
                                                           "Back\t\t\t\t512\r\n"
                                                           "\r\n\r\n"
                                                           "Scenes: \r\n\r\n"
                                                           "Cue: Opening\r\n\r\n"
                                                           "Prompt: Wait for the curtain\r\n\r\n"
                                                           "100%  50%  0%  \r\n\r\n"
                                                           "Cue: \r\n\r\n"
                                                           "Prompt: \r\n\r\n"
                                                           "0%  99%  100%  \r\n\r\n"));
}

} // namespace
