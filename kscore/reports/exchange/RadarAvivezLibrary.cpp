#include "kscore/reports/exchange/RadarAvivezLibrary.h"

#include "kscore/lib/util/FileBytes.h"
#include "kscore/reports/exchange/LibraryTypes.h"
#include "platform/Storage.h"
#include "zaf/client/BinOutStreamPtr.h"
#include "zaf/client/BinStreamClassObjects.h"

#include <string>

HRESULT WriteRadarAvivezLibrary(const std::string &path, IContainer *types, std::string *message)
{
    const auto fail = [&] {
        if (message)
            *message = "The RadarAvivez library could not be written to " + path;
        return E_FAIL;
    };
    const std::vector<COMPtr<IFixtureClass>> library = LibraryTypes(types);
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    // The stream is made in memory and the file written from it whole (a new file beside it renamed to its
    // name), so a write that fails or is killed on the way leaves the file as it was, or none.
    COMPtr<IStream> memory;
    BinOutStreamPtr stream;
    if (!streams || FAILED(CreateStreamOnMemory(memory.put())) || !memory ||
        FAILED(streams->CreateOnIStream(memory.get(), stream.put())) || !stream)
        return fail();
    HRESULT hr = stream->WriteUInt32(kRadarAvivezVersion);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt32(static_cast<DWORD>(library.size()));
    for (std::size_t i = 0; SUCCEEDED(hr) && i < library.size(); ++i)
        hr = stream.WriteObject(library[i].get());
    if (SUCCEEDED(hr))
        hr = stream->GetStatus();
    stream.reset();
    if (FAILED(hr))
        return fail();
    STATSTG stat;
    ULARGE_INTEGER start = 0;
    std::string bytes;
    if (FAILED(memory->Stat(&stat, STATFLAG_NONAME)) || FAILED(memory->Seek(0, STREAM_SEEK_SET, &start)))
        return fail();
    bytes.resize(static_cast<std::size_t>(stat.cbSize));
    ULONG read = 0;
    if (!bytes.empty() &&
        (FAILED(memory->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size()))
        return fail();
    return WriteFileBytes(path, bytes) ? S_OK : fail();
}
