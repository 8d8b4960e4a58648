#include "platform/owl/TDialog.h"

#include "platform/owl/DialogControls.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/QtText.h"
#include "platform/owl/TControl.h"
#include "platform/owl/WindowHandles.h"
#include "platform/owl/WindowWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

const char *const kControlIdProperty = "owlControlId";

using owl_detail::toQString;

namespace {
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
// The first time it shows as a window it hears firstShown, before Qt hands the focus on. Return that no
// control took is the dialog's: returnPressed presses its default button, and answers false when it has none
// to press.
class DialogWidget : public TWindowWidget<QDialog>
{
public:
    DialogWidget(TWindow *owner, std::function<void()> firstShown, std::function<bool()> returnPressed,
                 QWidget *parent, Qt::WindowFlags flags)
        : TWindowWidget<QDialog>(owner, parent, flags), mFirstShown(std::move(firstShown)),
          mReturnPressed(std::move(returnPressed))
    {
    }

    void reject() override
    {
        // A dialog shown inside another (a property sheet's page) does not end by itself: Escape in it is
        // the Escape of the window it is shown in, and a page closed alone would leave its sheet to apply
        // the fields of a page that is no longer there.
        if (!isWindow())
        {
            if (auto *outer = qobject_cast<QDialog *>(window()); outer && outer != this)
                outer->reject();
            return;
        }
        if (!mOwner)
            return QDialog::reject();
        owl_detail::EventScope scope;
        mOwner->HandleMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return comes here when the control with the keyboard did not take it (a multi-line text starts a
        // line, an open list takes its choice, a push button with the keyboard presses itself, a grid's
        // cell editor moves on; a one-line adjuster field hands its text over and lets it come). Qt's dialog
        // would press its default button, which it makes of the first push button when the dialog names
        // none. Here the dialog's own default is pressed; with none, Return in a dialog shown inside another
        // (a property sheet's page) is the Return of the window it is shown in, which presses that window's
        // default (the sheet's OK), and anywhere else it does nothing more.
        if (owl_detail::IsDialogReturn(*event) && mOwner)
        {
            bool pressed;
            {
                owl_detail::EventScope scope;
                pressed = mReturnPressed();
            }
            if (!pressed && !isWindow())
            {
                event->ignore();
                return;
            }
            event->accept();
            return;
        }
        TWindowWidget<QDialog>::keyPressEvent(event);
    }

    void showEvent(QShowEvent *event) override
    {
        TWindowWidget<QDialog>::showEvent(event);
        if (isWindow() && !event->spontaneous() && mFirstShown)
            std::exchange(mFirstShown, nullptr)();
    }

private:
    std::function<void()> mFirstShown;
    std::function<bool()> mReturnPressed;
};

// The dialog (or page) that a control belongs to: the nearest dialog round it.
const QDialog *owningDialog(const QWidget *control)
{
    for (const QWidget *up = control->parentWidget(); up; up = up->parentWidget())
        if (auto *dialog = qobject_cast<const QDialog *>(up))
            return dialog;
    return nullptr;
}

// The first control inside the area that Tab stops at, in the window's Tab order; null when none.
QWidget *firstTabStop(QWidget *area)
{
    QWidget *window = area->window();
    for (QWidget *next = window->nextInFocusChain(); next != window; next = next->nextInFocusChain())
    {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window) &&
            area->isAncestorOf(next))
            return next;
    }
    return nullptr;
}

// The whole text of an edit (or of a combo box's edit) selected, unless part of it already is.
void selectWholeText(QWidget *control)
{
    auto *line = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        line = combo->lineEdit();
    if (line && !line->hasSelectedText())
        line->selectAll();
    if (auto *text = qobject_cast<QPlainTextEdit *>(control); text && !text->textCursor().hasSelection())
        text->selectAll();
}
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
    mNamedDefaultId.reset();
    return TWindow::Create();
}

QWidget *TDialog::CreateWidget(QWidget *parent, Qt::WindowFlags flags)
{
    // A topmost dialog (WS_EX_TOPMOST) stays above the program's other windows.
    auto *dialog = new DialogWidget(
        this, [this] { GiveFirstFocus(); }, [this] { return PressDefaultButton(); },
        parent ? parent : WidgetFromHandle(mOwner), Qt::Dialog | (flags & Qt::WindowStaysOnTopHint));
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
    std::vector<QWidget *> built;
    for (const DialogItem &item : mResource.items)
    {
        int id = item.id;
        // The control's widget is known once it is made; its notifications come later.
        auto made = std::make_shared<QPointer<QWidget>>();
        ControlNotify notify(
            id,
            [this, dialog, alive = std::weak_ptr<char>(mNotifyToken)](UINT message, WPARAM wParam,
                                                                      LPARAM lParam) -> LRESULT {
                return alive.expired() ? 0 : Notify(message, wParam, lParam, dialog);
            },
            [made] { return HandleFromWidget(made->data()); });
        QWidget *control = (*FindDialogControlClass(item.className))(item, dialog, notify);
        *made = control;
        control->setProperty(kControlIdProperty, id);
        built.push_back(control);
        TRect place = MapDialogRect({item.x, item.y, item.x + item.cx, item.y + item.cy});
        int height = place.Height();
        // A combo box's resource height includes its dropped-down list.
        if (qobject_cast<QComboBox *>(control))
            height = std::min(height, control->sizeHint().height());
        control->setGeometry(place.left, place.top, place.Width(), height);
        control->setEnabled(!(item.style & WS_DISABLED));
        if (item.style & WS_TABSTOP)
            control->setFocusPolicy(Qt::StrongFocus);
        else if (control->focusPolicy() != Qt::NoFocus)
            // Tab passes over a control without WS_TABSTOP; a click still gives it the focus.
            control->setFocusPolicy(Qt::ClickFocus);
        owl_detail::JoinRadioGroup(control, item.style);
        if (id != IDC_STATIC)
            mControls[id] = control;
    }
    // Tab goes through the controls in the resource's order, and the first of them lies on top, as the
    // first control of a dialog stands above the later ones.
    QWidget *previous = nullptr;
    for (QWidget *control : built)
    {
        if (control->focusPolicy() & Qt::TabFocus)
        {
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
    for (auto it = built.rbegin(); it != built.rend(); ++it)
        (*it)->raise();
}

LRESULT TDialog::Notify(UINT message, WPARAM wParam, LPARAM lParam, QWidget *dialog)
{
    // Controls speak only to their own live dialog.
    if (GetWidget() != dialog)
        return 0;
    owl_detail::EventScope scope;
    return HandleMessage(message, wParam, lParam);
}

LRESULT TDialog::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(id);
    // A control object that aliases the control hears the message through its response table.
    if (TWindow *window = GetWindowPtr(control))
        return window->HandleMessage(message, wParam, lParam);
    return SendControlMessage(GetDlgItemWidget(id), message, wParam, lParam);
}

HWND TDialog::GetNextDlgTabItem(HWND control, bool previous) const
{
    std::vector<QWidget *> stops;
    for (const DialogItem &item : mResource.items)
    {
        QWidget *widget = GetDlgItemWidget(item.id);
        if (widget && (item.style & WS_TABSTOP) && widget->isEnabled() && widget->isVisible())
            stops.push_back(widget);
    }
    if (stops.empty())
        return nullptr;
    auto at = std::find(stops.begin(), stops.end(), WidgetFromHandle(control));
    if (at == stops.end())
        return HandleFromWidget(previous ? stops.back() : stops.front());
    std::ptrdiff_t index = at - stops.begin();
    std::ptrdiff_t count = static_cast<std::ptrdiff_t>(stops.size());
    index = (index + (previous ? count - 1 : 1)) % count;
    return HandleFromWidget(stops[static_cast<std::size_t>(index)]);
}

QWidget *TDialog::GetFirstFocusArea() const
{
    return GetWidget();
}

void TDialog::GiveFirstFocus()
{
    QWidget *dialog = GetWidget();
    // A dialog that gave the focus to a control of its choosing as it was set up keeps it, and the
    // selection it made there.
    if (!dialog || (dialog->focusWidget() && dialog->isAncestorOf(dialog->focusWidget())))
        return;
    QWidget *area = GetFirstFocusArea();
    QWidget *first = area ? firstTabStop(area) : nullptr;
    if (!first)
        return;
    // As on Tab, the edit that takes the focus as the dialog opens holds its text selected, so what the
    // user types first replaces it; a click in it later places the caret as usual.
    first->setFocus(Qt::TabFocusReason);
    selectWholeText(first);
}

void TDialog::GotoDlgItem(int id)
{
    if (QWidget *control = GetDlgItemWidget(id))
        control->setFocus(Qt::TabFocusReason);
}

int TDialog::Execute()
{
    Attr.Style &= ~WS_VISIBLE;
    if (!Create())
        return -1;
    mModal = true;
    CancelMode();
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
        if (!CanClose())
            return;
        if (retVal == IDOK)
            TransferData(tdGetData);
        Destroy(retVal);
        return;
    }
    if (CanClose())
    {
        if (retVal == IDOK)
            TransferData(tdGetData);
        EndDialog(retVal);
    }
}

void TDialog::SetupWindow()
{
    TWindow::SetupWindow();
    TransferData(tdSetData);
}

void TDialog::TransferData(int direction)
{
    for (TWindow *child : GetChildren())
    {
        if (auto *control = dynamic_cast<TControl *>(child); control && control->IsCreated())
            control->Transfer(static_cast<TTransferDirection>(direction));
    }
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
    switch (message)
    {
    case WM_CLOSE:
        return HandleMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    case DM_SETDEFID:
        SetDefaultId(static_cast<int>(LOWORD(wParam)));
        return TRUE;
    case DM_GETDEFID: {
        const int id = GetDefaultId();
        return id ? MAKELPARAM(id, DC_HASDEFID) : 0;
    }
    default:
        return TWindow::DefWindowProc(message, wParam, lParam);
    }
}

std::vector<QPushButton *> TDialog::OwnPushButtons() const
{
    std::vector<QPushButton *> own;
    QWidget *dialog = GetWidget();
    if (!dialog)
        return own;
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (owningDialog(button) == dialog)
            own.push_back(button);
    return own;
}

void TDialog::SetDefaultId(int id)
{
    mNamedDefaultId = id;
    // The button named shows as the default, the others as plain buttons.
    for (QPushButton *button : OwnPushButtons())
        button->setDefault(GetDlgCtrlID(HandleFromWidget(button)) == id);
}

int TDialog::GetDefaultId() const
{
    if (mNamedDefaultId)
        return *mNamedDefaultId;
    for (QPushButton *button : OwnPushButtons())
        if (button->isDefault())
            return GetDlgCtrlID(HandleFromWidget(button));
    const std::vector<QPushButton *> own = OwnPushButtons();
    QWidget *ok = GetDlgItemWidget(IDOK);
    return std::find(own.begin(), own.end(), ok) != own.end() ? IDOK : 0;
}

bool TDialog::PressDefaultButton()
{
    const int id = GetDefaultId();
    if (!id)
        return false;
    QWidget *control = GetDlgItemWidget(id);
    // A default button that is disabled or hidden is not pressed, and nothing else is in its place.
    if (control && (!control->isEnabled() || !control->isVisible()))
        return true;
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->click();
    else
        // An id named by DM_SETDEFID that is no button's is still the dialog's command.
        HandleMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(HandleFromWidget(control)));
    return true;
}

QWidget *TDialog::GetDlgItemWidget(int id) const
{
    if (!GetWidget())
        return nullptr;
    if (auto found = mControls.find(id); found != mControls.end())
        return found->second;
    // A control made in code after the dialog is a dialog item of its id as well.
    const TWindow *child = ChildWithId(id);
    return child ? child->GetWidget() : nullptr;
}

HWND TDialog::GetDlgItem(int id) const
{
    return HandleFromWidget(GetDlgItemWidget(id));
}

void TDialog::SetDlgItemText(int id, const ORX::String &text)
{
    SetControlText(GetDlgItemWidget(id), text);
}

ORX::String TDialog::GetDlgItemText(int id) const
{
    return GetControlText(GetDlgItemWidget(id));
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
    SendControlMessage(GetDlgItemWidget(id), BM_SETCHECK, check);
}

UINT TDialog::IsDlgButtonChecked(int id) const
{
    return static_cast<UINT>(SendControlMessage(GetDlgItemWidget(id), BM_GETCHECK));
}

int GetDlgCtrlID(HWND control)
{
    if (TWindow *window = GetWindowPtr(control))
        return window->GetId();
    QWidget *widget = WidgetFromHandle(control);
    return widget ? widget->property(kControlIdProperty).toInt() : 0;
}
