#include "kscore/reports/exchange/SymbolFile.h"

#include "kscore/model/SymbolCache.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/DrawingGeometry.h"
#include "kscore/plan/model/DxfImport.h"
#include "platform/OpenDocumentFiles.h"
#include "platform/Storage.h"
#include "zaf/client/BinInStreamReader.h"
#include "zaf/client/BinOutStreamPtr.h"
#include "zaf/client/BinStreamClassObjects.h"
#include "zaf/client/XORX.h"

#include <filesystem>

bool SaveSymbolFile(IUnknown *drawing, const ORX::String &path)
{
    // Asked here, as the file is made, and not only when the user named it: a show can be opened from the
    // file while an editor or an import runs in between.
    if (IsOpenDocumentFile(path.narrow()))
        return false;
    IBinOutStreamClass *streams = GetBinOutStreamClass();
    COMPtr<IStorage> storage;
    if (!drawing || !streams ||
        FAILED(StgCreateDocfile(path.utf16(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                storage.put())) ||
        !storage)
        return false;
    BinOutStreamPtr stream;
    HRESULT hr = streams->CreateOnStorage(storage.get(), kSymbolStreamName, stream.put());
    if (SUCCEEDED(hr) && !stream)
        hr = E_FAIL;
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt32(kSymbolFileVersion);
    if (SUCCEEDED(hr))
        hr = stream.WriteObject(drawing);
    if (SUCCEEDED(hr))
        hr = stream->GetStatus();
    stream.reset();
    // Only the commit says whether the file reached the disk; a failed one leaves the old file (or, for a
    // new symbol, no file).
    if (SUCCEEDED(hr))
        hr = storage->Commit(0);
    // A drawing that was not written whole must not reach the file when the storage is let go.
    if (FAILED(hr))
        storage->Revert();
    return SUCCEEDED(hr);
}

COMPtr<IDrawing> LoadSymbolFile(const ORX::String &path)
{
    IBinInStreamClass *streams = GetBinInStreamClass();
    COMPtr<IStorage> storage;
    if (!streams ||
        FAILED(StgOpenStorage(path.utf16(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                              storage.put())) ||
        !storage)
        return {};
    // A stream whose tables are damaged, or an object of a newer version, throws: the file is then as
    // unreadable as a damaged one, never a reason to stop the program.
    try
    {
        BinInStreamReader reader;
        COMPtr<IBinInStream> stream;
        if (FAILED(streams->CreateOnStorage(reader.ObjectMap(), storage.get(), kSymbolStreamName,
                                            stream.put())) ||
            !stream || FAILED(stream->GetStatus()))
            return {};
        reader.Attach(stream.get());
        DWORD version = 0;
        COMPtr<IDrawing> drawing;
        if (FAILED(reader->ReadUInt32(&version)) ||
            FAILED(reader->ReadObject(IDrawing::iid, drawing.putVoid())) || FAILED(reader->GetStatus()))
            return {};
        return drawing;
    }
    catch (const XORX &)
    {
        return {};
    }
    catch (const NeedAppUpdate &)
    {
        return {};
    }
}

std::string SymbolFileNameFor(const std::string &dxfPath, const std::string &folder)
{
    const std::string base = std::filesystem::path(dxfPath).stem().string();
    const std::string stem = (std::filesystem::path(folder) / base).string();
    std::string name = stem + ".kssym";
    for (int n = 1; std::filesystem::exists(name); ++n)
        name = stem + " (" + std::to_string(n) + ").kssym";
    return name;
}

bool MakeSymbolFromDxf(const std::string &dxfPath, const std::string &symbolPath, std::string *reason,
                       WorkProgress *progress)
{
    COMPtr<CDrawing> drawing(new CDrawing);
    std::string why;
    const HRESULT hr =
        ImportDxf(*drawing.get(), dxfPath, static_cast<DWORD>(DrawingUnits::Meters), &why, progress);
    if (SUCCEEDED(hr) && drawing->Items().empty())
        why = "The drawing holds no lines, circles, arcs or polylines.";
    else if (SUCCEEDED(hr) &&
             !SaveSymbolFile(static_cast<IDrawing *>(drawing.get()), ORX::String(symbolPath)))
        why = IsOpenDocumentFile(symbolPath) ? symbolPath + "\n" + kOpenDocumentFileRefusal
                                             : "The symbol file " + symbolPath + " could not be written.";
    else if (hr == E_ABORT)
        why = "Stopped.";
    if (reason)
        *reason = why;
    return SUCCEEDED(hr) && why.empty();
}

std::vector<std::string> ImportDxfSymbols(const std::vector<std::string> &dxfPaths, const std::string &folder,
                                          std::vector<std::string> *refused,
                                          std::vector<std::string> *reasons, WorkProgress *progress)
{
    std::vector<std::string> made;
    for (const std::string &dxf : dxfPaths)
    {
        const std::string name = SymbolFileNameFor(dxf, folder);
        std::string reason;
        if (MakeSymbolFromDxf(dxf, name, &reason, progress))
            made.push_back(name);
        else
        {
            if (refused)
                refused->push_back(dxf);
            if (reasons)
                reasons->push_back(reason);
        }
        if (!ProgressAdvance(progress, 0, 0))
            break;
    }
    return made;
}

void InstallSymbolFiles()
{
    SymbolFileFunctions functions;
    functions.load = [](const ORX::String &path) { return LoadSymbolFile(path); };
    functions.save = [](const ORX::String &path, IDrawing *drawing) { return SaveSymbolFile(drawing, path); };
    SetSymbolFileFunctions(std::move(functions));
}
