#pragma once
// The global fixture-library document: the library every show shares, kept in the compound file
// "FixtureLibrary.ksflib" in the user's data folder (the stream "LightLibrary" and nothing of the framework's
// own sections). Its class (GlobalSettingsDocumentClass) makes it when the show document class opens that
// file through the document manager.
//
// A library file that opens but does not read leaves the document open with an empty library that refuses
// to be saved (FixtureLibrary::Write), so the file on disk is never replaced by the empty library; the
// failure is reported through the reporter the document's class hands it.
//
// Every change to the library is the user's and is kept: the windows that change it have it saved at once
// (SaveChanges), and whatever changed it otherwise (a show's types joining it when the show is read) reaches
// the file when the document closes, at the latest as the program ends.

#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/IKestraneSettingsDocument.h"
#include "zaf/client/ZAFFileStorageDocument.h"

class GlobalSettingsDocument final : public ComObjectMore<ZAFFileStorageDocument, IKestraneSettingsDocument>
{
public:
    GlobalSettingsDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root);

    FixtureLibrary *GetFixtureLibrary() override { return &mLibrary; }
    HRESULT SaveChanges() override;
    // A library closing with changes not yet in its file (the program ending) writes them first.
    HRESULT Close() override;

protected:
    bool WriteStorage(IStorage *storage) override;
    // True also when the library did not read (reported, kept unsaveable); false only without a storage.
    bool ReadStorage(IStorage *storage) override;

private:
    ~GlobalSettingsDocument() override = default;

    FixtureLibrary mLibrary;
};
