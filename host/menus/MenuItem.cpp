/*
 * Copies menu items and forms the names by which they are found and listed. Each Clone passes the
 * constructor what it takes, then sets the remaining state, so a new field must be carried over
 * here too.
 */
#include "host/menus/MenuItem.h"

#include "zaf/client/ShortcutKey.h"

void MenuItem::Dump(std::ostream &text, unsigned indent) const
{
    text << std::string(indent, ' ') << DisplayName().narrow() << '\n';
}

std::unique_ptr<MenuItem> MenuGroupPlaceHolder::Clone() const
{
    auto copy = std::make_unique<MenuGroupPlaceHolder>(mGroup, mSeparatorBefore);
    copy->SetVisible(mVisible);
    return copy;
}

ORX::String MenuGroupPlaceHolder::DisplayName() const
{
    return "ORX- MenuGroupPlaceHolder :" + mGroup;
}

std::unique_ptr<MenuItem> MenuSeparator::Clone() const
{
    auto copy = std::make_unique<MenuSeparator>(GetGroup());
    // The constructor turns this flag on, so a separator whose line was switched off needs it
    // copied.
    copy->SetSeparatorBefore(SeparatorBefore());
    copy->SetVisible(IsVisible());
    return copy;
}

ORX::String MenuSeparator::DisplayName() const
{
    // Separators of one group share this name, so a lookup by it reaches the first.
    return "ORX- HardSeparator :" + GetGroup();
}

ORX::String TextMenuItem::DisplayName() const
{
    const std::size_t mnemonic = mText.Find(u'&');
    if (mnemonic == ORX::String::npos)
        return mText;
    return mText.Left(mnemonic) + mText.Mid(mnemonic + 1);
}

std::unique_ptr<MenuItem> MenuEntry::Clone() const
{
    auto copy = std::make_unique<MenuEntry>(Text(), GetGroup(), mCommandId, mModifiers, mKey);
    copy->SetSeparatorBefore(SeparatorBefore());
    copy->SetVisible(IsVisible());
    // The constructor does not take the flag.
    copy->SetFlag(mFlag);
    return copy;
}

ORX::String MenuEntry::GetText() const
{
    ORX::String text = Text();
    text += u'\t';
    return text + ShortcutKey(mModifiers, mKey).GetText();
}
