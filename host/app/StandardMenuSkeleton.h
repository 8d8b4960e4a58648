#pragma once
// The standard menu skeleton the application declares as its first commands: top-level groups and
// menus, then the groups and separators inside File, Edit and Window. Being the first commands of the
// host, they fix the order of the menu bar and of the groups in each menu.

inline constexpr const char16_t *kStandardMenuSkeleton[] = {
    u"^FILE",          u"File^FILE|",
    u"^EDIT",          u"Edit^EDIT|",
    u"^CONTAINER",     u"^OBJECT",
    u"^WINDOW",        u"^MACRO",
    u"Window^WINDOW|", u"^HELP",
    u"File|^CREATE",   u"File|-",
    u"File|^CLOSE",    u"File|-",
    u"File|^SAVE",     u"File|-",
    u"File|^PRINT",    u"File|^PRINTSETUP",
    u"File|-",         u"File|^DOCPROPS",
    u"File|-",         u"File|^EXIT",
    u"Edit|^UNDO",     u"Edit|-",
    u"Edit|^DATA",     u"Edit|-",
    u"Edit|^SETTINGS", u"Window|^VIEWS",
    u"Window|-",       u"Window|^MDI",
    u"Window|-",       u"Window|^DOCUMENTS",
    u"Help^HELP|",
};
