#pragma once
// The global fixture-library document: the library every show shares, kept in the compound file
// "FixtureLibrary.ksflib" in the user's data folder (the stream "LightLibrary" and nothing of the framework's
// own sections). Its class (GlobalSettingsDocumentClass) makes it when the show document class opens that
// file through the document manager.
//
// A missing file opens as an empty library, and the file is made by the library's first write: a library
// nothing was added to leaves no file.
//
// A library file that opens but does not read leaves the document open with an empty library that refuses
// to be saved (FixtureLibrary::Write), so the file on disk is never replaced by the empty library; the
// failure is reported through the reporter the document's class hands it.
//
// Every change to the library is the user's and is kept: the windows that change it have it saved at once
// (SaveChanges), and whatever changed it otherwise (a show's types joining it when the show is read) reaches
// the file when the document closes, at the latest as the program ends. The file is written by the
// document's writer thread (LibraryFileWriter); closing waits for it.

#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/IKestraneSettingsDocument.h"
#include "kscore/document/LibraryFileWriter.h"
#include "zaf/client/ZAFFileStorageDocument.h"

class GlobalSettingsDocument final : public ComObjectMore<ZAFFileStorageDocument, IKestraneSettingsDocument>
{
public:
    GlobalSettingsDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root);

    FixtureLibrary *GetFixtureLibrary() override { return &mLibrary; }
    // A save asked for while one takes the types (the progress serves the window system) runs after it.
    HRESULT SaveChanges(WorkProgress *progress = nullptr) override;
    HRESULT WaitForWrites() override;
    // The file face's save: the library written through the writer thread, whether changed or not, and
    // waited for, so that it never crosses a write still on its way.
    HRESULT Save() override;
    // A library closing with changes not yet in its file (the program ending) writes them first and waits.
    HRESULT Close() override;

protected:
    bool WriteStorage(IStorage *storage) override;
    // True also when the library did not read (reported, kept unsaveable); false only without a storage.
    bool ReadStorage(IStorage *storage) override;

private:
    ~GlobalSettingsDocument() override = default;

    FixtureLibrary mLibrary;
    bool mSaving = false;
    bool mSaveAgain = false;
    // Declared after the library: it goes first, once the writes it holds are done.
    LibraryFileWriter mWriter;
};
