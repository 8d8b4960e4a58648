#pragma once
// The rows of the mimic's "Properties" tab: one adjuster per attribute type that any channel with a
// selected intensity has, in type order, each standing for that attribute of all those channels. The
// adjusters read a copy of where the mimic's values are going (the attributes it holds at the values it
// takes them to, the others as last output; see IChannelMimic::GetTargetData), taken when the site is made
// and again on ReadLive, so the window never reads a block the engine thread is writing. An edit reads the
// copy again first, so it moves from where the values stand whatever road moved them last, and goes to
// the mimic as one undoable action, in which the edited attributes join the selection and take their new
// values, for the caller's undo history to run. The copy itself is never the record of a change.

#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/model/ICVObserver.h"
#include "kscore/model/SceneData.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <memory>

struct IChannelMap;

class ChannelValuesAdjusterSite final : public ComObject<AdjusterSite, ICVObserver, Mixin<ZAFObjectDiags>>
{
public:
    // The site over the mimic's present selection and output, on the mimic's channel map; null when the
    // mimic hands out no output (the caller keeps the site it had).
    static COMPtr<ChannelValuesAdjusterSite> Create(IChannelMimic *mimic, IChannelMap *map);

    // The values shown are where the mimic's values are going now. The observers are not told: a list shows
    // the new values when it repaints them, and an edit under way in it goes on.
    void ReadLive();
    // Tells the site's observers that every value may have changed.
    void OnChannelValuesChanged(std::uintptr_t start, std::uintptr_t end) override;

private:
    class TypeAdjuster;

    ChannelValuesAdjusterSite(IChannelMimic *mimic, std::shared_ptr<SceneData> output);
    ~ChannelValuesAdjusterSite() override;

    COMPtr<IChannelMimic> mMimic;
    // The adjusters point into it; each adjuster keeps it too, so it goes after the last of them.
    std::shared_ptr<SceneData> mOutput;
    std::vector<COMPtr<TypeAdjuster>> mTypes;
};
