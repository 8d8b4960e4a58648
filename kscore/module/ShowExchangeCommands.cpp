#include "kscore/module/ShowExchangeCommands.h"

#include "kscore/document/KestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/reports/exchange/FixtureDatabaseUploader.h"
#include "kscore/reports/exchange/FixtureLibraryText.h"
#include "kscore/reports/exchange/RadarAvivezLibrary.h"
#include "kscore/reports/exchange/StrandLibrary.h"
#include "kscore/reports/exchange/SymbolFile.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/WindowHandles.h"

namespace {

// The path the user chose, empty after Cancel.
std::string ChooseFile(HWND parent, bool save, const char *filter, const char *extension)
{
    TOpenSaveDialog::TData data(save ? OFN_EXPLORER | OFN_PATHMUSTEXIST
                                     : OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                                ORX::String(filter));
    data.DefExt = ORX::String(extension);
    TWindow *owner = parent ? GetWindowPtr(parent) : nullptr;
    int answer = IDCANCEL;
    if (save)
        answer = TFileSaveDialog(owner, data).Execute();
    else
        answer = TFileOpenDialog(owner, data).Execute();
    return answer == IDOK ? data.FileName.narrow() : std::string();
}

void Tell(HWND parent, const std::string &text)
{
    MessageBox(parent, ORX::String(text), ORX::String("Kestrane"), MB_OK | MB_ICONEXCLAMATION);
}

// The fixture database's password, typed into a field that shows no characters; it lives only as long
// as the upload it is asked for.
constexpr int kPasswordField = 100;
const DialogItem kPasswordItems[] = {
    {"static", -1, "Password for the fixture database:", 7, 7, 170, 8, SS_LEFT},
    {"edit", kPasswordField, "", 7, 19, 170, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
    {"button", IDOK, "OK", 73, 40, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 128, 40, 50, 14, WS_TABSTOP},
};
const DialogResource kPasswordDialog{"Fixture Library To Cloud",
                                     0,
                                     0,
                                     185,
                                     60,
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                     8,
                                     kPasswordItems};

class PasswordDialog final : public TDialog
{
public:
    PasswordDialog(TWindow *parent, std::string &password)
        : TDialog(parent, kPasswordDialog), mPassword(password)
    {
    }

protected:
    void CmOk() override
    {
        mPassword = GetDlgItemText(kPasswordField).narrow();
        TDialog::CmOk();
    }

private:
    std::string &mPassword;
};

void UploadLibrary(HWND parent, IContainer *library)
{
    std::string password;
    PasswordDialog dialog(parent ? GetWindowPtr(parent) : nullptr, password);
    if (dialog.Execute() != IDOK)
        return;
    FixtureDatabaseUploader uploader(FixtureDatabaseSettings::Load());
    FixtureDatabaseUploader::Result result;
    if (uploader.Connect(password))
        result = uploader.Upload(library);
    password.assign(password.size(), '\0');
    std::string text = "Fixture types uploaded: " + std::to_string(result.inserted) +
                       "; already in the database: " + std::to_string(result.present) +
                       "; failed: " + std::to_string(result.failed) + ".";
    for (const std::string &error : uploader.Errors())
        text += "\n" + error;
    Tell(parent, text);
}

} // namespace

void InstallShowExchanges()
{
    InstallSymbolFiles();
}

bool IsShowExchangeCommand(WORD command)
{
    switch (command)
    {
    case ShowCommand::ImportVardelle:
    case ShowCommand::ImportFixtures:
    case ShowCommand::ImportStrandFixtures:
    case ShowCommand::TransferToVardelle:
    case ShowCommand::ExportFixtureLibrary:
    case ShowCommand::ExportRadarAvivezFixtureLibrary:
    case ShowCommand::ExportFixtureLibraryToCloud:
        return true;
    default:
        return false;
    }
}

HRESULT RunShowExchangeCommand(HWND parent, IKestraneDocument *show, WORD command)
{
    if (!show || !IsShowExchangeCommand(command))
        return E_NOTIMPL;
    // The show document is the one class that answers its main face.
    KestraneDocument &kestrane = static_cast<KestraneDocument &>(*show);
    IContainer *library = show->GetFixtureLibraryTypes();
    std::string message;
    switch (command)
    {
    case ShowCommand::ImportVardelle: {
        const std::string path = ChooseFile(parent, false, "Vardelle Text File (*.txt)|*.txt|", "txt");
        if (!path.empty())
            kestrane.ImportFromVardelle(ORX::String(path));
        return S_OK;
    }
    case ShowCommand::TransferToVardelle:
        kestrane.TransferToVardelle();
        return S_OK;
    case ShowCommand::ImportFixtures: {
        const std::string path =
            ChooseFile(parent, false, "Kestrane Text Fixture Library (*.txt)|*.txt|", "txt");
        if (!path.empty() && FAILED(ImportFixtureLibraryText(path, library, nullptr, &message)))
            Tell(parent, message);
        return S_OK;
    }
    case ShowCommand::ImportStrandFixtures: {
        const std::string path = ChooseFile(parent, false, "Strand Fixture Library (*.lib)|*.lib|", "lib");
        if (!path.empty() && FAILED(ImportStrandLibrary(path, library, &message)))
            Tell(parent, message);
        return S_OK;
    }
    case ShowCommand::ExportFixtureLibrary: {
        const std::string path = ChooseFile(parent, true, "Text file (*.txt)|*.txt|", "txt");
        if (!path.empty() && !WriteFixtureLibraryText(path, library, &message))
            Tell(parent, message);
        return S_OK;
    }
    case ShowCommand::ExportRadarAvivezFixtureLibrary: {
        const std::string path =
            ChooseFile(parent, true, "RadarAvivez library file (*.rafixlib)|*.rafixlib|", "rafixlib");
        if (!path.empty() && FAILED(WriteRadarAvivezLibrary(path, library, &message)))
            Tell(parent, message);
        return S_OK;
    }
    case ShowCommand::ExportFixtureLibraryToCloud:
        UploadLibrary(parent, library);
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}
