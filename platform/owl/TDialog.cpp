#include "platform/owl/TDialog.h"

#include "platform/owl/DialogControls.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cmath>

namespace {
QString toQString(const ORX::String &text)
{
    return QString::fromStdU16String(text.u16());
}

// a * b / c rounded half away from zero, as Windows scales dialog units.
int mulDiv(int a, int b, int c)
{
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

QFont dialogFont(const DialogResource &resource)
{
    QFont font = QApplication::font();
    if (resource.pointSize > 0)
        font.setPointSize(resource.pointSize);
    return font;
}

// The dialog's widget: Escape (reject) is the Cancel command, and the modal loop ends by EndDialog only.
class DialogWidget : public TWindowWidget<QDialog>
{
public:
    using TWindowWidget<QDialog>::TWindowWidget;

    void reject() override
    {
        if (!mOwner)
            return QDialog::reject();
        owl_detail::EventScope scope;
        mOwner->HandleMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
};
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;
// clang-format on

TDialog::TDialog(TWindow *parent, const DialogResource &resource, TModule *module)
    : TWindow(parent, resource.caption ? resource.caption : "", module), mResource(resource)
{
    // A dialog is a top-level window owned by its parent, placed by the window system over it, and made
    // when it is run, not with its parent.
    DisableAutoCreate();
    Attr.Style = resource.style & ~WS_CHILD;
    Attr.X = Attr.Y = CW_USEDEFAULT;
}

TSize TDialog::GetBaseUnits() const
{
    QFontMetrics metrics(dialogFont(mResource));
    int average =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(average / 26 + 1) / 2, metrics.height()};
}

TRect TDialog::MapDialogRect(const TRect &dialogUnits) const
{
    TSize base = GetBaseUnits();
    return {mulDiv(dialogUnits.left, base.cx, 4), mulDiv(dialogUnits.top, base.cy, 8),
            mulDiv(dialogUnits.right, base.cx, 4), mulDiv(dialogUnits.bottom, base.cy, 8)};
}

bool TDialog::Create()
{
    for (const DialogItem &item : mResource.items)
    {
        if (!FindDialogControlClass(item.className))
            return false;
    }
    mEnded = false;
    mResult = IDCANCEL;
    return TWindow::Create();
}

QWidget *TDialog::CreateWidget(QWidget *parent, Qt::WindowFlags)
{
    auto *dialog = new DialogWidget(this, parent, Qt::Dialog);
    dialog->setFont(dialogFont(mResource));
    TRect client = MapDialogRect({0, 0, mResource.cx, mResource.cy});
    Attr.W = client.Width();
    Attr.H = client.Height();
    BuildControls(dialog);
    return dialog;
}

void TDialog::BuildControls(QWidget *dialog)
{
    mControls.clear();
    QButtonGroup *radios = nullptr;
    for (const DialogItem &item : mResource.items)
    {
        int id = item.id;
        QWidget *control = (*FindDialogControlClass(item.className))(
            item, dialog, [this, id, dialog](UINT code) { Notify(id, code, dialog); });
        TRect place = MapDialogRect({item.x, item.y, item.x + item.cx, item.y + item.cy});
        int height = place.Height();
        // A combo box's resource height includes its dropped-down list.
        if (qobject_cast<QComboBox *>(control))
            height = std::min(height, control->sizeHint().height());
        control->setGeometry(place.left, place.top, place.Width(), height);
        control->setEnabled(!(item.style & WS_DISABLED));
        control->setFocusPolicy(item.style & WS_TABSTOP ? Qt::StrongFocus : control->focusPolicy());
        if (auto *radio = qobject_cast<QRadioButton *>(control))
        {
            if (!radios || (item.style & WS_GROUP))
                radios = new QButtonGroup(dialog);
            radios->addButton(radio);
        }
        else
            radios = nullptr;
        if (id != IDC_STATIC)
            mControls[id] = control;
    }
}

void TDialog::Notify(int id, UINT code, QWidget *dialog)
{
    // Controls speak only to their own live dialog.
    if (GetWidget() != dialog)
        return;
    owl_detail::EventScope scope;
    QWidget *control = GetDlgItemWidget(id);
    HandleMessage(WM_COMMAND, MAKEWPARAM(id, static_cast<int>(code)),
                  reinterpret_cast<LPARAM>(HandleFromWidget(control)));
}

int TDialog::Execute()
{
    Attr.Style &= ~WS_VISIBLE;
    if (!Create())
        return -1;
    mModal = true;
    int result;
    if (ModalResponder *responder = CurrentModalResponder())
        result = responder->RunDialog(*this);
    else
    {
        static_cast<QDialog *>(GetWidget())->exec();
        result = mResult;
    }
    mModal = false;
    Destroy(result);
    return result;
}

void TDialog::EndDialog(int result)
{
    if (!mModal)
    {
        Destroy(result);
        return;
    }
    mEnded = true;
    mResult = result;
    if (auto *dialog = static_cast<QDialog *>(GetWidget()))
        dialog->done(result);
}

void TDialog::CloseWindow(int retVal)
{
    if (!mModal)
    {
        TWindow::CloseWindow(retVal);
        return;
    }
    if (CanClose())
        EndDialog(retVal);
}

void TDialog::CmOk()
{
    CloseWindow(IDOK);
}

void TDialog::CmCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT TDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        return HandleMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TWindow::DefWindowProc(message, wParam, lParam);
}

QWidget *TDialog::GetDlgItemWidget(int id) const
{
    auto found = mControls.find(id);
    return found != mControls.end() && GetWidget() ? found->second : nullptr;
}

HWND TDialog::GetDlgItem(int id) const
{
    return HandleFromWidget(GetDlgItemWidget(id));
}

void TDialog::SetDlgItemText(int id, const ORX::String &text)
{
    QWidget *control = GetDlgItemWidget(id);
    QString value = toQString(text);
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setText(value);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(control))
        edit->setPlainText(value);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(value);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(value);
    else if (auto *group = qobject_cast<QGroupBox *>(control))
        group->setTitle(value);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
    {
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    }
}

ORX::String TDialog::GetDlgItemText(int id) const
{
    QWidget *control = GetDlgItemWidget(id);
    QString value;
    if (auto *line = qobject_cast<QLineEdit *>(control))
        value = line->text();
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(control))
        value = edit->toPlainText();
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        value = button->text();
    else if (auto *label = qobject_cast<QLabel *>(control))
        value = label->text();
    else if (auto *group = qobject_cast<QGroupBox *>(control))
        value = group->title();
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        value = combo->currentText();
    return ORX::String(value.toStdU16String());
}

void TDialog::SetDlgItemInt(int id, UINT value, bool isSigned)
{
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    SetDlgItemText(id, ORX::String(text));
}

UINT TDialog::GetDlgItemInt(int id, bool *translated, bool isSigned) const
{
    QString text = toQString(GetDlgItemText(id)).trimmed();
    bool ok = false;
    UINT value = 0;
    if (isSigned)
    {
        int number = text.toInt(&ok);
        value = ok ? static_cast<UINT>(number) : 0;
    }
    else
    {
        value = text.toUInt(&ok);
        value = ok ? value : 0;
    }
    if (translated)
        *translated = ok;
    return value;
}

void TDialog::CheckDlgButton(int id, UINT check)
{
    if (auto *box = qobject_cast<QCheckBox *>(GetDlgItemWidget(id)))
        box->setCheckState(check == BST_CHECKED         ? Qt::Checked
                           : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
    else if (auto *button = qobject_cast<QAbstractButton *>(GetDlgItemWidget(id)))
    {
        // A group of radio buttons may have none checked, as the program leaves it.
        QButtonGroup *group = button->group();
        bool exclusive = group && group->exclusive();
        if (exclusive && check != BST_CHECKED)
            group->setExclusive(false);
        button->setChecked(check == BST_CHECKED);
        if (exclusive)
            group->setExclusive(true);
    }
}

UINT TDialog::IsDlgButtonChecked(int id) const
{
    if (auto *box = qobject_cast<QCheckBox *>(GetDlgItemWidget(id)))
    {
        Qt::CheckState state = box->checkState();
        return state == Qt::Checked            ? BST_CHECKED
               : state == Qt::PartiallyChecked ? BST_INDETERMINATE
                                               : BST_UNCHECKED;
    }
    auto *button = qobject_cast<QAbstractButton *>(GetDlgItemWidget(id));
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}
