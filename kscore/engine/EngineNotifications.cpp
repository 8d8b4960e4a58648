/*
 * Gives each engine notification its message id by passing a fixed number to ShowNotifyId, so
 * senders and observers share the functions and not the numbers.
 */
#include "kscore/engine/EngineNotifications.h"

#include "kscore/lib/naming/ShowNotify.h"

namespace {
// The numbers must differ from each other, since two equal ones would give two notifications the
// same id and observers could not tell them apart.
constexpr WORD kSubMasterPageChangedNumber = 14;
constexpr WORD kSubMasterChangedNumber = 15;
constexpr WORD kButtonsChangedNumber = 16;
constexpr WORD kFixturesChangedNumber = 17;
constexpr WORD kButtonChangedNumber = 18;
constexpr WORD kChannelLayoutChangedNumber = 19;
constexpr WORD kDimmerProfilesChangedNumber = 20;
} // namespace

DWORD FixturesChangedMsgId()
{
    return ShowNotifyId(kFixturesChangedNumber);
}

DWORD SubMasterPageChangedMsgId()
{
    return ShowNotifyId(kSubMasterPageChangedNumber);
}

DWORD SubMasterChangedMsgId()
{
    return ShowNotifyId(kSubMasterChangedNumber);
}

DWORD ButtonsChangedMsgId()
{
    return ShowNotifyId(kButtonsChangedNumber);
}

DWORD ButtonChangedMsgId()
{
    return ShowNotifyId(kButtonChangedNumber);
}

DWORD ChannelLayoutChangedMsgId()
{
    return ShowNotifyId(kChannelLayoutChangedNumber);
}

DWORD DimmerProfilesChangedMsgId()
{
    return ShowNotifyId(kDimmerProfilesChangedNumber);
}
