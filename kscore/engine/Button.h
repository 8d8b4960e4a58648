#pragma once
// A show button (show object type 10): its label adjuster is its name; a type adjuster chooses Momentary
// or Toggle, and switching to Momentary lets the button up. Going down plays the down action, coming up
// the up action, each through the show's player while a PlayThrough scope gives one (the engine's button
// operations do), else through the host's macro player: inside the running playback, once, while a macro
// plays, else as a new playback. A new button for position i of a page is "Button " and i + 1, Momentary,
// up, without actions.
//
// Record: u32 version 2, the up action and the down action (persistent macros or null), the down flag as
// a byte, the label. A version-1 record has no label and reads as "Button"; a newer version throws
// NeedAppUpdate. The record is read whole before the button changes: a damaged one fails the read and
// leaves the button as it was. The type and the linked object are not stored.

#include "kscore/engine/IKSButton.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/DiscreteAdjuster.h"
#include "kscore/lib/naming/AdjusterNamedObject.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/IPersistObject.h"

#include <functional>

// Plays a button's action (its messages) into the button's show.
using ButtonActionPlayer = std::function<void(IUnknown *messages)>;

class Button final : public ComObject<AdjusterNamedObject, IKSButton, IPersistObject, IKSObject, AdjusterSite,
                                      Mixin<ZAFObjectDiags>>
{
public:
    static constexpr LONG kObjectType = 10;
    static constexpr DWORD kVersion = 2;
    static constexpr WORD kClassIndex = 23;
    static constexpr DWORD kLabelId = 0x80118027;
    static constexpr DWORD kLabelMessageId = 0x82000027;

    // The button at a 0-based position of its page; no reference yet.
    explicit Button(DWORD position = 0);
    // Button 1, then Load (see ReadResult).
    explicit Button(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }

    // IKSButton
    DWORD GetType() override;
    bool IsDown() override { return mDown; }
    HRESULT Down() override;
    HRESULT Up() override;
    HRESULT Press() override;
    HRESULT GetDownAction(IMacro **out) override;
    HRESULT GetUpAction(IMacro **out) override;
    HRESULT SetDownAction(IMacro *action) override;
    HRESULT SetUpAction(IMacro *action) override;
    HRESULT GetLabel(ORX::String *out) override;
    HRESULT SetLabel(const ORX::String &label) override;
    IAdjuster *GetLabelAdjuster() override { return &NameAdjuster(); }
    IAdjuster *GetTypeAdjuster() override { return &mTypeAdjuster; }
    HRESULT SetLinkedObject(IUnknown *object) override;
    HRESULT GetLinkedObject(IUnknown **out) override;
    // Through the show's operator windows.
    HRESULT ShowProperties(HWND parent, IUnknown *show) override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    // (the core's id category << 16) | 23.
    HRESULT GetClassId(ClassId *id) override;

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

    // The type adjuster's change: a Momentary button is up.
    void OnAdjusterChanged(IAdjuster *adjuster, bool final) override;

    // (the core's id category << 16) | 23.
    static ClassId ButtonClassId();

    // While it lives, the actions of buttons going down or up play through the player (the show's), not on
    // the host's player: a show's button pressed by a step played into that show while another show is in
    // front acts on its own show. Scopes nest; GUI thread only.
    class PlayThrough
    {
    public:
        explicit PlayThrough(const ButtonActionPlayer *player);
        ~PlayThrough();
        PlayThrough(const PlayThrough &) = delete;
        PlayThrough &operator=(const PlayThrough &) = delete;

    private:
        const ButtonActionPlayer *mOuter;
    };

private:
    ~Button() override = default;

    // Hands the action's messages to the player of the innermost PlayThrough, else to the host's player;
    // nothing for no action or no player.
    static void play(IMacro *action);
    // Resets and starts the linked object when it answers IButtonLinkedObject.
    void restartLinked();

    ADJ::Discrete mTypeAdjuster;
    COMPtr<IMacro> mUpAction;
    COMPtr<IMacro> mDownAction;
    COMPtr<IUnknown> mLinked;
    bool mDown = false;
    HRESULT mReadResult = S_OK;
};
