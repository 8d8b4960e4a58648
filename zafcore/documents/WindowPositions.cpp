/*
 * Keeps window rectangles and flags in an ordered map and moves the whole map to and from a binary
 * stream. The rectangle and flag setters go through EntryOf, which makes a missing entry, while
 * GetPosition only looks. Write and Read must agree field by field, so a change to one needs the
 * same change in the other.
 */
#include "zafcore/documents/WindowPositions.h"

HRESULT WindowPositions::GetPosition(DWORD viewClassId, DWORD number, WindowPositionEntry *entry) const
{
    if (!entry)
        return E_POINTER;
    // Uses find because indexing would add an entry for a key that was merely asked about.
    const auto found = mEntries.find({viewClassId, number});
    if (found == mEntries.end())
        return E_FAIL;
    *entry = found->second;
    return S_OK;
}

HRESULT WindowPositions::SetPosition(DWORD viewClassId, DWORD number, const WindowPositionEntry &entry)
{
    mEntries[{viewClassId, number}] = entry;
    return S_OK;
}

WindowPositionEntry &WindowPositions::EntryOf(DWORD viewClassId, DWORD number)
{
    return mEntries[{viewClassId, number}];
}

void WindowPositions::SetRect(DWORD viewClassId, DWORD number, const DWORD rect[4])
{
    WindowPositionEntry &entry = EntryOf(viewClassId, number);
    for (int i = 0; i < 4; ++i)
        entry.rect[i] = rect[i];
}

void WindowPositions::MarkClosed(DWORD viewClassId, DWORD number)
{
    EntryOf(viewClassId, number).flags &= ~WindowPositionEntry::kOpen;
}

void WindowPositions::MarkOpen(DWORD viewClassId, DWORD number)
{
    EntryOf(viewClassId, number).flags |= WindowPositionEntry::kOpen;
}

void WindowPositions::MarkShown(DWORD viewClassId, DWORD number, DWORD showState)
{
    // Assigns instead of adding bits, so the former show state goes. Adding maximised (2) to
    // minimised (1) would give 3, which means restored.
    EntryOf(viewClassId, number).flags = WindowPositionEntry::kOpen | showState;
}

HRESULT WindowPositions::Write(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = stream->WriteUInt32(kVersion);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt32(static_cast<DWORD>(mEntries.size()));
    for (auto it = mEntries.begin(); SUCCEEDED(hr) && it != mEntries.end(); ++it)
    {
        const WindowPositionEntry &entry = it->second;
        // The middle rectangle words change places: a rect of 10, 20, 30, 40 is written as 10, 30,
        // 20, 40, and Read puts them back.
        const DWORD words[] = {it->first.second, kEntryVersion, entry.rect[0], entry.rect[2],
                               entry.rect[1],    entry.rect[3], entry.flags};
        hr = stream->WriteId(it->first.first);
        for (DWORD word : words)
            if (SUCCEEDED(hr))
                hr = stream->WriteUInt32(word);
    }
    // Asks the stream once more, so that an error it holds only in its status is reported too.
    if (SUCCEEDED(hr))
        hr = stream->GetStatus();
    return FAILED(hr) ? hr : S_OK;
}

HRESULT WindowPositions::Read(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    DWORD count = 0;
    if (FAILED(stream->ReadUInt32(&version)) || FAILED(stream->ReadUInt32(&count)))
        return E_FAIL;
    std::map<Key, WindowPositionEntry> read;
    for (DWORD i = 0; i < count; ++i)
    {
        DWORD viewClassId = 0;
        DWORD number = 0;
        DWORD entryVersion = 0;
        WindowPositionEntry entry;
        if (FAILED(stream->ReadId(&viewClassId)) || FAILED(stream->ReadUInt32(&number)) ||
            FAILED(stream->ReadUInt32(&entryVersion)) || FAILED(stream->ReadUInt32(&entry.rect[0])) ||
            FAILED(stream->ReadUInt32(&entry.rect[2])) || FAILED(stream->ReadUInt32(&entry.rect[1])) ||
            FAILED(stream->ReadUInt32(&entry.rect[3])) || FAILED(stream->ReadUInt32(&entry.flags)))
            return E_FAIL;
        if (!read.emplace(Key{viewClassId, number}, entry).second)
            return E_FAIL;
    }
    if (stream->GetStatus() != S_OK)
        return E_FAIL;
    // Reached only after every entry and the final status were good; the earlier returns leave
    // mEntries untouched.
    mEntries.swap(read);
    return S_OK;
}
