#pragma once
// Shorthands for the values that readers and writers of the model put on the framework's binary
// streams most often.

#include "platform/OrxString.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/interfaces/IBinStream.h"

// The value read from the reading context's stream; 0 when the read fails (the stream keeps the
// failure in its state) or there is no stream.
DWORD ReadUInt32(const BinInStreamReader &context);
HRESULT WriteUInt32(IBinOutStream *stream, DWORD value);
// The text in the stream's string form.
HRESULT WriteString(IBinOutStream *stream, const ORX::String &text);
