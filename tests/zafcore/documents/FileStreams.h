#pragma once
// The streams of a compound file as the storage layer holds them: every stream by its path inside the file
// ("Main", "ChildDocs/Cues"), its bytes whole, to its stored end; and older files made by hand, with bytes
// left past the end of what each stream's writer wrote.

#include "platform/OrxString.h"
#include "platform/Storage.h"
#include "platform/com/COMPtr.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace file_streams {

using Streams = std::map<std::string, std::vector<BYTE>>;

namespace detail {
// The names of the storage's elements, storages ('d') and streams ('f').
inline std::vector<std::pair<std::u16string, char>> ElementsOf(IStorage *storage)
{
    std::vector<std::pair<std::u16string, char>> elements;
    COMPtr<IEnumSTATSTG> listed;
    if (FAILED(storage->EnumElements(0, nullptr, 0, listed.put())) || !listed)
        return elements;
    STATSTG stat;
    ULONG fetched = 0;
    while (listed->Next(1, &stat, &fetched) == S_OK && fetched == 1)
    {
        if (stat.pwcsName)
            elements.emplace_back(stat.pwcsName, stat.type == STGTY_STORAGE ? 'd' : 'f');
        CoTaskMemFree(stat.pwcsName);
    }
    return elements;
}

inline void Gather(IStorage *storage, const std::string &prefix, Streams &streams)
{
    for (const auto &[name, kind] : ElementsOf(storage))
    {
        const std::string path = prefix + ORX::String(name.c_str()).narrow();
        if (kind == 'd')
        {
            COMPtr<IStorage> inner;
            if (SUCCEEDED(storage->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                               nullptr, 0, inner.put())) &&
                inner)
                Gather(inner.get(), path + "/", streams);
            continue;
        }
        COMPtr<IStream> stream;
        std::vector<BYTE> &bytes = streams[path];
        if (FAILED(storage->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                       stream.put())) ||
            !stream)
            continue;
        BYTE block[4096];
        ULONG got = 0;
        while (SUCCEEDED(stream->Read(block, sizeof block, &got)) && got > 0)
            bytes.insert(bytes.end(), block, block + got);
    }
}

inline bool Extend(IStorage *storage, const std::string &prefix, const std::vector<BYTE> &tail,
                   const std::string &only)
{
    for (const auto &[name, kind] : ElementsOf(storage))
    {
        const std::string path = prefix + ORX::String(name.c_str()).narrow();
        if (kind == 'd')
        {
            COMPtr<IStorage> inner;
            if (FAILED(storage->OpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            nullptr, 0, inner.put())) ||
                !inner || !Extend(inner.get(), path + "/", tail, only) || FAILED(inner->Commit(STGC_DEFAULT)))
                return false;
            continue;
        }
        if (only.empty() ? path == "WindS" : path != only)
            continue;
        COMPtr<IStream> stream;
        ULONG written = 0;
        if (FAILED(storage->OpenStream(name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                       stream.put())) ||
            !stream || FAILED(stream->Seek(0, STREAM_SEEK_END, nullptr)) ||
            FAILED(stream->Write(tail.data(), static_cast<ULONG>(tail.size()), &written)) ||
            written != tail.size())
            return false;
    }
    return true;
}
} // namespace detail

// Every stream of the compound file at the path, read whole through the storage layer; empty when the file
// does not open as one.
inline Streams StreamsOfFile(const std::string &path)
{
    Streams streams;
    COMPtr<IStorage> file;
    if (SUCCEEDED(StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE,
                                 nullptr, 0, file.put())) &&
        file)
        detail::Gather(file.get(), "", streams);
    return streams;
}

// Makes the compound file at the path one that a writer keeping each stream's old length left behind: the
// bytes of the tail after the end of every stream in it but the window positions ("WindS", whose entries only
// ever grow, so no save left it longer than its data), or after the one stream named by its path. False when
// the file could not be changed.
inline bool ExtendStreams(const std::string &path, const std::vector<BYTE> &tail,
                          const std::string &only = {})
{
    COMPtr<IStorage> file;
    return SUCCEEDED(StgOpenStorage(ORX::String(path).utf16(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                    nullptr, 0, file.put())) &&
           file && detail::Extend(file.get(), "", tail, only) && SUCCEEDED(file->Commit(STGC_DEFAULT));
}

// Whether the bytes hold the text as a stream holds it, its UTF-16 code units little-endian.
inline bool HoldsText(const std::vector<BYTE> &bytes, const std::string &text)
{
    std::vector<BYTE> units;
    const ORX::String wide(text);
    for (char16_t unit : wide.u16())
    {
        units.push_back(static_cast<BYTE>(unit & 0xFF));
        units.push_back(static_cast<BYTE>(unit >> 8));
    }
    return !units.empty() &&
           std::search(bytes.begin(), bytes.end(), units.begin(), units.end()) != bytes.end();
}

} // namespace file_streams
