#pragma once
// The media document: a document of its own kind that a show takes in among its custom documents. It holds
// no data; its one view, "Media Output", is the window media cues play into. Its class registers under the
// category of the show's custom documents and brings the view classes registered under its family.
// GUI thread only.

#include "trovix/TrovixIds.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/ZAFDocument.h"
#include "zaf/client/ZAFDocumentClass.h"

class MediaDocument final : public ComObjectMore<ZAFDocument, IMediaDocInterface>
{
    ZAF_DECLARE_EVENT_TABLE(ZAFDocument)

public:
    // The event the document takes in from its subjects and lets rest.
    static constexpr DWORD kQuietEvent = 0x80050004;

    MediaDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root);

    // The document's own command, (family << 16) | 1: always enabled; carrying it out changes nothing.
    static DWORD CommandId();

private:
    ~MediaDocument() override = default;
    void onCommand() {}
    void onQuietEvent() {}
};

class MediaDocumentClass final : public ZAFDocumentClass<MediaDocument>
{
public:
    static constexpr const char *kTypeName = "MediaDocument";

    MediaDocumentClass();
    // The view classes of the media family become the class's views, then the class builds its commands.
    HRESULT OnClassesRegistered(IDocumentClass *owner) override;

protected:
    // The class takes over no command; the boot log tells that it was asked.
    void GetParentCommands(ZAFCommandGroup &group) override;

private:
    ~MediaDocumentClass() override = default;
};
