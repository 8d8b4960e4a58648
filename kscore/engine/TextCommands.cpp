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
    IAutoORXString *GetName() override { return &mLine; }
    IAction *MakeRenameAction(IAutoORXString *) override { return nullptr; }

private:
    ORX::String mLine;
};

} // namespace

std::function<COMPtr<IAction>(const AttributeLevelList &levels)> MimicLevelsActions(Mimic &mimic)
{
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
    const std::string text = line.narrow();
    if (text == "Go" || text == "Hold" || text == "Back")
    {
        if (mCues)
            text == "Go" ? mCues->Go() : text == "Hold" ? mCues->Hold() : mCues->Back();
        return S_FALSE;
    }
    if (text.size() > 1 && text[0] == 'Q')
    {
        const std::size_t space = text.find(' ');
        if (space == std::string::npos || text.substr(space + 1) != "Go")
            return S_FALSE;
        const CueNumber number(text.substr(0, space).c_str());
        if (number.IsValid() && mCues)
            mCues->GoToCue(mCues->FindInsertIndex(number.value), false);
        return S_FALSE;
    }
    std::string rejected;
    const COMPtr<IAction> action = channelAction(text, rejected);
    if (!action)
    {
        if (error)
            *error = rejected;
        return rejected.empty() ? S_FALSE : E_INVALIDARG;
    }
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
    if (recordIt)
        record(line);
    return S_OK;
}

COMPtr<IAction> TextCommands::channelAction(const std::string &line, std::string &error)
{
    IChannelMap *map = mServices.map;
    if (!map || !mServices.makeLevelsAction)
        return {};
    const DWORD count = map->GetChannelCount();
    ChannelExpression expression(count);
    if (!expression.Parse(line))
    {
        error = expression.ErrorText();
        return {};
    }
    if (expression.Level() < 0)
        return {};
    const DWORD level = PercentToLevel(expression.Level());
    AttributeLevelList levels;
    for (LONG channel : expression.Channels())
    {
        const DWORD index = static_cast<DWORD>(channel);
        if (index >= count || !map->IsChannelAllocated(index))
            continue;
        const DWORD attribute = map->AttributeIndex((index << 16) | kAttributeIntensity);
        if (attribute == kNoIndex)
            continue;
        levels.Append(map->GetUniqueAttributeId(attribute), level * 0x01010101u);
    }
    return mServices.makeLevelsAction(levels);
}

void TextCommands::record(const ORX::String &line)
{
    if (!mServices.history)
        return;
    COMPtr<RecordedLine> entry(new (std::nothrow) RecordedLine(line));
    if (entry)
        mServices.history->Append(static_cast<INameableObject *>(entry.get()));
}
