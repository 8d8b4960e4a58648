/*
 * Runs actions directly, each call with fresh zeroed flags, and builds selection bytes in a memory
 * stream, where the count is written as given, not taken from the words.
 */
#include "tests/kscore/model/ModelTestSupport.h"

#include "kscore/lib/naming/StreamShorthands.h"

HRESULT Do(IAction *action)
{
    SHORT flags = 0;
    return action->Execute(&flags);
}

void Undo(IAction *action)
{
    SHORT flags = 0;
    action->Undo(&flags);
}

Bytes SelectionFormBytes(const char *entry, BYTE flags, DWORD count, const std::vector<DWORD> &words)
{
    COMPtr<IBinOutStream> out = NewMemoryStream();
    WriteString(out.get(), ORX::String(entry));
    out->WriteUInt8(flags);
    WriteUInt32(out.get(), count);
    for (DWORD w : words)
        WriteUInt32(out.get(), w);
    return DataBytes(out.get());
}
