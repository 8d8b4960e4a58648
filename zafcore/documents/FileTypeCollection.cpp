/*
 * Walks a list of descriptors with one cursor kept in the collection itself, so everyone who holds
 * the enumerator shares its position and a second HandOut restarts it for all of them. HandOut has
 * to follow the filling: before it the range is empty and Next delivers nothing.
 */
#include "zafcore/documents/FileTypeCollection.h"

void FileTypeCollection::Add(IDocFileDescr *fileType)
{
    mFileTypes.Add(fileType);
}

HRESULT FileTypeCollection::HandOut(IEnumDocFileDescr **out)
{
    if (!out)
        return E_POINTER;
    mFirst = 0;
    mLast = mFileTypes.GetSize();
    mPosition = mFirst;
    AddRef();
    *out = this;
    return S_OK;
}

HRESULT FileTypeCollection::Next(ULONG count, IDocFileDescr **out, ULONG *fetched)
{
    if (!out)
        return E_POINTER;
    ULONG delivered = 0;
    while (delivered < count && mPosition < mLast)
    {
        IDocFileDescr *fileType = mFileTypes.At(mPosition++);
        if (fileType)
            fileType->AddRef();
        out[delivered++] = fileType;
    }
    if (fetched)
        *fetched = delivered;
    return delivered == count ? S_OK : S_FALSE;
}

HRESULT FileTypeCollection::Skip(ULONG count)
{
    // Compared with what is left, since position plus a large count could wrap. At position 2 of
    // 5, Skip(3) succeeds and Skip(4) stops at 5 with S_FALSE.
    if (count > mLast - mPosition)
    {
        mPosition = mLast;
        return S_FALSE;
    }
    mPosition += count;
    return S_OK;
}

HRESULT FileTypeCollection::Reset()
{
    mPosition = mFirst;
    return S_OK;
}

HRESULT FileTypeCollection::Clone(IEnumDocFileDescr **out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}
