/*
 * Produces the byte sequences that tests compare and explains the differences between them.
 * CompleteStream lets a callback fill a stream over a fixed block, while stringForm goes through a
 * growing memory stream and keeps the data alone. SameBytes reports a mismatch as two hex dumps
 * made by rows, both marked at the same offset.
 */
#include "tests/zafcore/messages/MessageTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

Bytes CompleteStream(const std::function<void(IBinOutStream *)> &write)
{
    // Declared outside the inner scope, because the tables are written into it when the stream is
    // released at that scope's end; returning earlier would lose them.
    Bytes block(kCompleteStreamBlock, 0);
    {
        COMPtr<IBinOutStreamClass> streams;
        TestFramework()->GetClassObject(ZafClass::BinOutStream, IBinOutStreamClass::iid, streams.putVoid());
        COMPtr<IBinOutStream> stream;
        if (!streams || FAILED(streams->CreateOnBuffer(reinterpret_cast<char *>(block.data()),
                                                       static_cast<DWORD>(block.size()), stream.put())))
            throw std::runtime_error("no memory output stream");
        write(stream.get());
        DWORD end = 0;
        // With 262144 bytes, data may reach position 131072; the other half stays free for the
        // tables.
        if (FAILED(stream->GetPosition(&end)) || end > block.size() / 2)
            throw std::runtime_error("the stream outgrew its block");
    }
    return block;
}

Bytes stringForm(const char *text)
{
    ORX::String string = text;
    COMPtr<IBinOutStream> stream = NewMemoryStream();
    stream->WriteString(&string);
    return DataBytes(stream.get());
}

namespace {
// Rows of 16 bytes with their offsets; the byte at mark is bracketed.
std::string rows(const Bytes &bytes, std::size_t mark)
{
    // A mark at or beyond the size brackets nothing. The second row starts with "0010:", its
    // offset in hex.
    std::ostringstream text;
    char cell[24];
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i % 16 == 0)
        {
            std::snprintf(cell, sizeof cell, "%04zx:", i);
            text << (i ? "\n    " : "    ") << cell;
        }
        std::snprintf(cell, sizeof cell, i == mark ? "[%02x]" : " %02x ", bytes[i]);
        text << cell;
    }
    return text.str();
}
} // namespace

::testing::AssertionResult SameBytes(const char *actualText, const char *expectedText, const Bytes &actual,
                                     const Bytes &expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // Stops at the end of the shorter sequence: 3 bytes against 5 with the same beginning differ
    // at offset 3, and just the longer dump shows a bracket.
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const std::size_t at = static_cast<std::size_t>(diff.first - actual.begin());
    return ::testing::AssertionFailure()
           << actualText << " differs from " << expectedText << " at offset " << at << " (" << actual.size()
           << " bytes against " << expected.size() << ")\n  actual:\n"
           << rows(actual, at) << "\n  expected:\n"
           << rows(expected, at);
}
