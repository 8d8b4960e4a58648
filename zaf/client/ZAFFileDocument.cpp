/*
 * Stores a document's path and name before it notifies observers, so one that reads them back
 * finds the new values.
 */
#include "zaf/client/ZAFFileDocument.h"

#include <string>

HRESULT ZAFFileDocument::GetFileName(ORX::String *path)
{
    if (!path)
        return E_POINTER;
    *path = mPath;
    return S_OK;
}

HRESULT ZAFFileDocument::SetUntitledNumber(DWORD number)
{
    // Number 3 gives the name "Untitled 3".
    SetName(ORX::String("Untitled ") + ORX::String(std::to_string(number)));
    NotifyObservers(DocumentEvent::NameChanged, nullptr);
    return S_OK;
}

void ZAFFileDocument::SetFileName(const ORX::String &path)
{
    mPath = path;
    SetName(path);
    NotifyObservers(DocumentEvent::NameChanged, nullptr);
    NotifyObservers(DocumentEvent::PathChanged, nullptr);
}
