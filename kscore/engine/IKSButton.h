#pragma once
// Show buttons and their pages. A button has a label (its name), a type and a down flag; a page holds a
// name and its buttons, button i at position i. Slots after IUnknown's in the order below.
//
// The least form the engine's button operations need: a button's down and up actions (macros), its linked
// object and its adjusters follow with the playback objects, after SetLabel.

#include "platform/OrxString.h"
#include "platform/Types.h"
#include "platform/Unknown.h"
#include "zaf/interfaces/IContainer.h"

struct IKSButton : IUnknown
{
    static constexpr IID iid = MakeGuid("{00937704-3298-49EB-AE58-DFCEC5B5F2EC}");
    static constexpr DWORD kMomentary = 0;
    static constexpr DWORD kToggle = 1;

    virtual DWORD GetType() = 0;
    virtual bool IsDown() = 0;
    // The button goes down (stays down until Up).
    virtual HRESULT Down() = 0;
    virtual HRESULT Up() = 0;
    // Down and up at once: the down flag does not change.
    virtual HRESULT Press() = 0;
    virtual HRESULT GetLabel(ORX::String *out) = 0;
    // Sets the label directly, without a change notification.
    virtual HRESULT SetLabel(const ORX::String &label) = 0;
    // Opens the button's property sheet over the parent window; value is passed on to it.
    virtual HRESULT ShowProperties(HWND parent, DWORD value) = 0;
};

struct IButtonPage : IUnknown
{
    static constexpr IID iid = MakeGuid("{A9E4EAB4-D19A-4E16-8A83-F19C018EBB6A}");
    virtual HRESULT GetName(ORX::String *out) = 0;
    // The buttons, with one reference.
    virtual HRESULT GetButtons(IContainer **out) = 0;
};
