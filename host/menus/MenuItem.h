#pragma once
// The items of the menu model. Every item sits in the child list of a submenu (Menu), which owns it;
// its group decides where it is inserted: items of one group stay together, and a group place-holder
// keeps the place of a group before any item of it exists. Only entries and submenus are shown;
// place-holders and separators (a separator draws its line through its separator-before flag) shape
// the menu.

#include "platform/OrxString.h"
#include "platform/Types.h"
#include "zaf/client/DListBase.h"

#include <memory>
#include <ostream>

class MenuItem : public DListNode
{
public:
    // What Kind answers.
    static constexpr DWORD EntryKind = 0;
    static constexpr DWORD MenuKind = 1;
    static constexpr DWORD PlaceHolderKind = 2;
    static constexpr DWORD SeparatorKind = 3;

    MenuItem() = default;
    ~MenuItem() override = default;

    virtual DWORD Kind() const = 0;
    // A new item equal to this one, not in any list (a submenu with copies of its children).
    virtual std::unique_ptr<MenuItem> Clone() const = 0;
    // Whether the item, or an entry below it, carries the accelerator {modifiers, key}.
    virtual bool UsesAccelerator(DWORD modifiers, DWORD key) const = 0;
    virtual bool SeparatorBefore() const = 0;
    virtual void SetSeparatorBefore(bool separatorBefore) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // False for the group place-holders, which only keep a place.
    virtual bool IsConcrete() const { return true; }
    virtual const ORX::String &GetGroup() const = 0;
    // The name by which the item is found and listed.
    virtual ORX::String DisplayName() const = 0;
    // The readable outline: indent blanks, the display name and a line end.
    virtual void Dump(std::ostream &text, unsigned indent) const;

    // The item after this one in its menu, or null.
    MenuItem *NextItem() const { return static_cast<MenuItem *>(Next()); }
};

// Keeps the place of its group. Made from a path it has no separator before it and is visible.
class MenuGroupPlaceHolder : public MenuItem
{
public:
    explicit MenuGroupPlaceHolder(ORX::String group, bool separatorBefore = false)
        : mGroup(std::move(group)), mSeparatorBefore(separatorBefore)
    {
    }

    DWORD Kind() const override { return PlaceHolderKind; }
    std::unique_ptr<MenuItem> Clone() const override;
    bool UsesAccelerator(DWORD, DWORD) const override { return false; }
    bool SeparatorBefore() const override { return mSeparatorBefore; }
    void SetSeparatorBefore(bool separatorBefore) override { mSeparatorBefore = separatorBefore; }
    bool IsVisible() const override { return mVisible; }
    void SetVisible(bool visible) override { mVisible = visible; }
    bool IsConcrete() const override { return false; }
    const ORX::String &GetGroup() const override { return mGroup; }
    ORX::String DisplayName() const override;

private:
    ORX::String mGroup;
    bool mSeparatorBefore;
    bool mVisible = true;
};

// A separator line in its group: a place-holder that is drawn as the line before it.
class MenuSeparator : public MenuGroupPlaceHolder
{
public:
    explicit MenuSeparator(ORX::String group) : MenuGroupPlaceHolder(std::move(group), true) {}

    DWORD Kind() const override { return SeparatorKind; }
    std::unique_ptr<MenuItem> Clone() const override;
    bool IsConcrete() const override { return true; }
    ORX::String DisplayName() const override;
};

// An item with a text; "&" marks the mnemonic letter.
class TextMenuItem : public MenuGroupPlaceHolder
{
public:
    TextMenuItem(ORX::String text, ORX::String group)
        : MenuGroupPlaceHolder(std::move(group)), mText(std::move(text))
    {
    }

    bool IsConcrete() const override { return true; }
    // The text without its first "&".
    ORX::String DisplayName() const override;
    // The text the item is shown with.
    virtual ORX::String GetText() const { return mText; }

protected:
    const ORX::String &Text() const { return mText; }

private:
    ORX::String mText;
};

// The menu item of one command: its command id and the accelerator it is shown with.
class MenuEntry : public TextMenuItem
{
public:
    MenuEntry(ORX::String text, ORX::String group, DWORD commandId, DWORD modifiers, DWORD key)
        : TextMenuItem(std::move(text), std::move(group)), mCommandId(commandId), mModifiers(modifiers),
          mKey(key)
    {
    }

    DWORD Kind() const override { return EntryKind; }
    std::unique_ptr<MenuItem> Clone() const override;
    bool UsesAccelerator(DWORD modifiers, DWORD key) const override
    {
        return mModifiers == modifiers && mKey == key;
    }
    // The text, a tab and the accelerator's key text (nothing after the tab without an accelerator).
    ORX::String GetText() const override;

    DWORD CommandId() const { return mCommandId; }
    void SetAccelerator(DWORD modifiers, DWORD key)
    {
        mModifiers = modifiers;
        mKey = key;
    }
    // A flag that the menu keeps for its callers; the rendering does not read it.
    bool Flag() const { return mFlag; }
    void SetFlag(bool flag) { mFlag = flag; }

private:
    DWORD mCommandId;
    DWORD mModifiers;
    DWORD mKey;
    bool mFlag = false;
};
