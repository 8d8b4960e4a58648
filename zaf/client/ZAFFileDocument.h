#pragma once
// A document that lives in a file: its name is its path, or "Untitled " and a number until it has
// one. It answers the file face that the document manager opens and names documents through; the
// file itself (Open, Save, SaveAs) is left to the derived form that knows the file's format.

#include "zaf/client/ZAFDocument.h"

class ZAFFileDocument : public ComObjectMore<ZAFDocument, IFileDocument>
{
public:
    // The path; empty while the document has none.
    HRESULT GetFileName(ORX::String *path) override;
    // Names a new document "Untitled " and the number; the path stays as it is.
    HRESULT SetUntitledNumber(DWORD number) override;

    const ORX::String &GetPath() const { return mPath; }
    // The document takes the path as its file and its name, and tells its observers of both.
    void SetFileName(const ORX::String &path);

protected:
    ZAFFileDocument(IDocumentSite *site, ICustomDocClass *documentClass, BYTE root)
        : ComObjectMore(site, documentClass, root)
    {
    }
    ~ZAFFileDocument() override = default;

private:
    ORX::String mPath;
};
