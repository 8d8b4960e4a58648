#include "zaf/client/ZAFFileStorageDocument.h"

#include "platform/AtomicFile.h"

namespace {
constexpr DWORD kOpenForReading = STGM_READ | STGM_SHARE_DENY_WRITE;
constexpr DWORD kOpenForWriting = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreateForWriting = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreateNewForWriting = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
} // namespace

HRESULT ZAFFileStorageDocument::Open(ORX::String path, IDocFileDescr *, DWORD flags)
{
    COMPtr<IStorage> storage;
    HRESULT hr = StgOpenStorage(path.utf16(), nullptr, kOpenForReading, nullptr, 0, storage.put());
    if (hr == STG_E_FILENOTFOUND && (flags & OpenFlag::CreateMissing))
    {
        // Nothing is made yet: a document nothing writes leaves no empty file behind. That the folder takes
        // the file is found now, as an open for writing finds it for a file that exists.
        hr = CheckCanReplaceFile(path.narrow());
        if (FAILED(hr))
            return hr;
        SetFileName(path);
        return S_OK;
    }
    if (FAILED(hr))
        return hr;
    SetFileName(path);
    mReadFailureTold = false;
    if (!ReadStorage(storage.get()))
        return mReadFailureTold ? ZAF_E_OPENFAILURETOLD : E_FAIL;
    NotifyObservers(DocumentEvent::ReadFromFile, nullptr);
    return S_OK;
}

HRESULT ZAFFileStorageDocument::Save()
{
    COMPtr<IStorage> file;
    HRESULT hr = StgOpenStorage(GetPath().utf16(), nullptr, kOpenForWriting, nullptr, 0, file.put());
    // A missing file (a document opened new for it) is made from nothing but the document.
    if (FAILED(hr) && hr != STG_E_FILENOTFOUND)
        return hr;
    // The document is written over a copy of the file, so the elements it does not write stay.
    COMPtr<IStorage> staged;
    hr = StgCreateMemoryStorage(staged.put());
    if (SUCCEEDED(hr) && file)
        hr = file->CopyTo(0, nullptr, nullptr, staged.get());
    // Nothing was changed in the file's own storage, so letting it go writes nothing.
    file.reset();
    if (FAILED(hr))
        return hr;
    hr = WriteToFile(staged.get(), GetPath());
    if (SUCCEEDED(hr))
        SetModified(false);
    return hr;
}

HRESULT ZAFFileStorageDocument::SaveAs(ORX::String path, DWORD, DWORD flags, DWORD)
{
    COMPtr<IStorage> staged;
    HRESULT hr = StgCreateMemoryStorage(staged.put());
    if (FAILED(hr))
        return hr;
    hr = WriteToFile(staged.get(), path, (flags & kSaveAsNewFile) != 0);
    if (FAILED(hr))
        return hr;
    // Only the document's own file makes it unmodified; a copy leaves it as it was.
    if (flags & kSaveAsTakePath)
    {
        SetFileName(path);
        SetModified(false);
    }
    return S_OK;
}

HRESULT ZAFFileStorageDocument::WriteToFile(IStorage *staged, const ORX::String &path, bool newFile)
{
    if (!WriteStorage(staged))
        return E_FAIL;
    COMPtr<IStorage> file;
    HRESULT hr =
        StgCreateDocfile(path.utf16(), newFile ? kCreateNewForWriting : kCreateForWriting, 0, file.put());
    if (SUCCEEDED(hr))
        hr = staged->CopyTo(0, nullptr, nullptr, file.get());
    if (SUCCEEDED(hr))
        hr = file->Commit(STGC_DEFAULT);
    // A half-made file must not be written when it is let go: the old file stays.
    if (FAILED(hr) && file)
        file->Revert();
    return hr;
}
