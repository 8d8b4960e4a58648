// The show document's exchanges as text: the show's text listing, the Vardelle console's cue text to a
// file, from a file and over a serial port.

#include "kscore/document/KestraneDocument.h"

#include "kscore/document/CueManagerRef.h"
#include "kscore/document/ICueManager.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/document/exchange/VardelleCueText.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/lib/util/FileBytes.h"
#include "kscore/lib/util/SerialPort.h"
#include "kscore/model/IKSModel.h"
#include "zaf/client/CompositeAction.h"

#include <locale>
#include <sstream>

// Named apart: the document's sources are compiled together in unity files.
namespace show_text_exchange {
constexpr const char *kLineEnd = "\r\n";
constexpr UINT kYesNo = 0x4;
constexpr UINT kQuestionIcon = 0x20;
constexpr int kYes = 6;
constexpr DWORD kVardelleBaud = 1200;
constexpr std::size_t kVardelleProgressEvery = 128;

// Returns one entry for each index of the container, null where the item does not offer the
// interface, so positions in the vector match those in the container. Callers must test each
// entry. A null container or a failed count gives an empty vector.
template <class Item> std::vector<COMPtr<Item>> ItemsOf(IContainer *container)
{
    std::vector<COMPtr<Item>> items;
    DWORD count = 0;
    if (!container || FAILED(container->GetCount(&count)))
        return items;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<Item> item;
        if (SUCCEEDED(container->GetItemAs(i, Item::iid, reinterpret_cast<void **>(item.put()))))
            items.push_back(std::move(item));
        else
            items.emplace_back();
    }
    return items;
}

// Null when the cue is not a scene cue or has no scene to give.
COMPtr<IScene> SceneOf(ICue *cue)
{
    COMPtr<IScene> scene;
    if (COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue))
        sceneCue->GetScene(scene.put());
    return scene;
}

std::string TextOf(const ORX::String &text)
{
    return text.narrow();
}
} // namespace show_text_exchange

namespace stx = show_text_exchange;

// Lists the lights with their dimmers first, then each cue with its levels. Both parts walk the
// same vector of lights, so the percentages of a cue follow the order of the list above them.
void KestraneDocument::WriteTextListing(std::ostream &out)
{
    const std::vector<COMPtr<IFixtureComp>> lights = stx::ItemsOf<IFixtureComp>(GetCompartments());
    out << "Lights: " << stx::kLineEnd << stx::kLineEnd;
    for (const COMPtr<IFixtureComp> &light : lights)
    {
        if (!light)
            continue;
        ORX::String name;
        light->GetName(&name);
        DWORD dimmer = 0;
        light->GetDimmer(&dimmer);
        // The dimmer as the user counts it, from 1; an unpatched light has none.
        const LONG index = static_cast<LONG>(dimmer);
        // A dimmer of 0 is written as 1 and one of 11 as 12; 0xFFFFFFFF becomes -1 in the LONG and
        // leaves the column empty.
        out << stx::TextOf(name) << "\t\t\t\t" << (index < 0 ? std::string() : std::to_string(index + 1))
            << stx::kLineEnd;
    }
    out << stx::kLineEnd << stx::kLineEnd << "Scenes: " << stx::kLineEnd << stx::kLineEnd;
    const LONG cueCount = mCueManager ? mCueManager->GetCueCount() : 0;
    for (LONG c = 0; c < cueCount; ++c)
    {
        ICue *cue = mCueManager->GetCue(c);
        COMPtr<ICueInformation> information;
        if (cue)
            cue->GetCueInformation(information.put());
        ORX::String name;
        ORX::String prompt;
        // Without the information, name and prompt stay empty but their lines are still written,
        // so the cue keeps its place in the listing.
        if (information)
        {
            information->GetName(&name);
            information->GetPrompt(&prompt);
        }
        out << "Cue: " << stx::TextOf(name) << stx::kLineEnd << stx::kLineEnd
            << "Prompt: " << stx::TextOf(prompt) << stx::kLineEnd << stx::kLineEnd;
        const COMPtr<IScene> scene = stx::SceneOf(cue);
        if (!scene)
            continue;
        for (const COMPtr<IFixtureComp> &light : lights)
        {
            // A light the scene does not lay out has no level in it: it reads as 0.
            BYTE level = 0;
            if (!light || FAILED(scene->GetLevel(light.get(), &level)))
                level = 0;
            // Whole-number division rounds down: 255 gives 100, 254 gives 99, 128 gives 50 and 2
            // gives 0. The BYTE is widened to int before the multiplication, so it cannot
            // overflow.
            out << (level * 100 / 255) << "%  ";
        }
        out << stx::kLineEnd << stx::kLineEnd;
    }
}

HRESULT KestraneDocument::ExportText(const ORX::String &path)
{
    std::ostringstream text;
    // The classic locale keeps digit grouping out of the numbers, whatever global locale the
    // program has set.
    text.imbue(std::locale::classic());
    WriteTextListing(text);
    if (WriteFileBytes(path.narrow(), text.str()))
        return S_OK;
    showNotice(ORX::String("The text listing could not be written to " + path.narrow()));
    return E_FAIL;
}

// Fills a VardelleCue from the cue and writes it as one block. A cue that is not a scene cue still
// gets its block, without levels.
void KestraneDocument::WriteVardelleCue(std::ostream &out, ICue *cue)
{
    VardelleCue text;
    COMPtr<ICueInformation> information;
    if (cue)
        cue->GetCueInformation(information.put());
    if (information)
        text.number = information->GetNumber();
    if (COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue))
    {
        // Both times are cleared on failure, since one of them may already have been filled in.
        if (FAILED(sceneCue->GetTimes(&text.upMs, &text.downMs)))
            text.upMs = text.downMs = 0;
        COMPtr<IScene> scene;
        sceneCue->GetScene(scene.put());
        // The show's channels in order; a channel that is not in use is left out, as the console would
        // refuse it coming back.
        IChannelMap *map = GetChannelMap();
        const DWORD channels = map ? map->GetChannelCount() : 0;
        for (DWORD channel = 0; channel < channels; ++channel)
        {
            if (!map->IsChannelAllocated(channel))
                continue;
            BYTE level = 0;
            if (!scene || FAILED(scene->GetLevelByIndex(channel, &level)))
                level = 0;
            // Index 0 goes out as channel 1; ImportFromVardelle takes the 1 off again. A channel
            // in use that has no level in the scene is written with 0 and not left out.
            text.levels.push_back({channel + 1, level});
        }
    }
    WriteVardelleCueBlock(out, text);
}

// Shared by the export to a file and the serial transfer, so both send the same text.
void KestraneDocument::WriteVardelleCueList(std::ostream &out)
{
    const LONG count = mCueManager ? mCueManager->GetCueCount() : 0;
    for (LONG c = 0; c < count; ++c)
        WriteVardelleCue(out, mCueManager->GetCue(c));
}

HRESULT KestraneDocument::ExportVardelleText(const ORX::String &path)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    WriteVardelleCueList(text);
    if (WriteFileBytes(path.narrow(), text.str()))
        return S_OK;
    showNotice(ORX::String("The cue text could not be written to " + path.narrow()));
    return E_FAIL;
}

// Reads and checks the whole file, asks the user, makes the new cues, and only then replaces the
// list with one composite. A return before that composite leaves the cue list as it was: E_FAIL
// for a bad file, S_FALSE when the user declines, E_ABORT when the user stops the work.
HRESULT KestraneDocument::ImportFromVardelle(const ORX::String &path, WorkProgress *progress)
{
    if (!mCueManager || !mEngine)
        return E_UNEXPECTED;
    std::string bytes;
    if (!ReadFileBytes(path.narrow(), bytes))
    {
        showNotice(ORX::String("Error encountered opening specified file"));
        return E_FAIL;
    }
    std::istringstream in(bytes);
    std::vector<VardelleCue> read;
    if (ReadVardelleText(in, read) != VardelleReadResult::Read)
    {
        showNotice(ORX::String("A file format error was encountered while reading the file"));
        return E_FAIL;
    }
    IChannelMap *map = GetChannelMap();
    // Checked before the question, so the user is never asked to give up the cues for a file that
    // cannot be used. Channel 0 is refused by itself, because the file counts from 1 and 0 has no
    // index.
    for (const VardelleCue &cue : read)
        for (const VardelleCue::Level &level : cue.levels)
            if (!map || level.channel == 0 || !map->IsChannelAllocated(level.channel - 1))
            {
                showNotice(ORX::String("Channel error, no fixture exists with a channel number referenced in "
                                       "the imported file"));
                return E_FAIL;
            }

    // Without a window to ask there is no consent to clear the cues, so the import ends as if the
    // user had declined.
    const OperatorWindowOpeners *openers = GetWindowOpeners();
    if (!openers || !openers->ask ||
        openers->ask(parentWindow(), ORX::String("Proceeding will clear all cues, Continue?"),
                     stx::kYesNo | stx::kQuestionIcon) != stx::kYes)
        return S_FALSE;

    // Guarded as a deletion of cues, since the import removes the whole present list.
    return mProtection.Guard(ProtectedEdit::DeleteCues, [&]() -> HRESULT {
        // The new cues are made first, with the user watching and free to stop; the list changes only
        // after, in one step that the window system cannot come between.
        ProgressStage(progress, "Making the cues");
        std::vector<COMPtr<ICue>> made;
        made.reserve(read.size());
        for (const VardelleCue &source : read)
        {
            // Progress is reported before cue 0, 128, 256 and so on, which makes three reports for
            // 300 cues. On a stop, the cues made so far are released with the vector.
            if (made.size() % stx::kVardelleProgressEvery == 0 &&
                !ProgressAdvance(progress, made.size(), read.size()))
                return E_ABORT;
            COMPtr<ICue> cue = CreateCueOfClass(SceneCueClass::SceneCueClassId());
            COMPtr<ISceneCue> sceneCue = QueryAs<ISceneCue>(cue.get());
            const COMPtr<IScene> scene = stx::SceneOf(cue.get());
            if (!sceneCue || !scene)
                return E_FAIL;
            // Times below a hundredth of a second make a cue the operator fades by hand.
            sceneCue->SetManualFade(source.upMs < 10 && source.downMs < 10);
            // The times are set for a manual cue too. Both must be below 10 for the manual fade: 5
            // up and 5 down give one, 0 up and 500 down do not.
            sceneCue->SetTimes(source.upMs, source.downMs);
            for (const VardelleCue::Level &level : source.levels)
                scene->SetLevelByIndex(level.channel - 1, level.level);
            made.push_back(std::move(cue));
        }
        std::vector<COMPtr<IAction>> actions;
        std::vector<DWORD> old;
        for (LONG c = 0; c < mCueManager->GetCueCount(); ++c)
            old.push_back(static_cast<DWORD>(c));
        // A list that is already empty gets no delete action, and the composite then holds inserts
        // only.
        if (!old.empty())
            actions.push_back(mCueManager->MakeDeleteCuesAction(std::move(old)));
        // The positions are those in the emptied list, which is why the delete action stands
        // first. made and read run in step, one cue for each entry, so the same index serves both.
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            COMPtr<ICueInformation> information;
            made[i]->GetCueInformation(information.put());
            if (!information)
                return E_FAIL;
            actions.push_back(mCueManager->MakeInsertCueAtAction(static_cast<LONG>(i), made[i].get()));
            // The insert numbers a cue to fit among the cues still in the list when it is made; the file's
            // number is the one it keeps.
            information->SetNumber(read[i].number);
        }
        return runComposite(ORX::String("Import cues"), actions);
    });
}

// Expects a port that the caller has opened already, and closes it after the write.
HRESULT KestraneDocument::TransferToVardelle(ISerialPort &port)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    WriteVardelleCueList(text);
    const std::string bytes = text.str();
    SerialSettings settings;
    settings.baud = stx::kVardelleBaud;
    if (!port.IsOpen())
    {
        showNotice(ORX::String("The cue text could not be sent: the serial port did not open"));
        return E_FAIL;
    }
    // A pseudo-terminal takes no line settings; the bytes still go.
    port.ApplySettings(settings);
    DWORD done = 0;
    const bool written = port.Write(bytes.data(), static_cast<DWORD>(bytes.size()), done);
    // Closed before the result is examined, so the port is released after a failed write as well.
    port.Close();
    // A write that reports success but took fewer bytes than the text has counts as a failure too.
    if (!written || done != bytes.size())
    {
        showNotice(ORX::String("The cue text could not be sent: the serial port took " +
                               std::to_string(done) + " of " + std::to_string(bytes.size()) + " bytes"));
        return E_FAIL;
    }
    return S_OK;
}

HRESULT KestraneDocument::TransferToVardelle()
{
    SerialSettings settings;
    settings.baud = stx::kVardelleBaud;
    SerialPort port;
    // The result is not tested here, because the overload called next checks IsOpen and tells the
    // user.
    port.Open(kVardellePort, settings);
    return TransferToVardelle(port);
}
