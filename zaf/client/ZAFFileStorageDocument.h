#pragma once
// A document kept in a compound file: it opens, saves and saves as through the structured-storage
// layer and leaves what goes into the storage to its derived class (WriteStorage, ReadStorage). A
// top-level document's WriteStorage and ReadStorage also hand the storage to the framework document
// (IDocument::SaveToStorage, LoadFromStorage) for its own sections.
//
// Saving never costs the file on disk: the document is first written into a storage in memory, and
// only a complete write is copied into the file's storage and committed, which writes a new file
// beside the old one and renames it over. Any failure (of WriteStorage, of the file or of the commit)
// is answered as a failure and keeps the modified flag; the old file stays as it was.

#include "platform/Storage.h"
#include "zaf/client/ZAFFileDocument.h"

class ZAFFileStorageDocument : public ZAFFileDocument
{
public:
    // The file-type argument is not used. A missing file with OpenFlag::CreateMissing opens as a new
    // document read from nothing, made by its first save (its folder must take it). A file that opens but
    // does not read (ReadStorage fails) gives E_FAIL, or ZAF_E_OPENFAILURETOLD where the document told the
    // user why (ReadFailureTold); the caller discards the document.
    HRESULT Open(ORX::String path, IDocFileDescr *fileType, DWORD flags) override;
    // Writes the document over its own file, which must open for writing, or makes it where it is missing;
    // a document without a path answers the open's failure.
    HRESULT Save() override;
    // Writes the document into a new file at the path. With flag bit 0x1 the document takes the path
    // as its own once the file is written; without it the file is a copy and the document's path, name
    // and modified flag stay as they were. With flag bit 0x2 the file must be new: a file under the name,
    // there already or come meanwhile, is kept and the save fails with STG_E_FILEALREADYEXISTS. Either way
    // the file takes its name only whole.
    HRESULT SaveAs(ORX::String path, DWORD fileType, DWORD flags, DWORD reserved) override;

    // Flags of SaveAs: the document takes the path as its own; the file is made new, never over another.
    static constexpr DWORD kSaveAsTakePath = 0x1;
    static constexpr DWORD kSaveAsNewFile = 0x2;

protected:
    ZAFFileStorageDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
        : ZAFFileDocument(site, documentClass, root)
    {
    }
    ~ZAFFileStorageDocument() override = default;

    // The document's contents into, and out of, the storage; false when that did not work.
    virtual bool WriteStorage(IStorage *storage) = 0;
    virtual bool ReadStorage(IStorage *storage) = 0;
    // Called by ReadStorage once it has told the user why the file does not read: the open's caller then
    // shows no box of its own for the same failure.
    void ReadFailureTold() { mReadFailureTold = true; }

private:
    // Writes the document into the staged storage (which may hold the file's earlier elements) and,
    // when that worked, replaces the file at the path with the staged contents (or, newFile, makes it
    // where no file is).
    HRESULT WriteToFile(IStorage *staged, const ORX::String &path, bool newFile = false);

    bool mReadFailureTold = false;
};
