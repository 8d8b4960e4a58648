#include "platform/owl/DialogControls.h"

#include "platform/owl/ScrollBarWidget.h"
#include "platform/owl/WindowMessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextOption>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <utility>

namespace {
// The parent's radio group that the next radio button made without WS_GROUP joins; none after a control
// with WS_GROUP, until a radio button opens the next.
const char *const kOpenRadioGroupProperty = "owlOpenRadioGroup";
} // namespace

void owl_detail::JoinRadioGroup(QWidget *control, DWORD style)
{
    QWidget *parent = control->parentWidget();
    if (!parent)
        return;
    QPointer<QButtonGroup> open =
        qobject_cast<QButtonGroup *>(parent->property(kOpenRadioGroupProperty).value<QObject *>());
    if (style & WS_GROUP)
        open = nullptr;
    if (auto *radio = qobject_cast<QRadioButton *>(control))
    {
        if (!open)
            open = new QButtonGroup(parent);
        open->addButton(radio);
    }
    parent->setProperty(kOpenRadioGroupProperty, QVariant::fromValue<QObject *>(open.data()));
}

bool owl_detail::IsDialogReturn(const QKeyEvent &event)
{
    const int key = event.key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event.modifiers() == Qt::NoModifier ||
            (event.modifiers() == Qt::KeypadModifier && key == Qt::Key_Enter));
}

bool owl_detail::InDialog(const QWidget *widget)
{
    return qobject_cast<const QDialog *>(widget->window()) != nullptr;
}

void ControlNotify::operator()(UINT notifyCode) const
{
    Send(WM_COMMAND, MAKEWPARAM(mId, static_cast<int>(notifyCode)), reinterpret_cast<LPARAM>(Handle()));
}

LRESULT ControlNotify::Notify(NMHDR &header, UINT code) const
{
    header.hwndFrom = Handle();
    header.idFrom = static_cast<UINT_PTR>(mId);
    header.code = code;
    return Send(WM_NOTIFY, static_cast<WPARAM>(mId), reinterpret_cast<LPARAM>(&header));
}

void ControlNotify::Scroll(UINT message, UINT code, int position) const
{
    Send(message, MAKEWPARAM(static_cast<int>(code), position), reinterpret_cast<LPARAM>(Handle()));
}

LRESULT owl_detail::CopyText(const std::string &text, char *buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return 0;
    std::size_t count = std::min(text.size(), size - 1);
    // Never end inside a character: step back over continuation bytes.
    while (count > 0 && count < text.size() && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80)
        --count;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
}

namespace {
QString fromUtf8(LPARAM text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

std::string utf8Of(const QString &text)
{
    return text.toStdString();
}

// Index arguments of list messages: -1 (as a WPARAM) is "the end" where the message allows it.
int indexOf(WPARAM wParam)
{
    return static_cast<int>(static_cast<std::intptr_t>(wParam));
}

QString textOf(const DialogItem &item)
{
    return QString::fromUtf8(item.text ? item.text : "");
}

// A static control shows "&" as the mark of a mnemonic unless SS_NOPREFIX; "&&" is a plain "&".
QString staticText(const DialogItem &item)
{
    QString text = textOf(item);
    if (item.style & SS_NOPREFIX)
        return text;
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Whether Qt moves the focus into a pop-up (a menu, the control's own context menu, a combo box's list) or
// back from one: a pop-up leaves the keyboard focus where it was, as Windows' menus and drop-down lists do,
// so the control neither loses nor gains it. The same rule as the window layer's own windows follow.
bool FocusMovesWithPopup(const QFocusEvent &event)
{
    if (event.reason() == Qt::PopupFocusReason)
        return true;
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *next = QApplication::focusWidget();
    return event.type() == QEvent::FocusOut && popup && next && (popup == next || popup->isAncestorOf(next));
}

// Edit controls and combo boxes tell when they gain and lose the keyboard focus, after their own handling
// of it: a control whose focus events pass through its response table first tells its parent when its
// default processing runs, as Windows' controls do. A pop-up opening or closing over the control tells
// nothing.
template <class Base> class FocusNotifying : public Base
{
public:
    template <class... Args>
    explicit FocusNotifying(std::function<void(bool gained)> notify, Args &&...args)
        : Base(std::forward<Args>(args)...), mNotify(std::move(notify))
    {
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        Base::focusInEvent(event);
        if (!FocusMovesWithPopup(*event))
            mNotify(true);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        Base::focusOutEvent(event);
        if (!FocusMovesWithPopup(*event))
            mNotify(false);
    }

private:
    std::function<void(bool)> mNotify;
};

// Check boxes and radio buttons without the AUTO style keep their state when clicked: the dialog sets it
// on BN_CLICKED, so a change by the button itself would be undone or doubled.
class ManualCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

// A radio button of a dialog's group. The arrow keys step through the radio buttons of its group in the
// resource's order, round from the last to the first, passing over the other controls that stand between
// them and over buttons disabled or hidden; the button reached takes the focus and is clicked, as the user
// choosing it with the mouse, so an automatic one is checked and the dialog hears BN_CLICKED.
class DialogRadioButton : public QRadioButton
{
public:
    DialogRadioButton(const QString &text, QWidget *parent, bool manual)
        : QRadioButton(text, parent), mManual(manual)
    {
    }

protected:
    void nextCheckState() override
    {
        if (!mManual)
            QRadioButton::nextCheckState();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        const bool arrow =
            key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
        if (!arrow || (event->modifiers() & ~Qt::KeypadModifier) || !group())
            return QRadioButton::keyPressEvent(event);
        const QList<QAbstractButton *> buttons = group()->buttons();
        const qsizetype count = buttons.size();
        const qsizetype at = buttons.indexOf(this);
        const qsizetype step = key == Qt::Key_Up || key == Qt::Key_Left ? count - 1 : 1;
        for (qsizetype i = (at + step) % count; i != at; i = (i + step) % count)
        {
            QAbstractButton *next = buttons[i];
            if (!next->isEnabled() || !next->isVisibleTo(window()))
                continue;
            next->setFocus(step == 1 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            next->click();
            return;
        }
    }

private:
    bool mManual;
};

// A push button. In a dialog, Return presses the push button that has the keyboard, else the dialog's
// default button (TDialog says which), never a plain button without the keyboard. Qt's dialog makes push
// buttons its default by themselves (their autoDefault): the first of its Tab order when the dialog names
// none, so that Return in a field pressed whatever plain button came first, and each one that takes the
// keyboard, which stays the default after leaving it when the dialog had none. So this button never makes
// itself the default, and presses itself for Return while it has the keyboard. Its look follows the key:
// the push button with the keyboard shows as the default, and the dialog's default shows so only while no
// other push button has the keyboard.
class DialogPushButton : public QPushButton
{
public:
    DialogPushButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
    {
        setAutoDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (owl_detail::IsDialogReturn(*event) && owl_detail::InDialog(this))
        {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QPushButton::focusInEvent(event);
        repaintDefaults();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QPushButton::focusOutEvent(event);
        repaintDefaults();
    }
    void initStyleOption(QStyleOptionButton *option) const override
    {
        QPushButton::initStyleOption(option);
        option->features.setFlag(QStyleOptionButton::DefaultButton, looksDefault());
    }

private:
    bool looksDefault() const
    {
        if (!owl_detail::InDialog(this))
            return isDefault();
        QWidget *focus = window()->focusWidget();
        if (focus == this)
            return true;
        return isDefault() && !dynamic_cast<DialogPushButton *>(focus);
    }
    // The default buttons of the window show whether the keyboard is on another push button.
    void repaintDefaults()
    {
        const QList<QPushButton *> buttons = window()->findChildren<QPushButton *>();
        for (QPushButton *button : buttons)
            if (button != this && button->isDefault())
                button->update();
    }
};

// A multi-line edit. In a dialog, Tab and Shift+Tab move the keyboard to the next or previous control and
// Ctrl+Tab types a tab, as the dialog manager hands Windows' edit only Ctrl+Tab; Qt's text edit typed a tab
// for Tab and kept the keyboard, and let Ctrl+Tab go to the window around it (a property sheet's tabs).
// Outside a dialog Tab types a tab, as the edit there hears every key.
class DialogTextEdit : public FocusNotifying<QPlainTextEdit>
{
public:
    using FocusNotifying<QPlainTextEdit>::FocusNotifying;

protected:
    bool focusNextPrevChild(bool next) override
    {
        if (owl_detail::InDialog(this))
            return QAbstractScrollArea::focusNextPrevChild(next);
        return QPlainTextEdit::focusNextPrevChild(next);
    }
    bool event(QEvent *event) override
    {
        // Ctrl+Tab reaches the edit, not a shortcut of its window.
        if (event->type() == QEvent::ShortcutOverride && typesTab(static_cast<QKeyEvent &>(*event)))
        {
            event->accept();
            return true;
        }
        return FocusNotifying<QPlainTextEdit>::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (typesTab(*event))
        {
            event->accept();
            if (!isReadOnly())
                insertPlainText(QStringLiteral("\t"));
            return;
        }
        FocusNotifying<QPlainTextEdit>::keyPressEvent(event);
    }

private:
    bool typesTab(const QKeyEvent &event) const
    {
        return event.key() == Qt::Key_Tab && event.modifiers() == Qt::ControlModifier &&
               owl_detail::InDialog(this);
    }
};

QWidget *makeButton(const DialogItem &item, QWidget *parent, ControlNotify notify)
{
    QAbstractButton *button = nullptr;
    switch (item.style & BS_TYPEMASK)
    {
    case BS_GROUPBOX: {
        // A group box frames the controls inside it and lies above them (the earlier control of a dialog
        // stands above the later ones): the mouse goes through it to them, as it does to the dialog where
        // no control is.
        auto *box = new QGroupBox(textOf(item), parent);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        DWORD type = item.style & BS_TYPEMASK;
        bool automatic = type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE;
        QCheckBox *check =
            automatic ? new QCheckBox(textOf(item), parent) : new ManualCheckBox(textOf(item), parent);
        check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        button = check;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        // Radio buttons are grouped by the dialog, from WS_GROUP to WS_GROUP, as their resource orders them.
        button = new DialogRadioButton(textOf(item), parent, (item.style & BS_TYPEMASK) == BS_RADIOBUTTON);
        button->setAutoExclusive(false);
        break;
    default: {
        auto *push = new DialogPushButton(textOf(item), parent);
        push->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        button = push;
        break;
    }
    }
    QObject::connect(button, &QAbstractButton::clicked, button, [notify] { notify(BN_CLICKED); });
    return button;
}

QWidget *makeEdit(const DialogItem &item, QWidget *parent, ControlNotify notify)
{
    auto focus = [notify](bool gained) { notify(gained ? EN_SETFOCUS : EN_KILLFOCUS); };
    QWidget *edit;
    if (item.style & ES_MULTILINE)
    {
        auto *text = new DialogTextEdit(focus, textOf(item), parent);
        text->setReadOnly(item.style & ES_READONLY);
        text->setLineWrapMode(item.style & WS_HSCROLL ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        QObject::connect(text, &QPlainTextEdit::textChanged, text, [notify] { notify(EN_CHANGE); });
        edit = text;
    }
    else
    {
        auto *line = new FocusNotifying<QLineEdit>(focus, textOf(item), parent);
        line->setReadOnly(item.style & ES_READONLY);
        if (item.style & ES_PASSWORD)
            line->setEchoMode(QLineEdit::Password);
        if (item.style & ES_NUMBER)
            line->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
        QObject::connect(line, &QLineEdit::textChanged, line, [notify] { notify(EN_CHANGE); });
        edit = line;
    }
    return edit;
}

// A static label; with SS_NOTIFY a click on it reports STN_CLICKED.
class StaticWidget : public QLabel
{
public:
    StaticWidget(QWidget *parent, ControlNotify notify, bool notifies)
        : QLabel(parent), mNotify(std::move(notify)), mNotifies(notifies)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (mNotifies && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            mNotify(STN_CLICKED);
    }

private:
    ControlNotify mNotify;
    bool mNotifies;
};

// The system's own icon that an SS_ICON item names by its stock id ("#32515", the warning sign), or a
// null icon.
QIcon stockIcon(const QString &name)
{
    static const std::pair<const char *, QStyle::StandardPixmap> kStock[] = {
        {"#32513", QStyle::SP_MessageBoxCritical},
        {"#32514", QStyle::SP_MessageBoxQuestion},
        {"#32515", QStyle::SP_MessageBoxWarning},
        {"#32516", QStyle::SP_MessageBoxInformation},
    };
    for (const auto &[id, pixmap] : kStock)
        if (name == QLatin1String(id))
            return QApplication::style()->standardIcon(pixmap);
    return {};
}

QWidget *makeStatic(const DialogItem &item, QWidget *parent, ControlNotify notify)
{
    auto *label = new StaticWidget(parent, std::move(notify), (item.style & SS_NOTIFY) != 0);
    // Whatever text a static is given, then or later (a prompt, a name read from a show), is shown as
    // written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    if ((item.style & SS_TYPEMASK) == SS_ICON)
    {
        const QIcon icon = stockIcon(textOf(item));
        if (!icon.isNull())
        {
            const int side = label->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
            label->setPixmap(icon.pixmap(side, side));
        }
        return label;
    }
    label->setText(staticText(item));
    switch (item.style & SS_TYPEMASK)
    {
    case SS_CENTER:
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        break;
    case SS_RIGHT:
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        break;
    default:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        break;
    }
    return label;
}

// Combo boxes: the program's own selections are silent; the user's choice reports CBN_SELCHANGE and then
// CBN_SELENDOK; opening and closing the list report CBN_DROPDOWN and CBN_CLOSEUP; typing CBN_EDITCHANGE.
// CB_GETDROPPEDSTATE answers TRUE while the list is open and while a choice made in it is reported (Qt closes
// the list before it tells of the choice; Windows tells first), FALSE while a key or the wheel on the closed
// box is reported: a handler can tell a choice from the list from a key that only steps the box. A box told
// CB_SETKEYSONACCEPT holds such a key back until it is accepted (Return, the focus leaving) and puts the
// choice before it back on Escape; the program's own selection drops a key held back.
class ComboBoxWidget : public QComboBox, public ControlWidget
{
public:
    ComboBoxWidget(const DialogItem &item, QWidget *parent, ControlNotify notify)
        : QComboBox(parent), mNotify(std::move(notify)), mSorted(item.style & CBS_SORT)
    {
        setEditable((item.style & 0x3) != CBS_DROPDOWNLIST);
        if (isEditable())
        {
            setEditText(textOf(item));
            connect(lineEdit(), &QLineEdit::textEdited, this, [this] { mNotify(CBN_EDITCHANGE); });
        }
        setInsertPolicy(QComboBox::NoInsert);
        connect(this, &QComboBox::activated, this, [this] {
            // The list is closed by now when the choice was made in it: it was still open at the last close.
            const bool fromList = std::exchange(mListJustClosed, false) && mBoxInput == 0;
            if (mKeysOnAccept && mBoxInput > 0)
            {
                // Held until accepted; a key that steps back to the choice held from is no change.
                mPending = currentIndex() != mHeldFrom;
                return;
            }
            mPending = false;
            report(fromList);
        });
    }

    void showPopup() override
    {
        mListJustClosed = false;
        mNotify(CBN_DROPDOWN);
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        mListJustClosed = view()->isVisible();
        QComboBox::hidePopup();
        mNotify(CBN_CLOSEUP);
    }

    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override
    {
        const QSignalBlocker quiet(this);
        int index = indexOf(wParam);
        switch (message)
        {
        case CB_ADDSTRING: {
            QString text = fromUtf8(lParam);
            int at = count();
            if (mSorted)
            {
                at = 0;
                while (at < count() && QString::compare(itemText(at), text, Qt::CaseInsensitive) <= 0)
                    ++at;
            }
            insertItem(at, text);
            itemInserted(at);
            result = at;
            return true;
        }
        case CB_INSERTSTRING:
            if (index > count())
            {
                result = CB_ERR;
                return true;
            }
            index = index < 0 ? count() : index;
            insertItem(index, fromUtf8(lParam));
            itemInserted(index);
            result = index;
            return true;
        case CB_DELETESTRING:
            if (index < 0 || index >= count())
            {
                result = CB_ERR;
                return true;
            }
            removeItem(index);
            itemRemoved(index);
            result = count();
            return true;
        case CB_RESETCONTENT:
            mPending = false;
            clear();
            result = 0;
            return true;
        case CB_GETCOUNT:
            result = count();
            return true;
        case CB_SETKEYSONACCEPT:
            mKeysOnAccept = wParam != FALSE;
            mPending = mPending && mKeysOnAccept;
            result = 0;
            return true;
        case CB_GETDROPPEDSTATE:
            result = view()->isVisible() || mReportingListChoice ? TRUE : FALSE;
            return true;
        case CB_GETCURSEL:
            result = currentIndex();
            return true;
        case CB_SETCURSEL:
            mPending = false;
            setCurrentIndex(index >= 0 && index < count() ? index : -1);
            result = index >= 0 && index < count() ? index : CB_ERR;
            return true;
        case CB_GETLBTEXT:
        case CB_GETLBTEXTLEN:
            if (index < 0 || index >= count())
            {
                result = CB_ERR;
                return true;
            }
            if (message == CB_GETLBTEXTLEN)
                result = static_cast<LRESULT>(utf8Of(itemText(index)).size());
            else
            {
                // The caller's buffer holds CB_GETLBTEXTLEN bytes and the 0, as Windows asks.
                std::string text = utf8Of(itemText(index));
                result = owl_detail::CopyText(text, reinterpret_cast<char *>(lParam), text.size() + 1);
            }
            return true;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING: {
            int found = Find(index, fromUtf8(lParam), message == CB_FINDSTRINGEXACT);
            if (message == CB_SELECTSTRING && found >= 0)
            {
                mPending = false;
                setCurrentIndex(found);
            }
            result = found;
            return true;
        }
        case CB_GETITEMDATA:
            result =
                index >= 0 && index < count() ? static_cast<LRESULT>(itemData(index).toLongLong()) : CB_ERR;
            return true;
        case CB_SETITEMDATA:
            if (index < 0 || index >= count())
            {
                result = CB_ERR;
                return true;
            }
            setItemData(index, static_cast<qlonglong>(lParam));
            result = 0;
            return true;
        case CB_LIMITTEXT:
            // The edit part's limit in characters; 0 lifts it. A list without an edit has none.
            if (QLineEdit *edit = lineEdit())
                edit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
            result = TRUE;
            return true;
        default:
            return false;
        }
    }

private:
    // The first item after start (-1: from the top, wrapping round) that begins with the text, or is it;
    // without regard to case.
    int Find(int start, const QString &text, bool exact) const
    {
        for (int step = 1; step <= count(); ++step)
        {
            int i = (std::max(start, -1) + step) % count();
            QString item = itemText(i);
            if (exact ? item.compare(text, Qt::CaseInsensitive) == 0
                      : item.startsWith(text, Qt::CaseInsensitive))
                return i;
        }
        return CB_ERR;
    }

    // Reports the choice shown; false when the box went meanwhile.
    bool report(bool fromList)
    {
        const bool wasReporting = std::exchange(mReportingListChoice, fromList);
        QPointer<QComboBox> self(this);
        mNotify(CBN_SELCHANGE);
        if (self)
            mNotify(CBN_SELENDOK);
        if (self)
            mReportingListChoice = wasReporting;
        return self;
    }
    // Reports a choice held back; false when the box went meanwhile.
    bool acceptHeld() { return !std::exchange(mPending, false) || report(false); }
    void itemInserted(int at)
    {
        if (mPending && at <= mHeldFrom)
            ++mHeldFrom;
    }
    void itemRemoved(int at)
    {
        if (mPending && at < mHeldFrom)
            --mHeldFrom;
        else if (mPending && at == mHeldFrom)
            mHeldFrom = -1;
    }

protected:
    // A key or the wheel on the box steps its selection itself, the list closed. Holding keys back, Return
    // accepts the choice shown (and goes on to the dialog's default button) and Escape puts the choice held
    // from back, going no further.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (mPending && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !acceptHeld())
            return;
        if (mPending && event->key() == Qt::Key_Escape)
        {
            mPending = false;
            const QSignalBlocker quiet(this);
            setCurrentIndex(mHeldFrom);
            event->accept();
            return;
        }
        BoxInput input(*this);
        QComboBox::keyPressEvent(event);
    }
    // Return and Escape reach the box, not a shortcut of its window, while a choice is held back.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && mPending)
        {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            {
                event->accept();
                return true;
            }
        }
        return QComboBox::event(event);
    }
    // The focus leaving the box accepts a choice held back; the box's own list taking it does not.
    void focusOutEvent(QFocusEvent *event) override
    {
        if (event->reason() != Qt::PopupFocusReason && !acceptHeld())
            return;
        QComboBox::focusOutEvent(event);
    }
    void wheelEvent(QWheelEvent *event) override
    {
        BoxInput input(*this);
        QComboBox::wheelEvent(event);
    }

private:
    class BoxInput
    {
    public:
        explicit BoxInput(ComboBoxWidget &box) : mBox(&box)
        {
            ++box.mBoxInput;
            box.mListJustClosed = false;
            if (!box.mPending)
                box.mHeldFrom = box.currentIndex();
        }
        ~BoxInput()
        {
            if (mBox)
                --mBox->mBoxInput;
        }
        BoxInput(const BoxInput &) = delete;
        BoxInput &operator=(const BoxInput &) = delete;

    private:
        QPointer<ComboBoxWidget> mBox;
    };

    ControlNotify mNotify;
    bool mSorted;
    // Keys and wheel turns on the box being handled now.
    int mBoxInput = 0;
    // The list was open when it last closed, and nothing stepped the box since.
    bool mListJustClosed = false;
    bool mReportingListChoice = false;
    // Keys and wheel notches on the closed box are held back until accepted (CB_SETKEYSONACCEPT).
    bool mKeysOnAccept = false;
    // A choice stepped to by a key is held back; mHeldFrom is the choice shown before the first key.
    bool mPending = false;
    int mHeldFrom = -1;
};

QWidget *makeComboBox(const DialogItem &item, QWidget *parent, ControlNotify notify)
{
    return new FocusNotifying<ComboBoxWidget>(
        [notify](bool gained) { notify(gained ? CBN_SETFOCUS : CBN_KILLFOCUS); }, item, parent, notify);
}

// List boxes: LBN_SELCHANGE for the user's selections and LBN_DBLCLK for a double click, with LBS_NOTIFY;
// the program's own selections are silent.
class ListBoxWidget : public QListWidget, public ControlWidget
{
public:
    ListBoxWidget(const DialogItem &item, QWidget *parent, ControlNotify notify)
        : QListWidget(parent), mNotify(std::move(notify)), mSorted(item.style & LBS_SORT),
          mMultiple(item.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
    {
        setSelectionMode(item.style & LBS_EXTENDEDSEL   ? QAbstractItemView::ExtendedSelection
                         : item.style & LBS_MULTIPLESEL ? QAbstractItemView::MultiSelection
                                                        : QAbstractItemView::SingleSelection);
        if (item.style & LBS_NOTIFY)
        {
            connect(this, &QListWidget::itemSelectionChanged, this, [this] {
                if (!mQuiet)
                    mNotify(LBN_SELCHANGE);
            });
            connect(this, &QListWidget::itemDoubleClicked, this, [this] { mNotify(LBN_DBLCLK); });
        }
    }

    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override
    {
        mQuiet = true;
        bool known = Handle(message, indexOf(wParam), lParam, result);
        mQuiet = false;
        return known;
    }

private:
    bool Valid(int index) const { return index >= 0 && index < count(); }

    bool Handle(UINT message, int index, LPARAM lParam, LRESULT &result)
    {
        switch (message)
        {
        case LB_ADDSTRING: {
            QString text = fromUtf8(lParam);
            int at = count();
            if (mSorted)
            {
                at = 0;
                while (at < count() && QString::compare(item(at)->text(), text, Qt::CaseInsensitive) <= 0)
                    ++at;
            }
            insertItem(at, text);
            result = at;
            return true;
        }
        case LB_INSERTSTRING:
            if (index > count())
            {
                result = LB_ERR;
                return true;
            }
            index = index < 0 ? count() : index;
            insertItem(index, fromUtf8(lParam));
            result = index;
            return true;
        case LB_DELETESTRING: {
            if (!Valid(index))
            {
                result = LB_ERR;
                return true;
            }
            // The others keep their selection: none takes the place of a selected item deleted, as in
            // Windows (the item view would select the next one in its place, unheard).
            const QList<QListWidgetItem *> selected = selectedItems();
            delete takeItem(index);
            for (int i = 0; i < count(); ++i)
                item(i)->setSelected(selected.contains(item(i)));
            result = count();
            return true;
        }
        case LB_RESETCONTENT:
            clear();
            result = 0;
            return true;
        case LB_GETCOUNT:
            result = count();
            return true;
        case LB_SETCURSEL:
            if (mMultiple)
            {
                result = LB_ERR;
                return true;
            }
            clearSelection();
            if (Valid(index))
                setCurrentRow(index);
            result = Valid(index) ? index : LB_ERR;
            return true;
        case LB_GETCURSEL: {
            QList<QListWidgetItem *> selected = selectedItems();
            result = mMultiple ? currentRow() : selected.isEmpty() ? LB_ERR : row(selected.front());
            return true;
        }
        case LB_SETSEL: {
            // wParam: select or not; lParam: the item, -1 for all.
            bool select = index != 0;
            int target = static_cast<int>(lParam);
            if (!mMultiple || (target != -1 && !Valid(target)))
            {
                result = LB_ERR;
                return true;
            }
            for (int i = 0; i < count(); ++i)
            {
                if (target == -1 || i == target)
                    item(i)->setSelected(select);
            }
            result = 0;
            return true;
        }
        case LB_SETCARETINDEX:
            // The focused item, whose selection stays as it is.
            if (Valid(index))
                setCurrentRow(index, QItemSelectionModel::NoUpdate);
            result = Valid(index) ? 0 : LB_ERR;
            return true;
        case LB_GETCARETINDEX:
            result = currentRow() >= 0 ? currentRow() : 0;
            return true;
        case LB_GETSEL:
            result = Valid(index) ? (item(index)->isSelected() ? 1 : 0) : LB_ERR;
            return true;
        case LB_GETSELCOUNT:
            result = mMultiple ? static_cast<LRESULT>(selectedItems().size()) : LB_ERR;
            return true;
        case LB_GETSELITEMS: {
            if (!mMultiple || !lParam)
            {
                result = LB_ERR;
                return true;
            }
            int *out = reinterpret_cast<int *>(lParam);
            int written = 0;
            for (int i = 0; i < count() && written < index; ++i)
            {
                if (item(i)->isSelected())
                    out[written++] = i;
            }
            result = written;
            return true;
        }
        case LB_GETTEXT:
        case LB_GETTEXTLEN:
            if (!Valid(index))
            {
                result = LB_ERR;
                return true;
            }
            if (message == LB_GETTEXTLEN)
                result = static_cast<LRESULT>(utf8Of(item(index)->text()).size());
            else
            {
                std::string text = utf8Of(item(index)->text());
                result = owl_detail::CopyText(text, reinterpret_cast<char *>(lParam), text.size() + 1);
            }
            return true;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            QString text = fromUtf8(lParam);
            result = LB_ERR;
            for (int step = 1; step <= count(); ++step)
            {
                int i = (std::max(index, -1) + step) % count();
                QString candidate = item(i)->text();
                if (message == LB_FINDSTRINGEXACT ? candidate.compare(text, Qt::CaseInsensitive) == 0
                                                  : candidate.startsWith(text, Qt::CaseInsensitive))
                {
                    result = i;
                    break;
                }
            }
            if (message == LB_SELECTSTRING && result != LB_ERR && !mMultiple)
            {
                clearSelection();
                setCurrentRow(static_cast<int>(result));
            }
            return true;
        }
        case LB_GETITEMDATA:
            result =
                Valid(index) ? static_cast<LRESULT>(item(index)->data(Qt::UserRole).toLongLong()) : LB_ERR;
            return true;
        case LB_SETITEMCHECK:
            if (!Valid(index))
            {
                result = LB_ERR;
                return true;
            }
            // The user ticks and unticks it with a click on its box or the space bar.
            item(index)->setFlags(item(index)->flags() | Qt::ItemIsUserCheckable);
            item(index)->setCheckState(lParam == BST_CHECKED ? Qt::Checked : Qt::Unchecked);
            result = 0;
            return true;
        case LB_GETITEMCHECK:
            result = !Valid(index)                              ? LB_ERR
                     : item(index)->checkState() == Qt::Checked ? BST_CHECKED
                                                                : BST_UNCHECKED;
            return true;
        case LB_SETITEMDATA:
            if (!Valid(index))
            {
                result = LB_ERR;
                return true;
            }
            item(index)->setData(Qt::UserRole, static_cast<qlonglong>(lParam));
            result = 0;
            return true;
        default:
            return false;
        }
    }

    ControlNotify mNotify;
    bool mSorted;
    bool mMultiple;
    bool mQuiet = false;
};

QWidget *makeListBox(const DialogItem &item, QWidget *parent, ControlNotify notify)
{
    return new ListBoxWidget(item, parent, std::move(notify));
}

std::map<QString, DialogControlFactory> &classes()
{
    static std::map<QString, DialogControlFactory> registry{
        {QStringLiteral("button"), makeButton},   {QStringLiteral("edit"), makeEdit},
        {QStringLiteral("static"), makeStatic},   {QStringLiteral("combobox"), makeComboBox},
        {QStringLiteral("listbox"), makeListBox}, {QStringLiteral("scrollbar"), owl_detail::MakeScrollBar},
    };
    static bool common = false;
    if (!common)
    {
        common = true;
        owl_detail::RegisterCommonControlClasses();
    }
    return registry;
}

QString keyOf(const char *className)
{
    return QString::fromUtf8(className ? className : "").toCaseFolded();
}

// Button messages: the check of check boxes and radio buttons, and a click.
bool buttonMessage(QAbstractButton *button, UINT message, WPARAM wParam, LRESULT &result)
{
    switch (message)
    {
    case BM_GETCHECK:
        if (auto *box = qobject_cast<QCheckBox *>(button))
        {
            Qt::CheckState state = box->checkState();
            result = state == Qt::Checked            ? BST_CHECKED
                     : state == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                     : BST_UNCHECKED;
        }
        else
            result = button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return true;
    case BM_SETCHECK:
        if (auto *box = qobject_cast<QCheckBox *>(button))
            box->setCheckState(wParam == BST_CHECKED         ? Qt::Checked
                               : wParam == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                             : Qt::Unchecked);
        else if (button->isCheckable())
        {
            // A group of radio buttons may have none checked, as the program leaves it.
            QButtonGroup *group = button->group();
            bool exclusive = group && group->exclusive();
            if (exclusive && wParam != BST_CHECKED)
                group->setExclusive(false);
            button->setChecked(wParam == BST_CHECKED);
            if (exclusive)
                group->setExclusive(true);
        }
        result = 0;
        return true;
    case BM_CLICK:
        button->click();
        result = 0;
        return true;
    default:
        return false;
    }
}

// The dialog-unit width of the edit's font: a quarter of its average character width.
double dialogUnitWidth(const QWidget *widget)
{
    QFontMetrics metrics(widget->font());
    int average =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return ((average / 26 + 1) / 2) / 4.0;
}

bool editMessage(QWidget *edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    auto *line = qobject_cast<QLineEdit *>(edit);
    auto *text = qobject_cast<QPlainTextEdit *>(edit);
    if (!line && !text)
        return false;
    switch (message)
    {
    case EM_SETSEL: {
        int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
        int end = static_cast<int>(lParam);
        int length =
            line ? static_cast<int>(line->text().size()) : static_cast<int>(text->toPlainText().size());
        // -1 as the start removes the selection; -1 as the end is the end of the text.
        if (start < 0)
            start = end = line ? line->cursorPosition() : text->textCursor().position();
        if (end < 0 || end > length)
            end = length;
        start = std::min(start, length);
        if (line)
            line->setSelection(start, end - start);
        else
        {
            QTextCursor cursor = text->textCursor();
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            text->setTextCursor(cursor);
        }
        result = 0;
        return true;
    }
    case EM_GETSEL: {
        int start, end;
        if (line)
        {
            start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            end = line->hasSelectedText() ? line->selectionEnd() : start;
        }
        else
        {
            start = text->textCursor().selectionStart();
            end = text->textCursor().selectionEnd();
        }
        if (wParam)
            *reinterpret_cast<DWORD *>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD *>(lParam) = static_cast<DWORD>(end);
        result = MAKELPARAM(start, end);
        return true;
    }
    case EM_LIMITTEXT:
        if (line)
            line->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, 32767)));
        result = 0;
        return true;
    case EM_SETREADONLY:
        if (line)
            line->setReadOnly(wParam != 0);
        else
            text->setReadOnly(wParam != 0);
        result = TRUE;
        return true;
    case EM_SETTABSTOPS: {
        if (!text)
            return false;
        // Stops in dialog units; none is every 32 units, one is the distance between all of them.
        double unit = dialogUnitWidth(text);
        const int *stops = reinterpret_cast<const int *>(lParam);
        QTextOption option = text->document()->defaultTextOption();
        if (wParam == 0 || !stops)
            option.setTabStopDistance(32 * unit);
        else if (wParam == 1)
            option.setTabStopDistance(std::max(1, stops[0]) * unit);
        else
        {
            QList<QTextOption::Tab> tabs;
            for (WPARAM i = 0; i < wParam; ++i)
                tabs.append(QTextOption::Tab(stops[i] * unit, QTextOption::LeftTab));
            option.setTabs(tabs);
            // Past the last stop, tabs go on at the last distance between two.
            option.setTabStopDistance(std::max(1, stops[wParam - 1] - stops[wParam - 2]) * unit);
        }
        text->document()->setDefaultTextOption(option);
        result = TRUE;
        return true;
    }
    default:
        return false;
    }
}
} // namespace

void RegisterDialogControlClass(const char *className, DialogControlFactory factory)
{
    classes()[keyOf(className)] = std::move(factory);
}

const DialogControlFactory *FindDialogControlClass(const char *className)
{
    auto found = classes().find(keyOf(className));
    return found != classes().end() ? &found->second : nullptr;
}

ORX::String GetControlText(QWidget *control)
{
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
    else if (control)
        value = control->windowTitle();
    return ORX::String(value.toStdU16String());
}

void SetControlText(QWidget *control, const ORX::String &text)
{
    QString value = QString::fromStdU16String(text.u16());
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
    else if (control)
        control->setWindowTitle(value);
}

LRESULT SendControlMessage(QWidget *control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control)
        return 0;
    LRESULT result = 0;
    if (auto *own = dynamic_cast<ControlWidget *>(control);
        own && own->ControlMessage(message, wParam, lParam, result))
        return result;
    if (auto *button = qobject_cast<QAbstractButton *>(control);
        button && buttonMessage(button, message, wParam, result))
        return result;
    if (editMessage(control, message, wParam, lParam, result))
        return result;
    switch (message)
    {
    case WM_SETTEXT:
        SetControlText(control, ORX::String(reinterpret_cast<const char *>(lParam)));
        return TRUE;
    case WM_GETTEXT:
        return owl_detail::CopyText(GetControlText(control).narrow(), reinterpret_cast<char *>(lParam),
                                    wParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(GetControlText(control).narrow().size());
    default:
        return 0;
    }
}
