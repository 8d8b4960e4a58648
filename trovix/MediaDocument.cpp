/*
 * Connects the media document and its class to the framework. The event table sends the document's
 * command and its quiet event to handlers that do nothing, with the command's id worked out at run
 * time from the media family. The class adds that family's views before the base class carries on
 * with its registration.
 */
#include "trovix/MediaDocument.h"

#include "kscore/document/class/KestraneDocumentClass.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/FrameworkServices.h"

namespace {
// The table takes a function rather than a value here, because the id is made dynamically and is
// no constant.
DWORD *mediaCommandId(DWORD *id)
{
    *id = MediaDocument::CommandId();
    return id;
}
} // namespace

// clang-format off
EventTableEntry MediaDocument::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&MediaDocument::onCommand>(&mediaCommandId),
    CommandEnableEntry(&mediaCommandId),
    ObserverEntry<&MediaDocument::onQuietEvent>(&FixedId<MediaDocument::kQuietEvent>),
    EventTableEnd(),
};
// clang-format on

MediaDocument::MediaDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
    : ComObjectMore(site, documentClass, root)
{
    WriteDiagnosticLine("MediaDocument::MediaDocument");
}

DWORD MediaDocument::CommandId()
{
    DWORD id = 0;
    return *MakeDynamicId(&id, kMediaDocumentFamily, kMediaDocumentCommandIndex);
}

MediaDocumentClass::MediaDocumentClass()
    : ZAFDocumentClass(ORX::String(kTypeName), &kMediaDocumentFamily, &kShowChildDocumentClassCategory,
                       MediaDocumentClassId(), DocClassFlag::NoFileTypes, 0, 0)
{
}

HRESULT MediaDocumentClass::OnClassesRegistered(IDocumentClass *owner)
{
    // Without a framework document class no views are added, but the base registration still runs.
    if (IDocumentClass *framework = GetFrameworkDocClass())
        framework->AddViewClasses(&kMediaDocumentFamily);
    return ZAFDocumentClass::OnClassesRegistered(owner);
}

void MediaDocumentClass::GetParentCommands(ZAFCommandGroup &)
{
    WriteDiagnosticLine("DocumentClass::GetParentCommands ");
}
