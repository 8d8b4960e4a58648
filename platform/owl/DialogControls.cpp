#include "platform/owl/DialogControls.h"

#include "platform/owl/WindowMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QString>

#include <map>

namespace {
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

// Edit controls tell when they gain and lose the keyboard focus.
class FocusNotifier : public QObject
{
public:
    FocusNotifier(QObject *parent, ControlNotify notify) : QObject(parent), mNotify(std::move(notify)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            mNotify(EN_SETFOCUS);
        else if (event->type() == QEvent::FocusOut)
            mNotify(EN_KILLFOCUS);
        return false;
    }

private:
    ControlNotify mNotify;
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

class ManualRadioButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

QWidget *makeButton(const DialogItem &item, QWidget *parent, ControlNotify notify)
{
    QAbstractButton *button = nullptr;
    switch (item.style & BS_TYPEMASK)
    {
    case BS_GROUPBOX:
        return new QGroupBox(textOf(item), parent);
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
        if ((item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            button = new QRadioButton(textOf(item), parent);
        else
            button = new ManualRadioButton(textOf(item), parent);
        button->setAutoExclusive(false);
        break;
    default: {
        auto *push = new QPushButton(textOf(item), parent);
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
    QWidget *edit;
    if (item.style & ES_MULTILINE)
    {
        auto *text = new QPlainTextEdit(textOf(item), parent);
        text->setReadOnly(item.style & ES_READONLY);
        text->setLineWrapMode(item.style & WS_HSCROLL ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        QObject::connect(text, &QPlainTextEdit::textChanged, text, [notify] { notify(EN_CHANGE); });
        edit = text;
    }
    else
    {
        auto *line = new QLineEdit(textOf(item), parent);
        line->setReadOnly(item.style & ES_READONLY);
        if (item.style & ES_PASSWORD)
            line->setEchoMode(QLineEdit::Password);
        if (item.style & ES_NUMBER)
            line->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
        QObject::connect(line, &QLineEdit::textChanged, line, [notify] { notify(EN_CHANGE); });
        edit = line;
    }
    edit->installEventFilter(new FocusNotifier(edit, notify));
    return edit;
}

QWidget *makeStatic(const DialogItem &item, QWidget *parent, ControlNotify)
{
    auto *label = new QLabel(parent);
    if ((item.style & SS_TYPEMASK) == SS_ICON)
        return label;
    label->setText(staticText(item));
    label->setTextFormat(Qt::PlainText);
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

QWidget *makeComboBox(const DialogItem &item, QWidget *parent, ControlNotify notify)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable((item.style & 0x3) != CBS_DROPDOWNLIST);
    if (combo->isEditable())
        combo->setEditText(textOf(item));
    // Only a choice of the user is a selection change, not a selection made by the program.
    QObject::connect(combo, &QComboBox::activated, combo, [notify] { notify(CBN_SELCHANGE); });
    return combo;
}

std::map<QString, DialogControlFactory> &classes()
{
    static std::map<QString, DialogControlFactory> registry{
        {QStringLiteral("button"), makeButton},
        {QStringLiteral("edit"), makeEdit},
        {QStringLiteral("static"), makeStatic},
        {QStringLiteral("combobox"), makeComboBox},
    };
    return registry;
}

QString keyOf(const char *className)
{
    return QString::fromUtf8(className ? className : "").toCaseFolded();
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
