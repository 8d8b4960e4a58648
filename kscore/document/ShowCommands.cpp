#include "kscore/document/ShowCommands.h"

#include "kscore/lib/util/CueNumber.h"
#include "kscore/lib/util/PercentToLevel.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/ChannelExpression.h"
#include "platform/com/ComObject.h"

#include <new>
#include <utility>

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

ShowCommands::ShowCommands(ShowCommandServices services)
    : mServices(std::move(services)),
      mPosted([this](const ORX::String &line, bool record) { ExecuteCommand(line, record); })
{
}

ShowCommands::~ShowCommands() = default;

bool ShowCommands::PostCommand(const ORX::String &line, bool record)
{
    return mPosted.Post(line, record);
}

void ShowCommands::ExecuteCommand(const ORX::String &line, bool recordIt)
{
    ICueManager *cues = mServices.cues;
    const std::string text = line.narrow();
    if (text == "Go" || text == "Hold" || text == "Back")
    {
        if (cues)
            text == "Go" ? cues->Go() : text == "Hold" ? cues->Hold() : cues->Back();
        return;
    }
    if (text.size() > 1 && text[0] == 'Q')
    {
        const std::size_t space = text.find(' ');
        if (space == std::string::npos || text.substr(space + 1) != "Go")
            return;
        const CueNumber number(text.substr(0, space).c_str());
        if (number.IsValid() && cues)
            cues->GoToCue(cues->FindInsertIndex(number.value), false);
        return;
    }
    COMPtr<IAction> action = COMPtr<IAction>::adopt(channelAction(text));
    if (!action)
        return;
    if (mServices.executor)
        mServices.executor->Execute(action.get());
    if (recordIt)
        record(line);
}

IAction *ShowCommands::channelAction(const std::string &line)
{
    IChannelMap *map = mServices.map;
    if (!map || !mServices.makeLevelsAction)
        return nullptr;
    const DWORD count = map->GetChannelCount();
    ChannelExpression expression(count);
    if (!expression.Parse(line) || expression.Level() < 0)
        return nullptr;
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
    IAction *action = mServices.makeLevelsAction(levels);
    if (action)
        action->AddRef();
    return action;
}

void ShowCommands::record(const ORX::String &line)
{
    if (!mServices.history)
        return;
    COMPtr<RecordedLine> entry(new (std::nothrow) RecordedLine(line));
    if (entry)
        mServices.history->Append(static_cast<INameableObject *>(entry.get()));
}
