#include "kscore/document/GlobalSettingsDocument.h"

#include "kscore/document/GlobalSettingsDocumentClass.h"

#include <memory>
#include <utility>
#include <vector>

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

HRESULT GlobalSettingsDocument::SaveChanges(WorkProgress *progress)
{
    if (mSaving)
    {
        mSaveAgain = true;
        return S_OK;
    }
    mSaving = true;
    HRESULT saved = S_FALSE;
    do
    {
        mSaveAgain = false;
        // A write that failed since left its change out of the file: it counts as a change again.
        if (mWriter.TakeFailure())
            mLibrary.ForgetKept();
        if (std::shared_ptr<const std::vector<BYTE>> change = mLibrary.TakeChange(progress))
        {
            mWriter.Write(GetPath().utf16(), FixtureLibrary::kStreamName, std::move(change));
            saved = S_OK;
        }
    } while (mSaveAgain);
    mSaving = false;
    return saved;
}

HRESULT GlobalSettingsDocument::WaitForWrites()
{
    return mWriter.Wait();
}

HRESULT GlobalSettingsDocument::Save()
{
    if (mLibrary.ReadFailed())
        return E_FAIL;
    mLibrary.ForgetKept();
    if (SaveChanges() != S_OK)
        return E_FAIL;
    const HRESULT written = WaitForWrites();
    if (SUCCEEDED(written))
        SetModified(false);
    return written;
}

HRESULT GlobalSettingsDocument::Close()
{
    SaveChanges();
    WaitForWrites();
    return ComObjectMore::Close();
}
