#include "platform/owl/TAcceleratorTable.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/VirtualKeys.h"

#include <QApplication>
#include <QChar>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

#include <set>

namespace {
constexpr UINT kFunctionKeys = 24;
// The property of a top-level window that names the frame whose keys it shares.
constexpr const char *kSharedKeysFrame = "owlSharedKeysFrame";
// The object name of the frame's child that follows the active window for its keys.
constexpr const char *kKeysGateName = "owlAcceleratorGate";

struct VirtualKey
{
    UINT code;
    int qtKey;
};

// The reverse of the translation of Qt keys (VirtualKeyFromQt) for the virtual-key codes with a key of
// their own: where several Qt keys give one code, the key that types it unshifted. Letters, digits, the
// keypad and F1 to F24 are ranges.
constexpr VirtualKey kVirtualKeys[] = {
    {VK_BACK, Qt::Key_Backspace},
    {VK_TAB, Qt::Key_Tab},
    {VK_CLEAR, Qt::Key_Clear},
    {VK_RETURN, Qt::Key_Return},
    {VK_PAUSE, Qt::Key_Pause},
    {VK_ESCAPE, Qt::Key_Escape},
    {VK_SPACE, Qt::Key_Space},
    {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},
    {VK_END, Qt::Key_End},
    {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},
    {VK_UP, Qt::Key_Up},
    {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},
    {VK_SNAPSHOT, Qt::Key_Print},
    {VK_INSERT, Qt::Key_Insert},
    {VK_DELETE, Qt::Key_Delete},
    {VK_HELP, Qt::Key_Help},
    {VK_OEM_1, Qt::Key_Semicolon},
    {VK_OEM_PLUS, Qt::Key_Equal},
    {VK_OEM_COMMA, Qt::Key_Comma},
    {VK_OEM_MINUS, Qt::Key_Minus},
    {VK_OEM_PERIOD, Qt::Key_Period},
    {VK_OEM_2, Qt::Key_Slash},
    {VK_OEM_3, Qt::Key_QuoteLeft},
    {VK_OEM_4, Qt::Key_BracketLeft},
    {VK_OEM_5, Qt::Key_Backslash},
    {VK_OEM_6, Qt::Key_BracketRight},
    {VK_OEM_7, Qt::Key_Apostrophe},
};

// The keypad's operator keys, VK_MULTIPLY to VK_DIVIDE (the separator between them has no key of its
// own).
constexpr int kKeypadOperators[] = {Qt::Key_Asterisk, Qt::Key_Plus,   0,
                                    Qt::Key_Minus,    Qt::Key_Period, Qt::Key_Slash};

// The key and any keypad modifier of a virtual-key code; key 0 when there is none.
QKeyCombination virtualKey(UINT code)
{
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return QKeyCombination(static_cast<Qt::Key>(code));
    if (code >= VK_NUMPAD0 && code <= VK_NUMPAD0 + 9)
        return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(Qt::Key_0 + (code - VK_NUMPAD0)));
    if (code >= VK_MULTIPLY && code <= VK_DIVIDE && kKeypadOperators[code - VK_MULTIPLY] != 0)
        return QKeyCombination(Qt::KeypadModifier,
                               static_cast<Qt::Key>(kKeypadOperators[code - VK_MULTIPLY]));
    if (code >= VK_F1 && code < VK_F1 + kFunctionKeys)
        return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + (code - VK_F1)));
    for (const VirtualKey &known : kVirtualKeys)
        if (known.code == code)
            return QKeyCombination(static_cast<Qt::Key>(known.qtKey));
    return QKeyCombination(static_cast<Qt::Key>(0));
}

// The key of a character: its upper-case form (Qt names printable keys by their upper-case
// character); control codes 1 to 26 stand for A to Z.
QKeyCombination characterKey(UINT character)
{
    if (character >= 1 && character <= 26)
        return QKeyCombination(static_cast<Qt::Key>('A' + character - 1));
    if (character < 0x20 || character > 0xFFFF || (character >= 0x7F && character < 0xA0))
        return QKeyCombination(static_cast<Qt::Key>(0));
    const QChar upper = QChar(static_cast<char16_t>(character)).toUpper();
    if (upper.isSurrogate())
        return QKeyCombination(static_cast<Qt::Key>(0));
    return QKeyCombination(static_cast<Qt::Key>(upper.unicode()));
}

// The keys of an accelerator; empty when no key of the keyboard gives it.
QKeySequence keysOf(const TAccelerator &accelerator)
{
    if (accelerator.key == 0)
        return {};
    const QKeyCombination combination =
        accelerator.flags & FVIRTKEY ? virtualKey(accelerator.key) : characterKey(accelerator.key);
    if (combination.key() == 0)
        return {};
    Qt::KeyboardModifiers held = combination.keyboardModifiers();
    if (accelerator.flags & FCONTROL)
        held |= Qt::ControlModifier;
    if (accelerator.flags & FSHIFT)
        held |= Qt::ShiftModifier;
    if (accelerator.flags & FALT)
        held |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(held, combination.key()));
}

// Qt's one-line text field claims two keys of Qt's X keyboard scheme ahead of every shortcut while it has the
// keyboard: Ctrl+E (to the end of the line) and Ctrl+U (the line cleared), which no document gives a field. A
// frame's key there (an accelerator, a macro's shortcut the user gave it, the show's Ctrl+U) did nothing. The
// field's claim is passed over, so the program's keys come first, as every key of a Windows edit's window
// does; with no shortcut on the key the field still acts on it. The field's other keys (Ctrl+A, Ctrl+C,
// Ctrl+V, Ctrl+X, Ctrl+Z, Ctrl+Shift+Z) stay the field's, as the Edit menu's keys act on the field.
class FieldKeysGate final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !oneLineField(watched))
            return false;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        return (key.modifiers() & Qt::ControlModifier) &&
               (key.matches(QKeySequence::MoveToEndOfLine) || key.matches(QKeySequence::DeleteCompleteLine));
    }

private:
    // A field of one line, also the text of an editable combo box (which has the keyboard for it).
    static bool oneLineField(const QObject *object)
    {
        if (qobject_cast<const QLineEdit *>(object))
            return true;
        const auto *combo = qobject_cast<const QComboBox *>(object);
        return combo && combo->isEditable();
    }
};

void passFieldKeysOver()
{
    static QPointer<FieldKeysGate> gate;
    if (gate || !qApp)
        return;
    gate = new FieldKeysGate(qApp);
    qApp->installEventFilter(gate);
}

// The top-level widget of the window that has the keyboard, or null.
QWidget *topLevelOf(const QWindow *window)
{
    if (!window)
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
    {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// The frame's keys keep their window context while any window but a sharing one is active, so they
// work exactly where they did before; while a sharing window is active they are application-wide, which
// Qt still holds back while a modal dialog is up.
void followActiveWindow(QWidget &frame, const QWindow *focus)
{
    const QWidget *active = topLevelOf(focus);
    const bool shared =
        active && active != &frame &&
        active->property(kSharedKeysFrame).value<QObject *>() == static_cast<QObject *>(&frame);
    const Qt::ShortcutContext context = shared ? Qt::ApplicationShortcut : Qt::WindowShortcut;
    for (QShortcut *shortcut :
         frame.findChildren<QShortcut *>(TAcceleratorTable::InstalledObjectName, Qt::FindDirectChildrenOnly))
    {
        if (shortcut->context() != context)
            shortcut->setContext(context);
    }
}
} // namespace

bool TAcceleratorTable::HasKey(const TAccelerator &accelerator)
{
    return !keysOf(accelerator).isEmpty();
}

void TAcceleratorTable::Install(TWindow &frame) const
{
    QWidget *widget = frame.GetWidget();
    if (!widget)
        return;
    // Shortcuts belong to the frame itself: their parent widget decides in which window they work.
    // The old ones stop at once and go once control is back in the event loop: keys are installed anew
    // while Qt walks the frame's children (an MDI child activated as the frame is shown again), and the
    // walk must not meet a child deleted under it.
    for (QShortcut *old : widget->findChildren<QShortcut *>(InstalledObjectName, Qt::FindDirectChildrenOnly))
    {
        old->setEnabled(false);
        old->setObjectName(QString());
        old->deleteLater();
    }
    const HWND target = frame.GetHandle();
    std::set<QKeySequence> taken;
    for (const TAccelerator &accelerator : mAccelerators)
    {
        const QKeySequence keys = keysOf(accelerator);
        if (keys.isEmpty() || !taken.insert(keys).second)
            continue;
        auto *shortcut = new QShortcut(keys, widget);
        shortcut->setObjectName(InstalledObjectName);
        const UINT command = accelerator.command;
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [target, command] {
            SendMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<int>(command), 1), 0);
        });
    }

    passFieldKeysOver();
    if (!widget->findChild<QObject *>(kKeysGateName, Qt::FindDirectChildrenOnly))
    {
        auto *gate = new QObject(widget);
        gate->setObjectName(kKeysGateName);
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, gate,
                         [widget](QWindow *focus) { followActiveWindow(*widget, focus); });
    }
    followActiveWindow(*widget, QGuiApplication::focusWindow());
}

void TAcceleratorTable::ShareKeys(TWindow &window, TWindow &frame)
{
    QWidget *sharing = window.GetWidget();
    QWidget *keys = frame.GetWidget();
    if (!sharing || !keys)
        return;
    sharing->setProperty(kSharedKeysFrame, QVariant::fromValue(static_cast<QObject *>(keys)));
    followActiveWindow(*keys, QGuiApplication::focusWindow());
}
