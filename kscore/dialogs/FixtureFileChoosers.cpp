#include "kscore/dialogs/FixtureFileChoosers.h"

#include "platform/owl/TOpenSaveDialog.h"

#include <string>

namespace {

// Paths up to this length, as the program has always asked for.
constexpr int kChooserMaxPath = 260;

bool RunChooser(TOpenSaveDialog &dialog, TOpenSaveDialog::TData &data, ORX::String &path)
{
    if (dialog.Execute() != IDOK)
        return false;
    path = data.FileName;
    return true;
}

std::size_t LastPathSeparator(const std::u16string &text)
{
    return text.find_last_of(u"/\\");
}

} // namespace

bool ChooseImageFile(TWindow *parent, const ORX::String &startFolder, ORX::String &path)
{
    TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                                ORX::String("JPEG Image (*.jpg)|*.jpg|PNG Image (*.png)|*.png|"), {},
                                startFolder, ORX::String("jpg"), kChooserMaxPath);
    data.FileName = ORX::String("*.jpg");
    TFileOpenDialog dialog(parent, data);
    return RunChooser(dialog, data, path);
}

bool ChooseSymbolFile(TWindow *parent, const ORX::String &startFolder, ORX::String &path)
{
    // Every file is listed: symbol files come from other machines and programs under other names. A name
    // typed without an extension is still looked for as a symbol file.
    TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, ORX::String(), {}, startFolder,
                                ORX::String("kssym"), kChooserMaxPath);
    TFileOpenDialog dialog(parent, data);
    return RunChooser(dialog, data, path);
}

bool ChooseNewSymbolFile(TWindow *parent, const ORX::String &startFolder, ORX::String &path)
{
    TOpenSaveDialog::TData data(OFN_EXPLORER, ORX::String("Kestrane Symbol file (*.kssym)|*.kssym|"), {},
                                startFolder, ORX::String("kssym"), kChooserMaxPath);
    data.FileName = ORX::String("*.kssym");
    TFileSaveDialog dialog(parent, data);
    return RunChooser(dialog, data, path);
}

ORX::String FileNameOf(const ORX::String &path)
{
    const std::u16string text(path.utf16());
    const std::size_t separator = LastPathSeparator(text);
    return separator == std::u16string::npos ? path : ORX::String(text.substr(separator + 1));
}

ORX::String FolderOf(const ORX::String &path)
{
    const std::u16string text(path.utf16());
    const std::size_t separator = LastPathSeparator(text);
    return separator == std::u16string::npos ? ORX::String() : ORX::String(text.substr(0, separator + 1));
}
