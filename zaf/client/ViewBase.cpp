/*
 * Collects a view's framework objects in one pass; a lookup that fails, or a null document, leaves
 * the pointer null.
 */
#include "zaf/client/ViewBase.h"

ViewBase::ViewBase(IDocument *document) : mDocument(document)
{
    if (!document)
        return;
    if (FAILED(document->GetApplication(mApplication.put())))
        mApplication.reset();
    if (FAILED(document->GetRootDocument(mRootDocument.put())))
        mRootDocument.reset();
    if (mRootDocument)
    {
        // The temporary drops its reference at once, so only mRootDocument keeps this pointer
        // good.
        mSettings = COMPtr<ISettingsRegistrar>(mRootDocument.get(), ISettingsRegistrar::iid).get();
        mUndoHistory = COMPtr<IUndoHistory>(mRootDocument.get(), IUndoHistory::iid).get();
    }
    if (mApplication && FAILED(mApplication->GetPrinter(mPrinter.put())))
        mPrinter.reset();
    if (FAILED(document->GetDocumentClass(mDocumentClass.put())))
        mDocumentClass.reset();
}
