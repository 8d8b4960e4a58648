/*
 * Turns a typed line into either a call on the cue list or a channel level action. ExecuteCommand
 * rejects unusable text, offers the line to runCueCommand, and passes it to channelAction only if
 * that declines; the action then goes through the execute service, or runs directly where there is
 * none. Lines given to PostCommand come back to ExecuteCommand through mPosted, with no error text
 * for the poster. Cue commands act on the spot and are not recorded, while channel lines are
 * recorded once they have succeeded.
 */
#include "kscore/engine/TextCommands.h"

#include "kscore/engine/MimicCommands.h"
#include "kscore/lib/util/CueNumber.h"
#include "kscore/lib/util/PercentToLevel.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/ChannelExpression.h"
#include "platform/com/ComObject.h"

#include <new>
#include <utility>
#include <vector>

namespace {

// A recorded line in the history: a nameable object whose name is the line.
class RecordedLine final : public ComObject<INameableObject>
{
public:
    explicit RecordedLine(const ORX::String &line) : mLine(line) {}
    HRESULT SetName(IAutoORXString *name) override
    {
        if (!name)
            return E_POINTER;
        mLine = *name;
        return S_OK;
    }
    // The pointer leads into this object, so it is good only while the recorded line lives.
    IAutoORXString *GetName() override { return &mLine; }
    IAction *MakeRenameAction(IAutoORXString *) override { return nullptr; }

private:
    ORX::String mLine;
};

} // namespace

std::function<COMPtr<IAction>(const AttributeLevelList &levels)> MimicLevelsActions(Mimic &mimic)
{
    // The mimic is captured by reference and must outlive the returned function. The map is asked
    // for at each call, and ids it cannot resolve are dropped instead of failing the whole list.
    return [&mimic](const AttributeLevelList &levels) {
        IChannelMap *map = mimic.ChannelMap();
        std::vector<std::pair<DWORD, DWORD>> pairs;
        pairs.reserve(levels.Pairs().size());
        for (const auto &[id, level] : levels.Pairs())
        {
            const DWORD index = map->UniqueIdToAttributeIndex(id);
            if (index != kNoIndex)
                pairs.emplace_back(index, level);
        }
        return MimicCommands(mimic).SetLevelsFromPairs(pairs, false);
    };
}

TextCommands::TextCommands(TextCommandServices services)
    : mServices(std::move(services)),
      mPosted([this](const ORX::String &line, bool record) { ExecuteCommand(line, record); })
{
}

TextCommands::~TextCommands() = default;

void TextCommands::SetCueCommands(ICueCommands *cues)
{
    mCues = COMPtr<ICueCommands>(cues);
}

bool TextCommands::PostCommand(const ORX::String &line, bool record)
{
    return mPosted.Post(line, record);
}

HRESULT TextCommands::ExecuteCommand(const ORX::String &line, bool recordIt, std::string *error)
{
    std::string ignored;
    std::string &said = error ? *error : ignored;
    said.clear();
    // The interpreter reads the line as text ending at a NUL: it is refused whole rather than cut there.
    if (line.Find(u'\0') != ORX::String::npos)
    {
        said = kNulText;
        return E_INVALIDARG;
    }
    if (PostedLines::LineBytes(line) > PostedLines::kMaxLineBytes)
    {
        said = kTooLongText;
        return E_INVALIDARG;
    }
    const ORX::String trimmed = line.Trimmed();
    HRESULT result = S_FALSE;
    // True means the line was taken as a cue command, carried out or refused. The answer is
    // S_FALSE either way, and only the error text tells the two apart.
    if (runCueCommand(trimmed, result, said))
        return result;
    const COMPtr<IAction> action = channelAction(trimmed.narrow(), result, said);
    if (!action)
        return result;
    HRESULT hr = S_OK;
    if (mServices.execute)
    {
        hr = mServices.execute(action.get());
    }
    else
    {
        // Nobody keeps an undo history: the action runs once and is forgotten.
        SHORT flags = 0;
        hr = action->Execute(&flags);
    }
    if (FAILED(hr))
        return hr;
    // Reached only after the action succeeded. The history gets the line as typed, not the trimmed
    // text that was interpreted.
    if (recordIt)
        record(line);
    return S_OK;
}

bool TextCommands::runCueCommand(const ORX::String &line, HRESULT &result, std::string &error)
{
    result = S_FALSE;
    static const ORX::String go("Go"), hold("Hold"), back("Back");
    const bool isGo = line.EqualsNoCase(go);
    if (isGo || line.EqualsNoCase(hold) || line.EqualsNoCase(back))
    {
        if (!mCues)
            error = kNoCueListText;
        else
            isGo ? mCues->Go() : line.EqualsNoCase(hold) ? mCues->Hold() : mCues->Back();
        return true;
    }
    // "Q" and a cue number, then "Go"; a lone "Q" is left to the channel expressions, which reject it.
    if (line.length() < 2 || (line[0] != u'Q' && line[0] != u'q'))
        return false;
    std::size_t blank = 0;
    // For "Q12.5 go" this stops at 5: the left part "Q12.5" goes to CueNumber with its Q, and the
    // rest trims to "go". "Q5" alone has no blank, and "Q 5 Go" leaves "5 Go", so both are
    // answered with the expected-Go text.
    while (blank < line.length() && line[blank] != u' ' && line[blank] != u'\t')
        ++blank;
    if (blank == line.length() || !line.Mid(blank).Trimmed().EqualsNoCase(go))
    {
        error = kExpectedGoText;
        return true;
    }
    const CueNumber number(line.Left(blank));
    if (!number.IsValid())
        error = kNoCueNumberText;
    else if (!mCues)
        error = kNoCueListText;
    else
        mCues->GoToCue(mCues->FindInsertIndex(number.value), false);
    return true;
}

// Builds the action without running it. A null action comes with E_INVALIDARG when the line does
// not parse, and with S_FALSE when it parses but there is nothing to set.
COMPtr<IAction> TextCommands::channelAction(const std::string &line, HRESULT &result, std::string &error)
{
    result = S_FALSE;
    IChannelMap *map = mServices.map;
    if (!map || !mServices.makeLevelsAction)
    {
        error = kNoChannelText;
        return {};
    }
    const DWORD count = map->GetChannelCount();
    ChannelExpression expression(count);
    if (!expression.Parse(line))
    {
        error = expression.ErrorText();
        result = E_INVALIDARG;
        return {};
    }
    // A negative level marks an expression that named no level; it has to be caught before the
    // conversion to a device level.
    if (expression.Level() < 0)
    {
        error = kNoLevelText;
        return {};
    }
    const DWORD level = PercentToLevel(expression.Level());
    AttributeLevelList levels;
    for (LONG channel : expression.Channels())
    {
        const DWORD index = static_cast<DWORD>(channel);
        // A negative channel turns into a huge unsigned index, -1 into 4294967295, so the one
        // comparison with count rejects both ends of the range.
        if (index >= count || !map->IsChannelAllocated(index))
            continue;
        // The channel sits in the high word and the attribute type in the low word: channel index
        // 3 gives 0x00030000 combined with the intensity type.
        const DWORD attribute = map->AttributeIndex((index << 16) | kAttributeIntensity);
        if (attribute == kNoIndex)
            continue;
        // The multiplication copies the level into all four bytes, so 0x80 becomes 0x80808080. It
        // holds only while the level fits in one byte; a larger one would carry into its
        // neighbours.
        levels.Append(map->GetUniqueAttributeId(attribute), level * 0x01010101u);
    }
    // A level for no channel would only clear the mimic's selection and fill the history.
    if (levels.Pairs().empty())
    {
        error = kNoChannelText;
        return {};
    }
    return mServices.makeLevelsAction(levels);
}

void TextCommands::record(const ORX::String &line)
{
    if (!mServices.history)
        return;
    // The command has already run by now, so a failed allocation costs only the history entry and
    // is not reported.
    COMPtr<RecordedLine> entry(new (std::nothrow) RecordedLine(line));
    if (entry)
        mServices.history->Append(static_cast<INameableObject *>(entry.get()));
}
