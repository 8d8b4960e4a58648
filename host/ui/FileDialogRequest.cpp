#include "host/ui/FileDialogRequest.h"

#include "platform/owl/ModalService.h"
#include "platform/owl/WindowHandles.h"

#include <QFileDialog>
#include <QStringList>

#include <algorithm>

namespace {
QString toQString(const ORX::String &text)
{
    return QString::fromUtf16(text.utf16(), static_cast<qsizetype>(text.length()));
}

// "Text File (*.txt)|*.txt||" becomes the Qt filters {"Text File (*.txt)"}: a description that names
// no pattern of its own gets the pattern field in parentheses.
QStringList qtFilters(const ORX::String &filter)
{
    const QStringList fields = toQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
    {
        if (fields[i].isEmpty())
            break;
        filters.append(fields[i].contains(QLatin1Char('(')) ? fields[i]
                                                            : fields[i] + QStringLiteral(" (") + fields[i + 1] +
                                                                  QLatin1Char(')'));
    }
    return filters;
}
} // namespace

bool RunPlatformFileDialog(const FileDialogRequest &request, FileDialogAnswer &answer)
{
    // A scripted run shows no real dialog: a dialog nobody scripted counts as cancelled.
    if (CurrentModalResponder())
        return false;
    const QStringList filters = qtFilters(request.filter);
    QFileDialog dialog(WidgetFromHandle(request.owner));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The caller asks before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    answer.path = ORX::String(dialog.selectedFiles().first().toStdU16String());
    answer.filterIndex = std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return true;
}
