/*
 * Turns down a write to an open document's file: the refusal is reported first, then shown in a
 * message box, and the caller gets true.
 */
#include "platform/owl/OpenDocumentFileRefusal.h"

#include "platform/OpenDocumentFiles.h"
#include "platform/RegularFile.h"
#include "platform/owl/ModalService.h"

bool RefuseOpenDocumentFile(HWND owner, const ORX::String &path, const ORX::String &caption)
{
    if (!IsOpenDocumentFile(path.narrow()))
        return false;
    ReportRefusedFile(path.narrow(), kOpenDocumentFileRefusal);
    MessageBox(owner, path + "\n" + kOpenDocumentFileRefusal, caption, MB_OK | MB_ICONSTOP);
    return true;
}
