#pragma once
// The base of the core's views that the framework hosts: an event-table class (its proxy is what the
// framework talks to) that collects, once, the framework objects a view works with: its document and
// that document's class, root document, settings, undo history, application and printer.

#include "platform/com/COMPtr.h"
#include "zaf/client/ZAFCppEventHandler.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFPrinter.h"

class ViewBase : public ZAFCppEventHandler
{
public:
    // The document the view shows; it is kept without a reference (the view's document view holds it).
    explicit ViewBase(IDocument *document);
    ~ViewBase() override = default;

    IDocument *Document() const { return mDocument; }
    IDocumentClass *DocumentClass() const { return mDocumentClass.get(); }
    IZAFApplication *Application() const { return mApplication.get(); }
    IZAFPrinter *Printer() const { return mPrinter.get(); }
    IDocument *RootDocument() const { return mRootDocument.get(); }
    // Both belong to the root document and live as long as it.
    ISettingsRegistrar *Settings() const { return mSettings; }
    IUndoHistory *UndoHistory() const { return mUndoHistory; }

private:
    COMPtr<IDocumentClass> mDocumentClass;
    IDocument *mDocument;
    COMPtr<IZAFApplication> mApplication;
    COMPtr<IZAFPrinter> mPrinter;
    ISettingsRegistrar *mSettings = nullptr;
    IUndoHistory *mUndoHistory = nullptr;
    COMPtr<IDocument> mRootDocument;
};
