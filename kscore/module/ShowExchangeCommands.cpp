#include "kscore/module/ShowExchangeCommands.h"

#include "kscore/dialogs/PasswordDialog.h"
#include "kscore/document/FixtureLibrary.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/KeepFixtureLibrary.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/lib/util/ProductFolders.h"
#include "kscore/lib/windows/DialogProgress.h"
#include "kscore/reports/exchange/FixtureDatabaseUploader.h"
#include "kscore/reports/exchange/FixtureLibraryText.h"
#include "kscore/reports/exchange/RadarAvivezLibrary.h"
#include "kscore/reports/exchange/StrandLibrary.h"
#include "kscore/reports/exchange/SymbolFile.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/OpenDocumentFileRefusal.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/Diagnostics.h"

#include <functional>

namespace {

// The path the user chose, empty after Cancel. A file chosen to be written that an open document keeps (the
// show's own, another show's, the fixture library's, under any name) is refused and told, and answers empty.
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
    if (answer != IDOK || (save && RefuseOpenDocumentFile(parent, data.FileName, ORX::String("Kestrane"))))
        return {};
    return data.FileName.narrow();
}

void Tell(HWND parent, const std::string &text)
{
    MessageBox(parent, ORX::String(text), ORX::String("Kestrane"), MB_OK | MB_ICONEXCLAMATION);
}

// The library is taken (and asked whether it is available) once the password is given: taking a large one
// is long work of its own, which must not stand between the menu and the question.
void UploadLibrary(HWND parent, const std::function<IContainer *()> &library,
                   const std::function<bool()> &available)
{
    std::string password;
    if (AskFixtureDatabasePassword(parent ? GetWindowPtr(parent) : nullptr, password) != IDOK)
        return;
    if (!available())
    {
        password.assign(password.size(), '\0');
        return;
    }
    FixtureDatabaseUploader uploader(FixtureDatabaseSettings::Load());
    const FixtureDatabaseUploader::Result result = uploader.ConnectAndUpload(password, library());
    password.assign(password.size(), '\0');
    Tell(parent, uploader.Summary(result));
}

} // namespace

void ImportSymbolFiles(HWND parent)
{
    TOpenSaveDialog::TData data(OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                                ORX::String("Autocad DXF file (*.dxf)|*.dxf|"));
    data.DefExt = ORX::String("dxf");
    if (TFileOpenDialog(parent ? GetWindowPtr(parent) : nullptr, data).Execute() != IDOK)
        return;
    std::vector<std::string> paths;
    for (const ORX::String &path : data.FileNames)
        paths.push_back(path.narrow());
    std::vector<std::string> refused;
    std::vector<std::string> reasons;
    {
        DialogProgress progress(parent ? GetWindowPtr(parent) : nullptr, ORX::String("Import Symbols"));
        ImportDxfSymbols(paths, GetSymbolsFolder().narrow(), &refused, &reasons, &progress);
    }
    if (refused.empty())
        return;
    std::string text = "These drawings did not become symbols:";
    for (std::size_t i = 0; i < refused.size(); ++i)
    {
        const std::string reason = i < reasons.size() ? reasons[i] : std::string();
        text += "\n\n" + refused[i] + (reason.empty() ? "" : "\n" + reason);
        WriteDiagnosticLine("Import Symbols: ", refused[i], " did not become a symbol. ", reason);
    }
    Tell(parent, text);
}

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
    // The library's types are taken once a file is chosen: on the library's first use taking them is long
    // work of its own, with its own progress box, which must not stand between the menu and the file dialog.
    const auto library = [show] { return show->GetFixtureLibraryTypes(); };
    // A library whose file could not be read takes no type (it would be lost, its file never written) and
    // gives none to a file (an empty one would replace the file chosen): the user is told why instead.
    IKestraneDocumentClass *const libraryOwner = show->GetDocumentClass();
    const auto available = [&] { return !libraryOwner || libraryOwner->FixtureLibraryAvailable(parent); };
    TWindow *const owner = parent ? GetWindowPtr(parent) : nullptr;
    std::string message;
    switch (command)
    {
    case ShowCommand::ImportVardelle: {
        const std::string path = ChooseFile(parent, false, "Vardelle Text File (*.txt)|*.txt|", "txt");
        if (!path.empty())
        {
            DialogProgress progress(owner, ORX::String("Import Vardelle"));
            kestrane.ImportFromVardelle(ORX::String(path), &progress);
        }
        return S_OK;
    }
    case ShowCommand::TransferToVardelle:
        kestrane.TransferToVardelle();
        return S_OK;
    case ShowCommand::ImportFixtures: {
        const std::string path =
            ChooseFile(parent, false, "Kestrane Text Fixture Library (*.txt)|*.txt|", "txt");
        if (path.empty() || !available())
            return S_OK;
        IContainer *types = library();
        HRESULT hr = S_OK;
        {
            DialogProgress progress(owner, ORX::String("Import Fixtures"), kLibraryProgressDelay);
            hr = ImportFixtureLibraryText(path, types, nullptr, &message, &progress);
        }
        // The imported types are the user's from now on, there at the next start too.
        KeepFixtureLibrary(show);
        if (hr != S_OK && hr != E_ABORT)
            Tell(parent, message);
        return S_OK;
    }
    case ShowCommand::ImportStrandFixtures: {
        const std::string path = ChooseFile(parent, false, "Strand Fixture Library (*.lib)|*.lib|", "lib");
        if (path.empty() || !available())
            return S_OK;
        IContainer *types = library();
        HRESULT hr = S_OK;
        {
            DialogProgress progress(owner, ORX::String("Import Strand Fixtures"), kLibraryProgressDelay);
            // A type of the library's changed in place under the open shows' lights.
            kestrane.ChangeFixtureTypesInPlace(
                [&] { hr = ImportStrandLibrary(path, types, &message, &progress); });
        }
        KeepFixtureLibrary(show);
        if (FAILED(hr) && hr != E_ABORT)
            Tell(parent, message);
        return S_OK;
    }
    case ShowCommand::ExportFixtureLibrary: {
        const std::string path = ChooseFile(parent, true, "Text file (*.txt)|*.txt|", "txt");
        if (!path.empty() && available() && !WriteFixtureLibraryText(path, library(), &message))
            Tell(parent, message);
        return S_OK;
    }
    case ShowCommand::ExportRadarAvivezFixtureLibrary: {
        const std::string path =
            ChooseFile(parent, true, "RadarAvivez library file (*.rafixlib)|*.rafixlib|", "rafixlib");
        if (!path.empty() && available() && FAILED(WriteRadarAvivezLibrary(path, library(), &message)))
            Tell(parent, message);
        return S_OK;
    }
    case ShowCommand::ExportFixtureLibraryToCloud:
        UploadLibrary(parent, library, available);
        return S_OK;
    default:
        return E_NOTIMPL;
    }
}
