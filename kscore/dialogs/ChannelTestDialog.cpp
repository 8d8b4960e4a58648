#include "kscore/dialogs/ChannelTestDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/util/PercentToLevel.h"
#include "kscore/lib/windows/NumericEdit.h"
#include "kscore/model/IKSModel.h"

#include <algorithm>

namespace {
namespace TestId = ChannelTestId;

const DialogItem kChannelTestItems[] = {
    {"static", -1, "Channel:", 7, 9, 32, 8, SS_LEFT},
    {"edit", TestId::Channel, "", 42, 7, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER},
    {"static", -1, "Level:", 92, 9, 28, 8, SS_LEFT},
    {"edit", TestId::Level, "", 122, 7, 40, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"button", TestId::Prev, "<< Prev", 7, 38, 50, 14, WS_TABSTOP},
    {"button", TestId::Next, "Next >>", 62, 38, 50, 14, WS_TABSTOP},
    {"button", IDCANCEL, "Close", 130, 38, 50, 14, WS_TABSTOP},
};
const DialogResource kChannelTestDialog{
    "Channel Test", 0, 0, 187, 59, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kChannelTestItems};

constexpr long kMaxChannelNumber = 512;
constexpr long kMaxPercent = 100;
} // namespace

DEFINE_RESPONSE_TABLE1(ChannelTestDialog, TDialog)
EV_BN_CLICKED(TestId::Prev, CmPrev), EV_BN_CLICKED(TestId::Next, CmNext),
    EV_EN_CHANGE(TestId::Channel, EvChannelChanged), EV_EN_KILLFOCUS(TestId::Channel, EvChannelLeft),
    EV_EN_KILLFOCUS(TestId::Level, EvLevelLeft), END_RESPONSE_TABLE;

ChannelTestDialog::ChannelTestDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
    : TDialog(parent, kChannelTestDialog, module), mMimic(document ? document->GetChannelMimic() : nullptr),
      mChannels(document ? document->GetChannelMap() : nullptr),
      mChannel(new IntEdit(this, TestId::Channel, 0, kMaxChannelNumber)),
      mLevelEdit(new IntEdit(this, TestId::Level, 0, kMaxPercent))
{
}

void ChannelTestDialog::SetupWindow()
{
    TDialog::SetupWindow();
    mLevelEdit->SetValue(mLevel);
    showChannel(mCurrent);
    // Return is the fields' own: without a default it would do nothing, and the operator who types a channel
    // and presses Return means to go there.
    SetDefaultId(IDOK);
}

void ChannelTestDialog::CmOk()
{
    EvLevelLeft();
    EvChannelLeft();
    // The number shown selected, so that the next one typed replaces it.
    mChannel->SetSelection(0, -1);
    mLevelEdit->SetSelection(0, -1);
}

void ChannelTestDialog::showChannel(LONG channel)
{
    mWriting = true;
    mChannel->SetValue(channel + 1);
    mWriting = false;
    mTyped = false;
}

void ChannelTestDialog::EvChannelChanged()
{
    if (!mWriting)
        mTyped = true;
}

LONG ChannelTestDialog::channelCount() const
{
    return mChannels ? static_cast<LONG>(mChannels->GetChannelCount()) : 0;
}

void ChannelTestDialog::goTo(LONG channel)
{
    mCurrent = channel;
    showChannel(channel);
    if (mMimic)
        mMimic->RemDim(static_cast<DWORD>(channel), PercentToLevel(mLevel), false);
}

void ChannelTestDialog::CmNext()
{
    for (LONG channel = mCurrent + 1; channel < channelCount(); ++channel)
        if (mChannels->IsChannelAllocated(static_cast<DWORD>(channel)))
            return goTo(channel);
}

void ChannelTestDialog::CmPrev()
{
    for (LONG channel = std::min(mCurrent, channelCount()) - 1; channel >= 0; --channel)
        if (mChannels->IsChannelAllocated(static_cast<DWORD>(channel)))
            return goTo(channel);
}

void ChannelTestDialog::EvChannelLeft()
{
    // A show without channels has nowhere to go, and an untouched field asks for no move. A number typed
    // is gone to even when it is the one shown: the level typed since may be new, or the channel was
    // darkened elsewhere.
    if (channelCount() == 0 || !mTyped)
        return;
    LONG channel = mChannel->GetValue() - 1;
    if (channel >= channelCount())
        channel = 0;
    else if (channel < 0)
        channel = channelCount() - 1;
    goTo(channel);
}

void ChannelTestDialog::EvLevelLeft()
{
    mLevel = mLevelEdit->GetValue();
}

void RunChannelTestDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
{
    ChannelTestDialog dialog(parent, document, module);
    dialog.Execute();
}
