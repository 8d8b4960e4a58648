#pragma once
// "Channel Test": steps through the show's channels one at a time and brings each up alone at the test
// level through the show's mimic (every other channel at 0), so that every channel can be checked on
// stage. "<< Prev" and "Next >>" go to the nearest channel number that has a channel, without wrapping
// round; a channel number typed is gone to when the field is left (0 is the last channel, a number past
// the last is the first), the number shown typed again too. Leaving the field untouched moves nothing: the
// click on a button that takes the focus from it would otherwise light the shown channel in the same instant
// as the button's channel, before the engine has put the first on stage for the second to darken, and both
// would stay up. A typed level is used from the next move on. Return in a field takes it as leaving it does
// and keeps the dialog open (it has no OK; Close ends it). Each move is one undo step of the show; the last
// channel tested stays up when the dialog closes.

#include "platform/owl/TDialog.h"

struct IChannelMap;
struct IChannelMimic;
struct IKestraneDocument;
class IntEdit;

namespace ChannelTestId {
inline constexpr int Channel = 103;
inline constexpr int Level = 106;
inline constexpr int Prev = 102;
inline constexpr int Next = 1118;
} // namespace ChannelTestId

class ChannelTestDialog : public TDialog
{
public:
    static constexpr int kStartLevel = 80;

    ChannelTestDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);

    void CmPrev();
    void CmNext();
    void EvChannelChanged();
    void EvChannelLeft();
    void EvLevelLeft();

    DECLARE_RESPONSE_TABLE(ChannelTestDialog);

protected:
    void SetupWindow() override;
    // Return, where no push button has the keyboard: the fields are taken as if left, and the dialog stays.
    void CmOk() override;

private:
    void goTo(LONG channel);
    // Writes the channel's number into the field, which then counts as untouched.
    void showChannel(LONG channel);
    LONG channelCount() const;

    IChannelMimic *mMimic;
    IChannelMap *mChannels;
    IntEdit *mChannel;
    IntEdit *mLevelEdit;
    LONG mCurrent = 0;
    // The user typed in the channel field since the dialog last wrote it.
    bool mTyped = false;
    bool mWriting = false;
    int mLevel = kStartLevel;
};

void RunChannelTestDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
