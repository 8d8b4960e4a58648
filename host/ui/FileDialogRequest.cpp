#include "host/ui/FileDialogRequest.h"

#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/WindowHandles.h"

#include <algorithm>

bool RunPlatformFileDialog(const FileDialogRequest &request, FileDialogAnswer &answer)
{
    // No default extension and no overwrite prompt: the caller gives a bare name the chosen filter's
    // extension and asks before it replaces a file.
    TOpenSaveDialog::TData data(request.flags, request.filter);
    TWindow *parent = GetWindowPtr(request.owner);
    const int result =
        request.save ? TFileSaveDialog(parent, data).Execute() : TFileOpenDialog(parent, data).Execute();
    if (result != IDOK)
        return false;
    answer.path = data.FileName;
    // The dialog counts its filters from 1.
    answer.filterIndex = std::max(0, data.FilterIndex - 1);
    return true;
}
