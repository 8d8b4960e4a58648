#include "kscore/reports/exchange/RadarAvivezLibrary.h"

#include "kscore/reports/exchange/LibraryTypes.h"
#include "zaf/client/BinOutStreamPtr.h"
#include "zaf/client/BinStreamClassObjects.h"

HRESULT WriteRadarAvivezLibrary(const std::string &path, IContainer *types, std::string *message)
{
    const auto fail = [&] {
        if (message)
            *message = "The RadarAvivez library could not be written to " + path;
        return E_FAIL;
    };
    const std::vector<COMPtr<IFixtureClass>> library = LibraryTypes(types);
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    BinOutStreamPtr stream;
    if (!streams || FAILED(streams->CreateOnFile(ORX::String(path).utf16(), stream.put())) || !stream)
        return fail();
    HRESULT hr = stream->WriteUInt32(kRadarAvivezVersion);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt32(static_cast<DWORD>(library.size()));
    for (std::size_t i = 0; SUCCEEDED(hr) && i < library.size(); ++i)
        hr = stream.WriteObject(library[i].get());
    if (SUCCEEDED(hr))
        hr = stream->GetStatus();
    stream.reset();
    return SUCCEEDED(hr) ? S_OK : fail();
}
