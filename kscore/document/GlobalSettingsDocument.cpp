#include "kscore/document/GlobalSettingsDocument.h"

#include "kscore/document/GlobalSettingsDocumentClass.h"
#include "zaf/client/Diagnostics.h"

#include <ios>

GlobalSettingsDocument::GlobalSettingsDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
    : ComObjectMore(site, documentClass, root)
{
    if (auto *own = dynamic_cast<GlobalSettingsDocumentClass *>(documentClass); own && own->Reporter())
        mLibrary.SetReporter(own->Reporter());
}

bool GlobalSettingsDocument::WriteStorage(IStorage *storage)
{
    return mLibrary.Write(storage);
}

bool GlobalSettingsDocument::ReadStorage(IStorage *storage)
{
    if (!storage)
        return false;
    // A library that does not read has been reported and refuses every save from now on: the program goes
    // on with an empty library, and the file stays as it is for the user to look into.
    mLibrary.Read(storage);
    return true;
}

HRESULT GlobalSettingsDocument::SaveChanges()
{
    if (!mLibrary.Changed())
        return S_FALSE;
    const HRESULT saved = Save();
    if (SUCCEEDED(saved))
        mLibrary.MarkKept();
    else
        WriteDiagnosticLine("The fixture library was not saved (0x", std::hex, static_cast<unsigned>(saved),
                            std::dec, ")");
    return saved;
}

HRESULT GlobalSettingsDocument::Close()
{
    SaveChanges();
    return ComObjectMore::Close();
}
