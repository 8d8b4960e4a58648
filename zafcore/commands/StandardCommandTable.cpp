#include "zafcore/commands/StandardCommandTable.h"

namespace {
constexpr DWORD kCtrl = 1;
constexpr DWORD kShift = 2;

constexpr StandardCommandRow kRows[] = {
    {0x10000, u"Edit|", u"&Undo", u"^UNDO", kCtrl, 'Z', StandardCommand::Undo, 0},
    {0x10000, u"Edit|", u"&Redo", u"^UNDO", kCtrl | kShift, 'Z', StandardCommand::Redo, 0},
    {0x20000, u"Edit|", u"&Cut", u"^DATA", kCtrl, 'X', StandardCommand::Cut, 0},
    {0x40000, u"Edit|", u"&Copy", u"^DATA", kCtrl, 'C', StandardCommand::Copy,
     StandardCommandOption::AppendViewClassName},
    {0x80000, u"Edit|", u"&Paste", u"^DATA", kCtrl, 'V', StandardCommand::Paste, 0},
    {0x100000, u"Edit|", u"&Clear", u"^DATA", 0, 0, StandardCommand::Clear, 0},
    // No key: Ctrl+A belongs to the show's Select Non Zero (as Ctrl+U to its Unselect All), which the
    // operator reaches from every window; Select All of a view is its Edit menu item.
    {0x20000, u"Edit|", u"&Select All", u"^DATA", 0, 0, StandardCommand::SelectAll, 0},
    {0x40000, u"File|", u"&Print", u"^PRINT", kCtrl, 'P', StandardCommand::Print,
     StandardCommandOption::AppendViewClassName},
    {0x80000, u"File|", u"&Print Preview", u"^PRINT", 0, 0, StandardCommand::PrintPreview, 0},
};
} // namespace

ORX::String StandardCommandRow::MenuPath(const ORX::String &viewClassName) const
{
    ORX::String path = ORX::String(menu) + ORX::String(caption);
    if (options & StandardCommandOption::AppendViewClassName)
    {
        path += u' ';
        path += viewClassName;
    }
    return path + ORX::String(group);
}

std::span<const StandardCommandRow> StandardCommandTable()
{
    return kRows;
}
