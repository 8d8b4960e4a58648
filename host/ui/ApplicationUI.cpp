/*
 * Ties the application's menu commands to the work behind them. The constructor and
 * OnPostRegistration fill one command group, and the event table leads each id to a handler and to
 * a method that enables or greys the command. The window commands and File|New are sent on as
 * messages, which the Do methods carry out; the other handlers call the document manager, the
 * document or the printer service themselves. Opening and saving under a name share one dialog
 * routine, which relies on the filter and the list of file types having the same order.
 */
#include "host/ui/ApplicationUI.h"

#include "host/config/ShowConfigDlg.h"
#include "host/ui/MdiArrangement.h"
#include "platform/RegularFile.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/DocumentOfFile.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ShortcutKey.h"
#include "zaf/client/ZAFFileStorageDocument.h"
#include "zaf/interfaces/IClientWindowSite.h"
#include "zaf/interfaces/ICustomApplication.h"
#include "zaf/interfaces/ICustomDocument.h"
#include "zaf/interfaces/IObjectServices.h"
#include "zaf/interfaces/IZAFPrinter.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace {
// Lies outside the 16 bits of a real local number, so it can match none of them. The Help entries
// that carry it have no handler in the event table.
constexpr DWORD kNoLocalNumber = 0xFFFFFFFF;

// The static event table holds the address of one instantiation for each number instead of a
// finished id, because the category is only given out at run time.
template <WORD Local> DWORD *uiId(DWORD *id)
{
    *id = ApplicationUIMessageId(Local);
    return id;
}

// Past the last local number of the category: the File|New type entries run up to here.
DWORD *uiEndId(DWORD *id)
{
    *id = (static_cast<DWORD>(GetApplicationUICategory()) << 16) + 0x10000;
    // With category 5 this gives 0x60000, the first id of the next category and one past 0x5FFFF.
    return id;
}

// The commands that the constructor declares, in declaration order; the Open command comes from
// the host's command resource instead.
struct CommandDeclaration
{
    // A DWORD, wider than the WORD local numbers, so that it can also hold kNoLocalNumber.
    DWORD localNumber;
    // Null makes declareCommands build the command from the host's command resource.
    const char *menuPath;
    // With the FunctionKey flag the number names a function key, so Exit's 4 means Alt+F4, while
    // the others give a letter.
    ShortcutKey accelerator;
    // Zero for a command without a picture.
    WORD bitmap;
};

const CommandDeclaration kCommands[] = {
    {ApplicationUICommand::New,
     "File^FILE|New^CREATE|^DOCTYPES",
     {ShortcutKey::Ctrl, 'N'},
     ApplicationUIResource::NewBitmap},
    {ApplicationUICommand::Open, nullptr, {ShortcutKey::Ctrl, 'O'}, ApplicationUIResource::OpenBitmap},
    {ApplicationUICommand::Close, "File|Close^CLOSE", {}, 0},
    {ApplicationUICommand::Save,
     "File|Save^SAVE",
     {ShortcutKey::Ctrl, 'S'},
     ApplicationUIResource::SaveBitmap},
    {ApplicationUICommand::SaveAs, "File|Save As...^SAVE", {}, 0},
    {ApplicationUICommand::PrintSetup, "File|Print Setup...^PRINTSETUP", {}, 0},
    {ApplicationUICommand::PageSetup, "File|Page Setup...^PRINTSETUP", {}, 0},
    {ApplicationUICommand::Exit, "File|Exit^EXIT", {ShortcutKey::Alt | ShortcutKey::FunctionKey, 4}, 0},
    {ApplicationUICommand::Cascade, "Window|Cascade^MDI", {}, 0},
    {ApplicationUICommand::Tile, "Window|Tile^MDI", {}, 0},
    {ApplicationUICommand::ArrangeIcons, "Window|Arrange Icons^MDI", {}, 0},
    {ApplicationUICommand::CloseAll, "Window|Close All^MDI", {}, 0},
    {ApplicationUICommand::Configuration, "Help|Configuration", {}, 0},
    {ApplicationUICommand::Custom, "Help|-", {}, 0},
    {ApplicationUICommand::Custom, "Help|^SUPPORT", {}, 0},
    {kNoLocalNumber, "Help|-", {}, 0},
    {kNoLocalNumber, "Help|^ABOUT", {}, 0},
};

// The document classes of the manager in registration order.
std::vector<COMPtr<IDocumentClass>> documentClasses(IDocManager *manager)
{
    std::vector<COMPtr<IDocumentClass>> classes;
    COMPtr<IEnumDocumentClasses> all;
    // No manager, a failed call and a missing enumerator all give an empty list, so callers can
    // loop over the result without a check of their own.
    if (!manager || FAILED(manager->EnumDocumentClasses(all.put())) || !all)
        return classes;
    for (;;)
    {
        // A fresh pointer for each turn, so that put() writes into an empty one and the vector
        // holds its own reference to the class.
        COMPtr<IDocumentClass> next;
        ULONG fetched = 0;
        if (all->Next(1, next.put(), &fetched) != S_OK || fetched != 1 || !next)
            break;
        classes.push_back(next);
    }
    return classes;
}

DWORD classFlags(IDocumentClass *documentClass)
{
    DWORD flags = 0;
    // A class without ICustomDocClass reports no flags. DoNew therefore passes it over as not
    // being the default, and OnPostRegistration has to test for the interface separately.
    if (COMPtr<ICustomDocClass> custom = QueryAs<ICustomDocClass>(documentClass))
        custom->GetFlags(&flags);
    return flags;
}

std::vector<COMPtr<IDocFileDescr>> fileTypesOf(IEnumDocFileDescr *fileTypes)
{
    std::vector<COMPtr<IDocFileDescr>> types;
    if (!fileTypes)
        return types;
    // Rewound before reading, so that an enumerator someone has already walked still gives its
    // whole list, and again afterwards for the next reader. runFileDialog depends on this: it
    // reads the types itself and then has BuildFileFilter read them again.
    fileTypes->Reset();
    for (;;)
    {
        COMPtr<IDocFileDescr> next;
        ULONG fetched = 0;
        if (fileTypes->Next(1, next.put(), &fetched) != S_OK || fetched != 1 || !next)
            break;
        types.push_back(next);
    }
    fileTypes->Reset();
    return types;
}

ORX::String extensionOf(IDocFileDescr *fileType)
{
    ORX::String extension;
    fileType->GetExtension(&extension);
    return extension;
}

// The extension of the path's file name, without its dot; empty when the name has none.
ORX::String pathExtension(const ORX::String &path)
{
    const std::size_t slash = path.ReverseFind(u'/');
    const std::size_t dot = path.ReverseFind(u'.');
    // A dot before the last slash belongs to a folder: "/a.b/show" has no extension, while
    // "/a.b/show.txt" gives "txt". A name that ends in a dot gives an empty extension too.
    if (dot == ORX::String::npos || (slash != ORX::String::npos && dot < slash))
        return {};
    return path.Mid(dot + 1);
}

bool sameDocument(IUnknown *first, IUnknown *second)
{
    // One object may show a different pointer for each of its interfaces. COM promises a stable
    // pointer only for IUnknown, so identity is compared through that.
    return COMPtr<IUnknown>(first, IID_IUnknown).get() == COMPtr<IUnknown>(second, IID_IUnknown).get();
}

bool fileExists(const ORX::String &path)
{
    struct stat info = {};
    // Any failure of stat counts as absent, not just a missing file. SaveDocumentAs then skips the
    // replace question and asks for a new file to be written.
    return ::stat(path.c_str(), &info) == 0;
}
} // namespace

WORD GetApplicationUICategory()
{
    static WORD category = 0;
    // Zero also means not known yet, so a failed lookup is not cached but tried again at the next
    // call. Ids built in the meantime carry category 0.
    if (category == 0)
    {
        if (IDynamicIdFactory *ids = GetDynamicIdFactory())
        {
            WORD id = 0;
            if (SUCCEEDED(ids->GetId(&kApplicationUIMessages, &id)))
                category = id;
        }
    }
    return category;
}

DWORD ApplicationUIMessageId(WORD localNumber)
{
    // Category 5 and local number 7 give 0x50007. Command and message numbers overlap: the Arrange
    // Icons message and the Cascade command are both 2 and so share an id, and only the kind of
    // event table entry tells them apart.
    return static_cast<DWORD>(GetApplicationUICategory()) << 16 | localNumber;
}

ORX::String BuildFileFilter(IEnumDocFileDescr *fileTypes)
{
    ORX::String filter;
    // Each type gives exactly one filter entry, in list order, because runFileDialog uses the
    // dialog's filter index to pick from the same list. Skipping or sorting types here would make
    // a save write the wrong type.
    for (const COMPtr<IDocFileDescr> &type : fileTypesOf(fileTypes))
    {
        ORX::String description;
        type->GetDescription(&description);
        const ORX::String extension = extensionOf(type.get());
        filter += description + " (*." + extension + ")|*." + extension + "|";
    }
    // Closes the list. With no types at all the filter is this single bar.
    filter += u'|';
    return filter;
}

ORX::String OpenFailureText(HRESULT hr)
{
    // The first two answers are whole texts of their own. The rest start with the general reading
    // error and add a cause after a blank line where the code is a known one, so
    // STG_E_ACCESSDENIED tells of denied access and an unlisted code gives the general sentence
    // alone.
    if (hr == ZAF_E_TOOMANYDOCUMENTS)
        return ApplicationUIText::TooManyDocuments;
    if (hr == ZAF_E_ALREADYOPEN)
        return ApplicationUIText::AlreadyOpen;
    const char *cause = nullptr;
    if (hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND)
        cause = ApplicationUIText::Missing;
    else if (hr == STG_E_ACCESSDENIED)
        cause = ApplicationUIText::Unreadable;
    else if (hr == STG_E_INVALIDHEADER || hr == STG_E_DOCFILECORRUPT)
        cause = ApplicationUIText::NotADocument;
    ORX::String text(ApplicationUIText::ReadError);
    if (cause)
        text += ORX::String("\n\n") + cause;
    return text;
}

// clang-format off
EventTableEntry ApplicationUI::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&ApplicationUI::OnCustomCommand>(&uiId<ApplicationUICommand::Custom>),
    CommandStateEntry<&ApplicationUI::EnableAlways>(&uiId<ApplicationUICommand::Custom>),
    CommandEntry<&ApplicationUI::OnConfiguration>(&uiId<ApplicationUICommand::Configuration>),
    CommandStateEntry<&ApplicationUI::EnableAlways>(&uiId<ApplicationUICommand::Configuration>),
    CommandEntry<&ApplicationUI::OnCascade>(&uiId<ApplicationUICommand::Cascade>),
    CommandStateEntry<&ApplicationUI::OnUpdateWindowCommand>(&uiId<ApplicationUICommand::Cascade>),
    MessageEntry<&ApplicationUI::DoCascade>(&uiId<ApplicationUIMessage::Cascade>),
    CommandEntry<&ApplicationUI::OnTile>(&uiId<ApplicationUICommand::Tile>),
    CommandStateEntry<&ApplicationUI::OnUpdateWindowCommand>(&uiId<ApplicationUICommand::Tile>),
    MessageEntry<&ApplicationUI::DoTile>(&uiId<ApplicationUIMessage::Tile>),
    CommandEntry<&ApplicationUI::OnArrangeIcons>(&uiId<ApplicationUICommand::ArrangeIcons>),
    CommandStateEntry<&ApplicationUI::OnUpdateWindowCommand>(&uiId<ApplicationUICommand::ArrangeIcons>),
    MessageEntry<&ApplicationUI::DoArrangeIcons>(&uiId<ApplicationUIMessage::ArrangeIcons>),
    CommandEntry<&ApplicationUI::OnCloseAll>(&uiId<ApplicationUICommand::CloseAll>),
    CommandStateEntry<&ApplicationUI::OnUpdateWindowCommand>(&uiId<ApplicationUICommand::CloseAll>),
    MessageEntry<&ApplicationUI::DoCloseAll>(&uiId<ApplicationUIMessage::CloseAll>),
    CommandEntry<&ApplicationUI::OnNew>(&uiId<ApplicationUICommand::New>),
    CommandStateEntry<&ApplicationUI::OnUpdateNew>(&uiId<ApplicationUICommand::New>),
    MessageEntry<&ApplicationUI::DoNew>(&uiId<ApplicationUIMessage::New>),
    CommandEntry<&ApplicationUI::OnOpen>(&uiId<ApplicationUICommand::Open>),
    CommandStateEntry<&ApplicationUI::EnableAlways>(&uiId<ApplicationUICommand::Open>),
    CommandEntry<&ApplicationUI::OnClose>(&uiId<ApplicationUICommand::Close>),
    CommandStateEntry<&ApplicationUI::OnUpdateRootDocumentCommand>(&uiId<ApplicationUICommand::Close>),
    CommandEntry<&ApplicationUI::OnSave>(&uiId<ApplicationUICommand::Save>),
    CommandStateEntry<&ApplicationUI::OnUpdateSave>(&uiId<ApplicationUICommand::Save>),
    CommandEntry<&ApplicationUI::OnSaveAs>(&uiId<ApplicationUICommand::SaveAs>),
    CommandStateEntry<&ApplicationUI::OnUpdateRootDocumentCommand>(&uiId<ApplicationUICommand::SaveAs>),
    CommandEntry<&ApplicationUI::OnPrintSetup>(&uiId<ApplicationUICommand::PrintSetup>),
    CommandStateEntry<&ApplicationUI::EnableAlways>(&uiId<ApplicationUICommand::PrintSetup>),
    CommandEntry<&ApplicationUI::OnExit>(&uiId<ApplicationUICommand::Exit>),
    CommandStateEntry<&ApplicationUI::EnableAlways>(&uiId<ApplicationUICommand::Exit>),
    CommandEntry<&ApplicationUI::OnPageSetup>(&uiId<ApplicationUICommand::PageSetup>),
    CommandStateEntry<&ApplicationUI::EnableAlways>(&uiId<ApplicationUICommand::PageSetup>),
    CommandEntry<&ApplicationUI::OnTouchAllObjects>(&uiId<ApplicationUICommand::TouchAllObjects>),
    CommandStateEntry<&ApplicationUI::EnableAlways>(&uiId<ApplicationUICommand::TouchAllObjects>),
    CommandRangeEntry<&ApplicationUI::OnNewOfType>(&uiId<ApplicationUICommand::FirstNewOfType>, &uiEndId),
    CommandStateRangeEntry<&ApplicationUI::EnableAlways>(&uiId<ApplicationUICommand::FirstNewOfType>, &uiEndId),
    EventTableEnd(),
};
// clang-format on

ApplicationUI *ApplicationUI::Create(IZAFApplication *application, ApplicationUIServices services)
{
    return new ApplicationUI(application, std::move(services));
}

// The command group is the last member and so is initialised after the others. It receives this
// object as handler while construction is still going on; commands are added to it only at the end
// of the body, once the dialog runner, the macro menu and the document manager have been set up.
ApplicationUI::ApplicationUI(IZAFApplication *application, ApplicationUIServices services)
    : mApplication(application), mServices(std::move(services)),
      mCommands(&kApplicationUIMessages, static_cast<IZAFCommandHandler *>(this), application)
{
    SetDiagnosticName("ApplicationUI");
    // Filling the gap here lets runFileDialog call the runner without testing it.
    if (!mServices.fileDialog)
        mServices.fileDialog = &RunPlatformFileDialog;
    mMacroUI = MacroSystemUI::Create(mApplication, mServices.macros);
    if (mApplication)
        mApplication->GetDocManager(mDocManager.put());
    declareCommands();
}

ApplicationUI::~ApplicationUI()
{
    // Its commands would otherwise stay in the framework's command table, on every menu built after.
    if (mMacroUI)
        mMacroUI->Leave();
}

void ApplicationUI::declareCommands()
{
    HINSTANCE module = nullptr;
    if (mApplication)
        mApplication->GetInstance(&module);
    for (const CommandDeclaration &declaration : kCommands)
    {
        if (!declaration.menuPath)
        {
            mCommands.Add(new ZAFCommand(declaration.localNumber, module,
                                         ApplicationUIResource::FileOpenCommand, nullptr));
            continue;
        }
        // A failed load gives null, the same as an entry without a picture, so the command is
        // still added.
        HANDLE bitmap = declaration.bitmap ? LoadBitmapW(module, ResourceName(declaration.bitmap)) : nullptr;
        mCommands.Add(new ZAFCommand(declaration.localNumber, ORX::String(declaration.menuPath),
                                     declaration.accelerator, bitmap, nullptr));
    }
}

HRESULT ApplicationUI::OnPostRegistration()
{
    // The command numbers and the places in mTypeClasses must advance together, as OnNewOfType
    // finds the class by the distance from the first number. The third class added gets number 17
    // and place 2.
    DWORD next = ApplicationUICommand::FirstNewOfType;
    for (const COMPtr<IDocumentClass> &documentClass : documentClasses(mDocManager.get()))
    {
        COMPtr<ICustomDocClass> custom = QueryAs<ICustomDocClass>(documentClass.get());
        // A class skipped here uses up neither a number nor a place, so the two stay in step.
        if (!custom || (classFlags(documentClass.get()) & DocClassFlag::NoFileTypes))
            continue;
        ORX::String name;
        custom->GetName(&name);
        mCommands.Add(
            new ZAFCommand(next++, ORX::String("File|New^CREATE|") + name, ShortcutKey(), nullptr, nullptr));
        mTypeClasses.Add(documentClass.get());
    }
    return S_OK;
}

COMPtr<IDocument> ApplicationUI::activeRootDocument() const
{
    // Stays null without a manager as well as without an active document, so callers need a single
    // test for both.
    COMPtr<IDocument> active;
    if (mDocManager)
        mDocManager->GetActiveRootDocument(active.put());
    return active;
}

int ApplicationUI::showMessage(const ORX::String &text, UINT flags)
{
    HWND owner = nullptr;
    ORX::String caption;
    if (mApplication)
    {
        mApplication->GetMainWindow(&owner);
        mApplication->GetName(&caption);
    }
    // The log keeps what the user was told: a refused open or save is found there afterwards.
    WriteDiagnosticLine("Telling the user: ", PrintableFileName(text.narrow()));
    // The main window as owner is disabled while the box is up; without an application the box has
    // no owner and an empty caption. The button pressed is returned, which SaveDocumentAs needs
    // for its question.
    return ::MessageBox(owner, text, caption, flags);
}

void ApplicationUI::reportDocumentError(HRESULT hr, bool opening)
{
    // The document told the user why its file does not open: one failure, one box.
    if (hr == ZAF_E_OPENFAILURETOLD)
        return;
    // When a new document is being made, only the two causes with a text of their own are shown,
    // since the general text speaks of reading a file. When opening, every other failure is shown.
    if (hr == ZAF_E_TOOMANYDOCUMENTS || hr == ZAF_E_ALREADYOPEN || (opening && FAILED(hr)))
        showMessage(OpenFailureText(hr), MB_ICONSTOP);
}

void ApplicationUI::clearUndoHistory(IUnknown *document)
{
    // The document is first asked for the history interface itself, then for a history object
    // through ICustomDocument. One that offers neither is left as it is.
    COMPtr<IUndoHistory> history = QueryAs<IUndoHistory>(document);
    if (!history)
    {
        if (COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document))
            custom->GetUndoHistory(history.put());
    }
    if (history)
        history->Clear();
}

bool ApplicationUI::runFileDialog(DWORD flags, bool save, IEnumDocFileDescr *fileTypes, ORX::String &path,
                                  COMPtr<IDocFileDescr> &fileType)
{
    // Cleared first, so that a null type on return means that none could be told from the answer.
    // The path is left untouched when the dialog is cancelled.
    fileType.reset();
    const std::vector<COMPtr<IDocFileDescr>> types = fileTypesOf(fileTypes);
    FileDialogRequest request;
    if (mApplication)
        mApplication->GetMainWindow(&request.owner);
    request.save = save;
    request.flags = flags;
    request.filter = BuildFileFilter(fileTypes);
    FileDialogAnswer answer;
    if (!mServices.fileDialog(request, answer) || answer.path.empty())
        return false;
    path = answer.path;
    const ORX::String extension = pathExtension(path);
    // A save writes the type the user chose in the list, whatever the name ends in: several types share
    // an extension. A bare name takes the type's extension, and so does a name ending in another listed
    // type's: a show typed as "x.txt" is written as "x.txt.ksshow", which opens again as a show, and no
    // file of one type is left under another type's extension.
    if (save && answer.filterIndex >= 0 && static_cast<std::size_t>(answer.filterIndex) < types.size())
    {
        fileType = types[static_cast<std::size_t>(answer.filterIndex)];
        const ORX::String own = extensionOf(fileType.get());
        const bool another = std::any_of(types.begin(), types.end(), [&](const COMPtr<IDocFileDescr> &type) {
            return extensionOf(type.get()).EqualsNoCase(extension);
        });
        // With the type "ksshow" chosen, "Tour" becomes "Tour.ksshow". "Tour.v2" stays as typed
        // when no listed type has the extension "v2", since nothing would mistake it for another
        // type.
        if (extension.empty() || (another && !own.EqualsNoCase(extension)))
            path += ORX::String(".") + own;
        return true;
    }
    // A name without an extension leaves the type null. Without this test it would match any type
    // whose own extension is empty.
    if (!extension.empty())
    {
        for (const COMPtr<IDocFileDescr> &type : types)
        {
            if (extensionOf(type.get()).EqualsNoCase(extension))
                fileType = type;
        }
    }
    return true;
}

HRESULT ApplicationUI::SaveDocument(IDocument *document)
{
    COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document);
    if (!file)
        return E_NOINTERFACE;
    ORX::String name;
    file->GetFileName(&name);
    // A document that has no file yet goes through the name dialog. That path answers S_FALSE when
    // the user cancels, which still passes SUCCEEDED, so a caller that must know the document was
    // written has to compare with S_OK.
    if (name.empty())
        return SaveDocumentAs(document);
    const HRESULT hr = file->Save();
    if (FAILED(hr))
    {
        showMessage(ApplicationUIText::WriteError, MB_ICONSTOP);
        return hr;
    }
    // Reached only after a successful write, so a failed save leaves the user's undo steps in
    // place.
    clearUndoHistory(file.get());
    return S_OK;
}

HRESULT ApplicationUI::SaveDocumentAs(IDocument *document)
{
    COMPtr<IFileDocument> file = QueryAs<IFileDocument>(document);
    if (!file)
        return E_NOINTERFACE;
    COMPtr<IDocumentClass> documentClass;
    COMPtr<IEnumDocFileDescr> types;
    // If the class cannot be had, the enumerator stays null and the dialog runs with an empty type
    // list.
    if (SUCCEEDED(document->GetDocumentClass(documentClass.put())) && documentClass)
        documentClass->EnumFileTypes(FileTypeFlag::Save, types.put());
    ORX::String path;
    COMPtr<IDocFileDescr> fileType;
    if (!runFileDialog(FileDialogFlag::Explorer, true, types.get(), path, fileType))
        return S_FALSE;
    DWORD format = 0;
    // What holds when the dialog gives no type: format 0, and a type that can be opened again, so
    // the save counts as a real save and not as an export.
    DWORD typeFlags = FileTypeFlag::Open | FileTypeFlag::Save;
    if (fileType)
    {
        fileType->GetFormat(&format);
        fileType->GetFlags(&typeFlags);
    }
    // One file is one document. The file of another open document, under whatever name it was typed, is
    // refused as File, Open refuses it: two documents on one file would each save over the other's work.
    // The document's own file takes the document again, but no export: the document would go on naming a
    // file that no longer holds it.
    const auto refused = [&] {
        COMPtr<IDocument> owner = FindDocumentOfFile(mDocManager.get(), path);
        if (!owner || (sameDocument(owner.get(), document) && (typeFlags & FileTypeFlag::Open)))
            return false;
        showMessage(path + "\n" + ApplicationUIText::AlreadyOpenSaveAs, MB_ICONSTOP);
        return true;
    };
    // Checked before the replace question, so the user is not asked to agree to replacing a file
    // that would be refused anyway.
    if (refused())
        return S_FALSE;
    // A name that was free when chosen is written as a new file: one that came under it meanwhile was never
    // asked about and is kept (the save fails).
    const bool replacing = fileExists(path);
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter without reading keeps the
    // existing file.
    if (replacing && showMessage(path + ApplicationUIText::ReplaceQuestion,
                                 MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) != IDYES)
        return S_FALSE;
    // Asked again at the write: while the question was up a later start may have opened a show from the file.
    if (refused())
        return S_FALSE;
    // Has to be read before the write, which may change the flag; an export puts this value back
    // below.
    SHORT modified = 0;
    document->IsModified(&modified);
    const HRESULT hr = file->SaveAs(path, 1,
                                    ZAFFileStorageDocument::kSaveAsTakePath |
                                        (replacing ? 0 : ZAFFileStorageDocument::kSaveAsNewFile),
                                    format);
    if (FAILED(hr))
    {
        showMessage(ApplicationUIText::WriteError, MB_ICONSTOP);
        return hr;
    }
    // A type the document cannot be opened from is an export: the document itself was not saved, so its
    // undo history stays and it is as unsaved as it was.
    if (!(typeFlags & FileTypeFlag::Open))
    {
        document->SetModified(modified);
        return S_OK;
    }
    clearUndoHistory(file.get());
    return S_OK;
}

void ApplicationUI::newDocumentOfClass(IDocumentClass *documentClass)
{
    // The manager makes documents by class GUID, which comes from this interface. A class without
    // it, or a missing manager, ends the call with no document and no message.
    COMPtr<ICustomDocClass2> custom = QueryAs<ICustomDocClass2>(documentClass);
    const GUID *guid = nullptr;
    if (!custom || FAILED(custom->GetClassGuid(&guid)) || !mDocManager)
        return;
    COMPtr<IDocument> made;
    const HRESULT hr = mDocManager->NewDocument(guid, made.put());
    if (FAILED(hr))
    {
        reportDocumentError(hr, false);
        return;
    }
    // Success is no promise of a document, so the pointer is tested before its view is made.
    if (made)
        made->CreateDefaultView();
}

void ApplicationUI::OnCustomCommand()
{
    if (COMPtr<ICustomApplication> custom = QueryAs<ICustomApplication>(mApplication))
        custom->OnCustomCommand();
}

void ApplicationUI::OnConfiguration()
{
    HWND main = nullptr;
    if (mApplication)
        mApplication->GetMainWindow(&main);
    ShowConfigDlg dialog(mApplication, GetWindowPtr(main));
    // The application adds its entries before Execute, because the dialog runs to its end inside
    // that call.
    if (mApplication)
        mApplication->CollectConfigInfo(&dialog);
    dialog.Execute();
}

void ApplicationUI::OnCascade()
{
    // Only sends the message of the same name; DoCascade, bound to it in the event table, arranges
    // the windows. Tile, Arrange Icons and Close All are split in the same way.
    SendId(Target(), ApplicationUIMessageId(ApplicationUIMessage::Cascade), 0);
}

void ApplicationUI::OnTile()
{
    SendId(Target(), ApplicationUIMessageId(ApplicationUIMessage::Tile), 0);
}

void ApplicationUI::OnArrangeIcons()
{
    SendId(Target(), ApplicationUIMessageId(ApplicationUIMessage::ArrangeIcons), 0);
}

void ApplicationUI::OnCloseAll()
{
    SendId(Target(), ApplicationUIMessageId(ApplicationUIMessage::CloseAll), 0);
}

// File|New goes out as a message, as the window commands do, so that a macro recording keeps it and a
// replay makes a show again.
void ApplicationUI::OnNew()
{
    SendId(Target(), ApplicationUIMessageId(ApplicationUIMessage::New), 0);
}

LONG ApplicationUI::DoNew()
{
    for (const COMPtr<IDocumentClass> &documentClass : documentClasses(mDocManager.get()))
    {
        // The first class in registration order that carries the default flag is used and the
        // search ends there. The answer is 1 even if no class has the flag.
        if (classFlags(documentClass.get()) & DocClassFlag::DefaultClass)
        {
            newDocumentOfClass(documentClass.get());
            return 1;
        }
    }
    return 1;
}

void ApplicationUI::OnNewOfType(DWORD messageId)
{
    // Undoes the numbering of OnPostRegistration: in category 5 the first type has id 0x5000F, so
    // 0x50011 gives index 2, the third class added. The event range runs to the end of the
    // category, far past the classes there are, so the bound check below is what keeps an id
    // without a class from reading beyond the list.
    const DWORD index = messageId - ApplicationUIMessageId(ApplicationUICommand::FirstNewOfType);
    if (index < mTypeClasses.GetSize())
        newDocumentOfClass(mTypeClasses.At(index));
}

void ApplicationUI::OnOpen()
{
    if (!mDocManager)
        return;
    COMPtr<IEnumDocFileDescr> types;
    mDocManager->EnumFileTypes(FileTypeFlag::Open, types.put());
    ORX::String path;
    COMPtr<IDocFileDescr> fileType;
    // The dialog routine also reports a type, but opening does not use it: the manager is handed
    // the path alone and no type.
    if (!runFileDialog(FileDialogFlag::Explorer | FileDialogFlag::FileMustExist, false, types.get(), path,
                       fileType))
        return;
    COMPtr<IDocument> opened;
    // RestoreViews leaves the views to the manager, so no default view is made here as it is for a
    // new document.
    const HRESULT hr = mDocManager->OpenDocument(path, 0, OpenFlag::RestoreViews, opened.put());
    if (FAILED(hr))
        reportDocumentError(hr, true);
}

void ApplicationUI::OnClose()
{
    if (mDocManager)
        mDocManager->CloseActiveDocument();
}

void ApplicationUI::OnSave()
{
    // The result can be dropped because SaveDocument has already told the user about a failed
    // write.
    if (COMPtr<IDocument> active = activeRootDocument())
        SaveDocument(active.get());
}

void ApplicationUI::OnSaveAs()
{
    if (COMPtr<IDocument> active = activeRootDocument())
        SaveDocumentAs(active.get());
}

void ApplicationUI::OnPrintSetup()
{
    COMPtr<IZAFPrinter> printer;
    // The pointer is tested besides the result, as a successful call may still hand over no
    // printer. The service shows the dialog and keeps the chosen settings, so nothing is read
    // back.
    if (mApplication && SUCCEEDED(mApplication->GetPrinter(printer.put())) && printer)
        printer->PrinterSetup();
}

void ApplicationUI::OnPageSetup()
{
    COMPtr<IZAFPrinter> printer;
    if (mApplication && SUCCEEDED(mApplication->GetPrinter(printer.put())) && printer)
        printer->PageSetup();
}

void ApplicationUI::OnExit()
{
    HWND main = nullptr;
    // Posted and not sent, so this handler has returned before the main window starts to close.
    // The message is the one Windows sends when the user closes the window by its frame.
    if (mApplication && SUCCEEDED(mApplication->GetMainWindow(&main)) && main)
        ::PostMessage(main, WM_CLOSE, 0, 0);
}

// The command has its entries in the event table but no line in kCommands, so declareCommands puts
// it on no menu.
void ApplicationUI::OnTouchAllObjects()
{
    if (IObjectServices *services = GetObjectServices())
        services->TouchAll();
}

void ApplicationUI::EnableAlways(IZAFCommandEnabler *enabler)
{
    enabler->Enable(1);
}

void ApplicationUI::OnUpdateWindowCommand(IZAFCommandEnabler *enabler)
{
    // With no view open there is nothing to arrange or close, so all four window commands are
    // greyed together.
    enabler->Enable(ViewSiteCount() != 0 ? 1 : 0);
}

void ApplicationUI::OnUpdateNew(IZAFCommandEnabler *enabler)
{
    DWORD count = 0;
    if (mDocManager)
        mDocManager->GetDocumentClassCount(&count);
    // Without a manager the count keeps its starting 0 and the command is greyed.
    enabler->Enable(count != 0 ? 1 : 0);
}

void ApplicationUI::OnUpdateRootDocumentCommand(IZAFCommandEnabler *enabler)
{
    // Close and Save As need only an active document, whether or not it has changed.
    enabler->Enable(activeRootDocument() ? 1 : 0);
}

void ApplicationUI::OnUpdateSave(IZAFCommandEnabler *enabler)
{
    COMPtr<IDocument> active = activeRootDocument();
    if (!active)
    {
        enabler->Enable(0);
        return;
    }
    if (COMPtr<IFileDocument> file = QueryAs<IFileDocument>(active.get()))
    {
        ORX::String name;
        file->GetFileName(&name);
        // A document that was never given a file can be saved even when unchanged, because Save
        // then leads to the name dialog. One that has a name goes on to the test below: freshly
        // opened and untouched, it has Save greyed.
        if (name.empty())
        {
            enabler->Enable(1);
            return;
        }
    }
    // Also reached by a document that is not a file document, for which the modified flag alone
    // decides.
    SHORT modified = 0;
    active->IsModified(&modified);
    enabler->Enable(modified != 0 ? 1 : 0);
}

LONG ApplicationUI::DoCascade()
{
    HWND client = nullptr;
    // Without an application or a client window nothing is arranged. The message is answered with
    // 1 all the same, as in the other Do methods.
    if (mApplication && SUCCEEDED(mApplication->GetMDIClient(&client)))
        CascadeChildren(client);
    return 1;
}

LONG ApplicationUI::DoTile()
{
    HWND client = nullptr;
    if (mApplication && SUCCEEDED(mApplication->GetMDIClient(&client)))
        TileChildren(client);
    return 1;
}

LONG ApplicationUI::DoArrangeIcons()
{
    HWND client = nullptr;
    if (mApplication && SUCCEEDED(mApplication->GetMDIClient(&client)))
        ArrangeIconicChildren(client);
    return 1;
}

LONG ApplicationUI::DoCloseAll()
{
    // Works on documents through the manager and not on windows, so it needs no MDI client as the
    // three methods above do.
    CloseAllShownDocuments(mDocManager.get());
    return 1;
}
