#include "platform/owl/TOpenSaveDialog.h"

#include "platform/owl/ModalService.h"
#include "platform/owl/QtText.h"
#include "platform/owl/TWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

using owl_detail::fromQString;
using owl_detail::toQString;

namespace {
// The name shown in the Qt dialog's filter list. Qt reads the patterns from its last parentheses, so
// they hold the filter's own patterns, in place of any that the description ends with.
QString qtNameFilter(const ORX::String &description, const ORX::String &patterns)
{
    QString text = toQString(description).trimmed();
    qsizetype open = text.lastIndexOf('(');
    if (text.endsWith(')') && open > 0)
        text = text.left(open).trimmed();
    return text + " (" + toQString(patterns).replace(';', ' ') + ")";
}

// The extension of the first pattern when it names exactly one ("*.kss"), else empty.
QString patternExtension(const ORX::String &patterns)
{
    QString first = toQString(patterns).section(';', 0, 0).trimmed();
    if (!first.startsWith("*."))
        return {};
    QString extension = first.mid(2);
    if (extension.isEmpty() || extension.contains('*') || extension.contains('?') || extension.contains('.'))
        return {};
    return extension;
}
// The names of the file-name field: where several may be chosen, each name between double quotes (a name
// whose closing quote is missing runs to the end); else, or without quotes, the whole text.
QStringList typedNames(const QString &text, bool several)
{
    if (!several || !text.contains('"'))
        return {text};
    QStringList names;
    for (qsizetype at = text.indexOf('"'); at >= 0; at = text.indexOf('"', at))
    {
        const qsizetype end = text.indexOf('"', at + 1);
        const QString name = end < 0 ? text.mid(at + 1) : text.mid(at + 1, end - at - 1);
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
        if (end < 0)
            break;
        at = end + 1;
    }
    return names;
}

// The folder the last dialog's OK took its file from, for the next dialog that is given none.
ORX::String &lastFolder()
{
    static ORX::String folder;
    return folder;
}

// Qt's dialog, except that OK takes the text of the name field as the user typed it. Qt's own OK reads the
// name through the selection its list makes while the name is typed (each typed prefix that names a file or
// folder is selected), which depends on how far the list has loaded: a right path could be taken for a folder
// that a prefix named and be refused. What was typed is checked by TOpenSaveDialog::Accept instead, the same
// for every responder. With nothing typed, Qt's OK goes on as it would (a folder chosen in the list opens).
class TypedNameFileDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // The name field's text when OK closed the dialog with one; empty otherwise.
    const QString &Typed() const { return mTyped; }

    void accept() override
    {
        const auto *field = findChild<QLineEdit *>("fileNameEdit");
        const QString text = field ? field->text().trimmed() : QString();
        if (text.isEmpty())
        {
            QFileDialog::accept();
            return;
        }
        mTyped = text;
        QDialog::accept();
    }

private:
    QString mTyped;
};

// A default extension given as "ext", ".ext" or "*.ext", without its leading "*" and ".".
QString bareExtension(const ORX::String &extension)
{
    QString bare = toQString(extension).trimmed();
    while (bare.startsWith('*') || bare.startsWith('.'))
        bare.remove(0, 1);
    return bare;
}
} // namespace

TOpenSaveDialog::TData::TData(DWORD flags, const ORX::String &filter, const ORX::String &customFilter,
                              const ORX::String &initialDir, const ORX::String &defExt, int maxPath,
                              int filterIndex, DWORD flagsEx)
    : Flags(flags), Filter(filter), CustomFilter(customFilter), FilterIndex(filterIndex),
      InitialDir(initialDir), DefExt(defExt), MaxPath(maxPath), FlagsEx(flagsEx)
{
}

std::vector<std::pair<ORX::String, ORX::String>> TOpenSaveDialog::TData::GetFilterPairs() const
{
    std::vector<std::pair<ORX::String, ORX::String>> pairs;
    QStringList fields = toQString(Filter).split('|');
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
    {
        // An empty field ends the list; a description without patterns is not a filter.
        if (fields[i].isEmpty() || fields[i + 1].isEmpty())
            break;
        pairs.emplace_back(fromQString(fields[i]), fromQString(fields[i + 1]));
    }
    return pairs;
}

TOpenSaveDialog::TOpenSaveDialog(TWindow *parent, TData &data, bool save, const ORX::String &title,
                                 TModule *module)
    : TCommonDialog(parent, title, module), mData(data), mSave(save), mFileNameText(data.FileName)
{
    SetFilterIndex(data.FilterIndex);
    mFolder = data.InitialDir.empty() ? StartingFolder() : data.InitialDir;
}

ORX::String TOpenSaveDialog::StartingFolder()
{
    if (!lastFolder().empty() && QFileInfo(toQString(lastFolder())).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return fromQString(documents);
    return fromQString(QDir::homePath());
}

void TOpenSaveDialog::ForgetLastFolder()
{
    lastFolder() = {};
}

void TOpenSaveDialog::SetFilterIndex(int index)
{
    int count = static_cast<int>(mData.GetFilterPairs().size());
    mFilterIndex = index >= 1 && index <= count ? index : 1;
}

int TOpenSaveDialog::RunQtDialog(QWidget *parent)
{
    TypedNameFileDialog dialog(parent, toQString(GetTitle()), toQString(mFolder));
    // Overwriting and extensions are decided in Accept, the same way for every responder.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (TakesSeveral())
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode((mData.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                             : QFileDialog::AnyFile);
    QStringList filters;
    for (const auto &[description, patterns] : mData.GetFilterPairs())
        filters << qtNameFilter(description, patterns);
    if (!filters.isEmpty())
    {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(mFilterIndex - 1));
    }
    if (!mFileNameText.empty())
        dialog.selectFile(toQString(mFileNameText));
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    const QStringList selected = dialog.selectedFiles();
    if (!dialog.Typed().isEmpty())
        mFileNameText = fromQString(dialog.Typed());
    else if (selected.size() > 1)
        mFileNameText = fromQString('"' + selected.join("\" \"") + '"');
    else
        mFileNameText = fromQString(selected.value(0));
    mFolder = fromQString(dialog.directory().absolutePath());
    SetFilterIndex(static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return IDOK;
}

ORX::String TOpenSaveDialog::ExtensionToAdd() const
{
    QString defaultExtension = bareExtension(mData.DefExt);
    if (defaultExtension.isEmpty())
        return {};
    std::vector<std::pair<ORX::String, ORX::String>> pairs = mData.GetFilterPairs();
    if (mFilterIndex >= 1 && mFilterIndex <= static_cast<int>(pairs.size()))
    {
        QString fromFilter = patternExtension(pairs[static_cast<std::size_t>(mFilterIndex - 1)].second);
        if (!fromFilter.isEmpty())
            return fromQString(fromFilter);
    }
    if (defaultExtension.contains('*') || defaultExtension.contains('?'))
        return {};
    return fromQString(defaultExtension);
}

int TOpenSaveDialog::Ask(const ORX::String &text, UINT flags) const
{
    HWND owner = GetParent() ? GetParent()->GetHandle() : nullptr;
    return MessageBox(owner, text, GetTitle(), flags);
}

bool TOpenSaveDialog::TakesSeveral() const
{
    return !mSave && (mData.Flags & OFN_ALLOWMULTISELECT);
}

bool TOpenSaveDialog::Resolve(const QString &typed, bool alone, QString &path)
{
    QFileInfo info(QDir(toQString(mFolder)), typed);
    path = QDir::cleanPath(info.absoluteFilePath());
    if (alone && QFileInfo(path).isDir())
    {
        mFolder = fromQString(path);
        mFileNameText = {};
        return false;
    }
    if (QFileInfo(path).suffix().isEmpty())
    {
        ORX::String extension = ExtensionToAdd();
        if (!extension.empty())
            path += "." + toQString(extension);
    }
    QFileInfo chosen(path);
    ORX::String shown = fromQString(chosen.fileName());
    if ((mData.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !chosen.dir().exists())
    {
        Ask(fromQString(chosen.absolutePath()) +
                "\nThe folder does not exist.\nCheck the path and try again.",
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!mSave && !chosen.exists())
    {
        if (mData.Flags & OFN_FILEMUSTEXIST)
        {
            Ask(shown + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if ((mData.Flags & OFN_CREATEPROMPT) &&
            Ask(shown + "\nThis file does not exist.\nDo you want to create it?",
                MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    if (mSave && chosen.exists() && (mData.Flags & OFN_OVERWRITEPROMPT) &&
        Ask(shown + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return false;
    return true;
}

bool TOpenSaveDialog::Accept()
{
    QString text = toQString(mFileNameText).trimmed().replace('\\', '/');
    if (text.isEmpty())
        return false;
    const QStringList typed = typedNames(text, TakesSeveral());
    std::vector<ORX::String> paths;
    for (const QString &name : typed)
    {
        QString path;
        if (!Resolve(name, typed.size() == 1, path))
            return false;
        paths.push_back(fromQString(path));
    }
    if (paths.empty())
        return false;
    mData.FileName = paths.front();
    mData.FileNames = std::move(paths);
    lastFolder() = fromQString(QFileInfo(toQString(mData.FileName)).absolutePath());
    mData.FilterIndex = mFilterIndex;
    mData.Error = 0;
    if (QFileInfo(toQString(mData.FileName))
            .suffix()
            .compare(bareExtension(mData.DefExt), Qt::CaseInsensitive) != 0)
        mData.Flags |= OFN_EXTENSIONDIFFERENT;
    else
        mData.Flags &= ~OFN_EXTENSIONDIFFERENT;
    return true;
}

TFileOpenDialog::TFileOpenDialog(TWindow *parent, TData &data, const ORX::String &title, TModule *module)
    : TOpenSaveDialog(parent, data, false, title.empty() ? ORX::String("Open") : title, module)
{
}

TFileSaveDialog::TFileSaveDialog(TWindow *parent, TData &data, const ORX::String &title, TModule *module)
    : TOpenSaveDialog(parent, data, true, title.empty() ? ORX::String("Save As") : title, module)
{
}
