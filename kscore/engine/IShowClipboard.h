#pragma once
// The show's own clipboard of show objects: the items it keeps, the show's face that takes them, and the
// face of objects that can put themselves on it. Slots in the order below after IUnknown's.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

// One object on the show's clipboard.
struct IClipboardItem : IUnknown
{
    static constexpr IID iid = MakeGuid("{10146444-4EC5-4E27-A7ED-7D071B60916A}");
    // What can be pasted where: into scenes.
    static constexpr DWORD kPasteIntoScenes = 4;
    virtual HRESULT GetName(ORX::String *out) = 0;
    virtual HRESULT GetDescription(ORX::String *out) = 0;
    // True when the item can be pasted as that kind.
    virtual bool SupportsKind(DWORD kind) = 0;
};

// The show's clipboard: items are added at the end, and the newest is the current one.
struct IKestraneClipboard : IUnknown
{
    static constexpr IID iid = MakeGuid("{0B086A6D-AD97-4729-8CE1-A053253E5A23}");
    virtual HRESULT CopyToClipboard(IClipboardItem *item) = 0;
    // The newest item, no reference added; null when the clipboard is empty.
    virtual IClipboardItem *GetClipboardItem() = 0;
};

// An object that can put itself on a show's clipboard.
struct ICopyClipboard : IUnknown
{
    static constexpr IID iid = MakeGuid("{088C6E9B-0CFE-4152-82AC-0E08E7CBA872}");
    // S_OK when the object can be copied now; the argument is the show.
    virtual HRESULT CanCopy(IUnknown *document) = 0;
    // Puts the object on the show's clipboard (the document answers IKestraneClipboard).
    virtual HRESULT CopyToClipboard(IUnknown *document) = 0;
    // The name of the system clipboard format the object's data travels in.
    virtual HRESULT GetClipboardFormatName(ORX::String *out) = 0;
};
