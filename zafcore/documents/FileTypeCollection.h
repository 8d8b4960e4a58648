#pragma once
// The file types that a document class or the document manager lists: a collection of descriptors,
// one reference on each, that is its own enumerator. It answers no interface id through QueryInterface
// (not even IUnknown's) and cannot be cloned; the last Release destroys it with its references.

#include "platform/com/ComObject.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IDocument.h"

class FileTypeCollection final : public ComObject<IEnumDocFileDescr, AnswersNothing>
{
public:
    // An empty collection without references: hold it in a COMPtr while it is filled.
    FileTypeCollection() = default;
    FileTypeCollection(const FileTypeCollection &) = delete;
    FileTypeCollection &operator=(const FileTypeCollection &) = delete;

    // Takes a reference on the descriptor and appends it.
    void Add(IDocFileDescr *fileType);
    // Ranges the enumeration over the descriptors added so far, stands at the first and hands the
    // enumerator out with one reference.
    HRESULT HandOut(IEnumDocFileDescr **out);

    // Up to count descriptors, each with a reference; S_FALSE when fewer were left. E_POINTER for a
    // null array; the fetched count is written when its pointer is given.
    HRESULT Next(ULONG count, IDocFileDescr **out, ULONG *fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumDocFileDescr **out) override;

private:
    ~FileTypeCollection() override = default;

    InterfaceArray<IDocFileDescr> mFileTypes{32};
    DWORD mFirst = 0;
    DWORD mLast = 0;
    DWORD mPosition = 0;
    ULONG mRefs = 0;
};
