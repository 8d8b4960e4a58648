/*
 * Answers key-state questions from a record of the application's own key events, corrected by the
 * window system's view of the modifiers. The first question installs an event filter on the
 * running application, so a key pressed before then is not in the record. A question reads and
 * clears the key's pressed flag, then for Shift, Ctrl and Alt replaces the recorded down state
 * with a fresh one.
 */
#include "platform/owl/AsyncKeyState.h"

#include "platform/owl/VirtualKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <map>

namespace {
// The cast makes this the sign bit of a 16-bit SHORT, so a caller can test for a held key with
// state < 0.
constexpr SHORT kDown = static_cast<SHORT>(0x8000);
constexpr SHORT kPressedSinceAsked = 1;

// Follows the application's key events: which keys are down, and which were pressed since asked about.
class KeyWatcher final : public QObject
{
public:
    explicit KeyWatcher(QCoreApplication &application) : QObject(&application)
    {
        application.installEventFilter(this);
    }

    SHORT Ask(UINT virtualKey)
    {
        // A key not seen before gets a new entry here, which reads as up and not pressed.
        Key &key = mKeys[virtualKey];
        // Example: a key still held after its press gives 0x8001 to the first question, 0x8000 to
        // the next and 0 once it is released.
        const SHORT state =
            static_cast<SHORT>((key.down ? kDown : 0) | (key.pressed ? kPressedSinceAsked : 0));
        key.pressed = false;
        return state;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        {
            const auto *keyEvent = static_cast<QKeyEvent *>(event);
            const UINT code =
                VirtualKeyFromQt(keyEvent->key(), keyEvent->modifiers().testFlag(Qt::KeypadModifier));
            // Auto-repeat is skipped so that holding a key counts as one press.
            if (code != 0 && !keyEvent->isAutoRepeat())
            {
                Key &key = mKeys[code];
                key.down = event->type() == QEvent::KeyPress;
                // A release leaves the flag set, so a quick tap between two questions is still
                // noticed.
                key.pressed = key.pressed || key.down;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Key
    {
        bool down = false;
        bool pressed = false;
    };
    std::map<UINT, Key> mKeys;
};

// The watcher of the application that runs now, made on first use; it goes with its application.
KeyWatcher *watcher(QGuiApplication &application)
{
    static QPointer<KeyWatcher> current;
    if (!current || current->parent() != &application)
        current = new KeyWatcher(application);
    return current;
}
} // namespace

SHORT GetAsyncKeyState(int virtualKey)
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return 0;
    const UINT code = static_cast<UINT>(virtualKey);
    // Asked for the modifiers too, since this is what clears their pressed flag.
    SHORT state = watcher(*application)->Ask(code);
    if (code == VK_SHIFT || code == VK_CONTROL || code == VK_MENU)
    {
        const Qt::KeyboardModifier modifier = code == VK_SHIFT     ? Qt::ShiftModifier
                                              : code == VK_CONTROL ? Qt::ControlModifier
                                                                   : Qt::AltModifier;
        const bool down = QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
        state = static_cast<SHORT>((state & kPressedSinceAsked) | (down ? kDown : 0));
    }
    // One side of Shift or Ctrl: the window system's modifiers do not tell the sides apart, the key-state
    // tracker does.
    if (code == VK_LSHIFT || code == VK_RSHIFT || code == VK_LCONTROL || code == VK_RCONTROL)
        state = static_cast<SHORT>((state & kPressedSinceAsked) | (GetKeyState(virtualKey) & kDown));
    return state;
}
