#pragma once
// Shorthands for the values that readers and writers of the model put on the framework's binary
// streams most often.

#include "platform/OrxString.h"
#include "zafcore/interfaces/IBinStream.h"

// The value read; 0 when the read fails (the stream keeps the failure in its state).
DWORD ReadUInt32(IBinInStream *stream);
HRESULT WriteUInt32(IBinOutStream *stream, DWORD value);
// The text in the stream's string form.
HRESULT WriteString(IBinOutStream *stream, const ORX::String &text);
