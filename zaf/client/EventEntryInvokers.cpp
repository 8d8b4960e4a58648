/*
 * Splits a message's record into two words and a rest, checking the size before each read so that
 * a short record leaves the defaults.
 */
#include "zaf/client/EventEntryInvokers.h"

event_table_detail::MessageWords event_table_detail::WordsOf(IMessage *message)
{
    MessageWords words;
    void *record = nullptr;
    if (!message || FAILED(message->GetData(&record)) || !record)
        return words;
    const DWORD size = RecordSize(record);
    if (size <= sizeof(DWORD))
        return words;
    const BYTE *fields = static_cast<const BYTE *>(record) + sizeof(DWORD);
    // A record of 20 bytes leaves 16 here: the words lie at offsets 4 and 8, and rest points into
    // the record at 12 with 8 bytes.
    const std::size_t available = size - sizeof(DWORD);
    words.word0 = readValue<DWORD>(fields, available);
    if (available > sizeof(DWORD))
        words.word1 = readValue<DWORD>(fields + sizeof(DWORD), available - sizeof(DWORD));
    if (available > 2 * sizeof(DWORD))
    {
        words.rest = fields + 2 * sizeof(DWORD);
        words.restSize = available - 2 * sizeof(DWORD);
    }
    return words;
}
