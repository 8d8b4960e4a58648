#pragma once
// What the application UI asks of a file dialog, and what it gets back. The filter is in the window
// layer's form: description and pattern fields separated by "|", the list ending in "||".

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <functional>

// Dialog flags as the application UI passes them (the window layer's OFN_EXPLORER and
// OFN_FILEMUSTEXIST).
namespace FileDialogFlag {
inline constexpr DWORD Explorer = 0x80000;
inline constexpr DWORD FileMustExist = 0x1000;
} // namespace FileDialogFlag

struct FileDialogRequest
{
    HWND owner = nullptr;
    bool save = false;
    DWORD flags = 0;
    ORX::String filter;
};

struct FileDialogAnswer
{
    // The name as the user chose or typed it.
    ORX::String path;
    // The filter the dialog showed when it was confirmed, counted from 0 in the filter's order.
    int filterIndex = 0;
};

// Runs the dialog modally; true when the user confirmed a name.
using FileDialogRunner = std::function<bool(const FileDialogRequest &request, FileDialogAnswer &answer)>;

// The window layer's own open and save dialogs.
bool RunPlatformFileDialog(const FileDialogRequest &request, FileDialogAnswer &answer);
