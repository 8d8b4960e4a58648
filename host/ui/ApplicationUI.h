#pragma once
// The host's handler of the application-wide commands: File (New, Open, Close, Save, Save As, Print
// Setup, Page Setup, Exit), Window (Cascade, Tile, Arrange Icons, Close All) and Help (Configuration).
// It declares them in its own command group with the application as context, so they stand in every
// menu bar; it builds the file dialogs' filters from the document classes' file types and tells the
// user about documents that could not be made, read or written.

#include "host/macros/MacroSystemUI.h"
#include "host/ui/FileDialogRequest.h"
#include "platform/OpenDocumentFiles.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/InterfaceArray.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IApplicationUI.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IZAFApplication.h"

// The message set of the application UI; its dynamic id is the category of the commands' and the
// window operations' message ids.
inline constexpr GUID kApplicationUIMessages = MakeGuid("{A35F8340-E961-11D1-B369-008048E6CE18}");

// Local numbers of the application UI's commands and messages.
namespace ApplicationUICommand {
inline constexpr WORD Custom = 0;
inline constexpr WORD Configuration = 1;
inline constexpr WORD Cascade = 2;
inline constexpr WORD Tile = 3;
inline constexpr WORD ArrangeIcons = 4;
inline constexpr WORD CloseAll = 5;
inline constexpr WORD New = 6;
inline constexpr WORD Open = 7;
inline constexpr WORD Close = 8;
inline constexpr WORD Save = 9;
inline constexpr WORD SaveAs = 10;
inline constexpr WORD PrintSetup = 11;
inline constexpr WORD PageSetup = 12;
inline constexpr WORD Exit = 13;
inline constexpr WORD TouchAllObjects = 14;
inline constexpr WORD FirstNewOfType = 15;
} // namespace ApplicationUICommand

namespace ApplicationUIMessage {
inline constexpr WORD Cascade = 0;
inline constexpr WORD Tile = 1;
inline constexpr WORD ArrangeIcons = 2;
inline constexpr WORD CloseAll = 3;
inline constexpr WORD New = 4;
} // namespace ApplicationUIMessage

// Resource ids of the host's module that the commands use.
namespace ApplicationUIResource {
inline constexpr WORD NewBitmap = 24331;
inline constexpr WORD OpenBitmap = 24332;
inline constexpr WORD SaveBitmap = 24333;
inline constexpr char16_t FileOpenCommand[] = u"FileOpenCmd";
} // namespace ApplicationUIResource

// The texts of the message boxes about documents.
namespace ApplicationUIText {
inline constexpr char TooManyDocuments[] =
    "Unable to create document because there are too many documents of this type open.";
inline constexpr char AlreadyOpen[] = "Error, unable to open document, this document is already open";
// After the path of a Save As whose file an open document keeps: the words of every write refused so.
inline constexpr const char *AlreadyOpenSaveAs = kOpenDocumentFileRefusal;
inline constexpr char ReadError[] = "An Error was encountered while reading the file";
inline constexpr char WriteError[] = "An Error was encountered while writing the file";
inline constexpr char ReplaceQuestion[] = " already exists.\nDo you want to replace it?";
// The causes that follow the reading error when the file could not be read as a compound file at all.
inline constexpr char Missing[] = "The file does not exist.";
inline constexpr char Unreadable[] = "The file cannot be read: access to it is denied.";
inline constexpr char NotADocument[] = "The file is damaged, or it is not a file of this type.";
} // namespace ApplicationUIText

// What the user is told of a file that could not be opened as a document, for the document manager's
// answer: too many documents, the file already open, or the reading error with its cause where the file
// itself tells it (a document that read a damaged file told its own cause as it read). Every way a file is
// opened tells the same: File, Open, the command line, a later start's hand-off, a drop on the frame.
ORX::String OpenFailureText(HRESULT hr);

// The category of kApplicationUIMessages, asked for once (0 while the framework cannot be reached).
WORD GetApplicationUICategory();
// (category << 16) | local number.
DWORD ApplicationUIMessageId(WORD localNumber);

// What the application UI stands on besides the framework and the application.
struct ApplicationUIServices
{
    // None: the window layer's own dialogs.
    FileDialogRunner fileDialog;
    // Handed to the macro menu object that the application UI makes.
    MacroSystemServices macros;
};

// The filter of the file types, in the window layer's form: for each type its description,
// " (*.", its extension, ")|*.", the extension and "|"; then one more "|".
ORX::String BuildFileFilter(IEnumDocFileDescr *fileTypes);

// IZAFCommandHandler (IUnknown), IMessageHandler, IApplicationUI, IObserver, IPostRegNotify.
class ApplicationUI final
    : public ComObject<Also<IZAFCommandHandler, ZAFEventHandler>, IApplicationUI, IPostRegNotify,
                       Mixin<ZAFEventHandler>, Mixin<ZAFObjectDiags>,
                       Also<IMessageHandler, ZAFMessageHandler>, Also<IObserver, ZAFEventHandler>>
{
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandler)

public:
    // A new object with no reference yet: it declares its commands, makes the macro menu object for
    // the application and takes the application's document manager. The application is kept without
    // a reference. The macro menu goes with this object.
    static ApplicationUI *Create(IZAFApplication *application, ApplicationUIServices services = {});

    HRESULT Reserved3() override { return S_OK; }
    HRESULT SaveDocument(IDocument *document) override;
    // Adds a File|New entry for each document class that offers file types.
    HRESULT OnPostRegistration() override;

    // Asks for a name and saves the document under it. S_OK when saved, S_FALSE when the user cancelled
    // or the name was refused (the file of an open document, told to the user), the save's failure
    // otherwise.
    HRESULT SaveDocumentAs(IDocument *document);

private:
    ApplicationUI(IZAFApplication *application, ApplicationUIServices services);
    ~ApplicationUI() override;

    void declareCommands();
    // For a save, the type of the filter chosen in the dialog, whose extension a name receives when it
    // has none or ends in another listed type's; otherwise (an open, or no filter chosen) the type of the
    // name's extension, the last that matches, ignoring case.
    bool runFileDialog(DWORD flags, bool save, IEnumDocFileDescr *fileTypes, ORX::String &path,
                       COMPtr<IDocFileDescr> &fileType);
    void newDocumentOfClass(IDocumentClass *documentClass);
    void reportDocumentError(HRESULT hr, bool opening);
    int showMessage(const ORX::String &text, UINT flags);
    COMPtr<IDocument> activeRootDocument() const;
    void clearUndoHistory(IUnknown *document);

    void OnCustomCommand();
    void OnConfiguration();
    void OnCascade();
    void OnTile();
    void OnArrangeIcons();
    void OnCloseAll();
    void OnNew();
    void OnOpen();
    void OnClose();
    void OnSave();
    void OnSaveAs();
    void OnPrintSetup();
    void OnPageSetup();
    void OnExit();
    void OnTouchAllObjects();
    void OnNewOfType(DWORD messageId);

    void EnableAlways(IZAFCommandEnabler *enabler);
    void OnUpdateWindowCommand(IZAFCommandEnabler *enabler);
    void OnUpdateNew(IZAFCommandEnabler *enabler);
    void OnUpdateRootDocumentCommand(IZAFCommandEnabler *enabler);
    void OnUpdateSave(IZAFCommandEnabler *enabler);

    LONG DoCascade();
    LONG DoTile();
    LONG DoArrangeIcons();
    LONG DoCloseAll();
    LONG DoNew();

    IZAFApplication *mApplication;
    ApplicationUIServices mServices;
    COMPtr<IDocManager> mDocManager;
    InterfaceArray<IDocumentClass> mTypeClasses{32};
    // The macro menu this object made; it leaves the application's chain when this object goes.
    COMPtr<MacroSystemUI> mMacroUI;
    // Destroyed first: the commands leave the command table before anything else goes.
    ZAFCommandGroup mCommands;
};
