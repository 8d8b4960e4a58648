#pragma once
// The media document: a document of its own kind that a show takes in among its custom documents. It holds
// no data; its one view, "Media Output", is the window media cues play into. Its class registers under the
// category of the show's custom documents and brings the view classes registered under its family.
// GUI thread only.

#include "trovix/TrovixIds.h"
#include "zaf/client/ZAFDocument.h"
#include "zaf/client/ZAFDocumentClass.h"

class MediaDocument final : public ComObjectMore<ZAFDocument, IMediaDocInterface>
{
public:
    MediaDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root);

private:
    ~MediaDocument() override = default;
};

class MediaDocumentClass final : public ZAFDocumentClass<MediaDocument>
{
public:
    static constexpr const char *kTypeName = "MediaDocument";

    MediaDocumentClass();
    // The view classes of the media family become the class's views, then the class builds its commands.
    HRESULT OnClassesRegistered(IDocumentClass *owner) override;

private:
    ~MediaDocumentClass() override = default;
};
