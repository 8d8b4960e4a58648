/*
 * Hands the save to the show's document class; a null show or one without a class does nothing.
 */
#include "kscore/document/KeepFixtureLibrary.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"

void KeepFixtureLibrary(IKestraneDocument *show)
{
    if (IKestraneDocumentClass *owner = show ? show->GetDocumentClass() : nullptr)
        owner->SaveFixtureLibrary();
}
