#include "trovix/MediaDocument.h"

#include "kscore/document/class/KestraneDocumentClass.h"
#include "zaf/client/Diagnostics.h"

MediaDocument::MediaDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
    : ComObjectMore(site, documentClass, root)
{
    WriteDiagnosticLine("MediaDocument::MediaDocument");
}

MediaDocumentClass::MediaDocumentClass()
    : ZAFDocumentClass(ORX::String(kTypeName), &kMediaDocumentFamily, &kShowChildDocumentClassCategory,
                       MediaDocumentClassId(), DocClassFlag::NoFileTypes, 0, 0)
{
}

HRESULT MediaDocumentClass::OnClassesRegistered(IDocumentClass *owner)
{
    if (IDocumentClass *framework = GetFrameworkDocClass())
        framework->AddViewClasses(&kMediaDocumentFamily);
    return ZAFDocumentClass::OnClassesRegistered(owner);
}
