#pragma once
// Show buttons and their pages. A button has a label (its name), a type, a down flag, a down action and
// an up action (macros the host's macro player plays) and an optional linked object; a page holds a name
// and its buttons, button i at position i. Slots after IUnknown's in the order below.

#include "platform/OrxString.h"
#include "platform/Types.h"
#include "platform/Unknown.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IMacro.h"

struct IKSButton : IUnknown
{
    static constexpr IID iid = MakeGuid("{00937704-3298-49EB-AE58-DFCEC5B5F2EC}");
    static constexpr DWORD kMomentary = 0;
    static constexpr DWORD kToggle = 1;

    // The selected type: kMomentary or kToggle.
    virtual DWORD GetType() = 0;
    virtual bool IsDown() = 0;
    // The button goes down (stays down until Up), plays its down action and restarts its linked object.
    virtual HRESULT Down() = 0;
    // The button comes up and plays its up action.
    virtual HRESULT Up() = 0;
    // Down and up at once: both actions play and the linked object restarts; the down flag does not change.
    virtual HRESULT Press() = 0;
    // The actions with a reference added; null when the button has none.
    virtual HRESULT GetDownAction(IMacro **out) = 0;
    virtual HRESULT GetUpAction(IMacro **out) = 0;
    // Keeps the macro (null: none), letting the one kept before go.
    virtual HRESULT SetDownAction(IMacro *action) = 0;
    virtual HRESULT SetUpAction(IMacro *action) = 0;
    virtual HRESULT GetLabel(ORX::String *out) = 0;
    // Sets the label directly, without a change notification.
    virtual HRESULT SetLabel(const ORX::String &label) = 0;
    // The adjusters of the label and of the type, borrowed: they live as long as the button.
    virtual IAdjuster *GetLabelAdjuster() = 0;
    virtual IAdjuster *GetTypeAdjuster() = 0;
    // Keeps the object (null: none), letting the one kept before go. It is not saved with the button.
    virtual HRESULT SetLinkedObject(IUnknown *object) = 0;
    // With a reference added; null when none is linked.
    virtual HRESULT GetLinkedObject(IUnknown **out) = 0;
    // Opens the button's property sheet over the parent window; value is passed on to it.
    virtual HRESULT ShowProperties(HWND parent, IUnknown *show) = 0;
};

// What a button restarts when it goes down or is pressed, after its down action has been handed to the
// macro player: the object linked to the button, when it answers this interface (an object that does not
// is kept and handed back, and nothing of it is called). The button calls Reset(0), then Go(0, 0).
struct IButtonLinkedObject : IUnknown
{
    static constexpr IID iid = MakeGuid("{1C7D0C0F-39EB-4357-9DCC-FF866C89FDDE}");
    virtual HRESULT Reset(DWORD mode) = 0;
    virtual HRESULT Go(DWORD mode, DWORD option) = 0;
};

struct IButtonPage : IUnknown
{
    static constexpr IID iid = MakeGuid("{A9E4EAB4-D19A-4E16-8A83-F19C018EBB6A}");
    virtual HRESULT GetName(ORX::String *out) = 0;
    // The buttons, with one reference.
    virtual HRESULT GetButtons(IContainer **out) = 0;
};
