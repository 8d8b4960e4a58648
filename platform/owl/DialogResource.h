#pragma once
// Dialog resources as tables in C++: the dialog's caption, place, size, style and font, and its controls
// with their class, id, text, place and size in dialog units and style. Dialog units scale with the
// dialog font: four horizontal units are the font's average character width, eight vertical units its
// height, so a dialog keeps its proportions with any font.
//
//     const DialogItem kConfigItems[] = {
//         {"static", 1000, "", 40, 6, 188, 8, WS_GROUP | SS_NOPREFIX},
//         {"button", IDOK, "OK", 300, 156, 44, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
//     };
//     const DialogResource kConfigDialog{"Configuration Information", 34, 31, 352, 172,
//                                        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
//                                        kConfigItems};

#include "platform/Types.h"

#include <span>

struct DialogItem
{
    // "button", "edit", "static", "combobox", or a class registered with RegisterDialogControlClass.
    const char *className;
    int id;
    const char *text; // UTF-8
    int x;
    int y;
    int cx;
    int cy;
    // Besides WS_CHILD and WS_VISIBLE, which every control has.
    DWORD style;
};

struct DialogResource
{
    const char *caption; // UTF-8
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    // The font's size in points; 0 keeps the application's font size.
    int pointSize;
    std::span<const DialogItem> items;
};
