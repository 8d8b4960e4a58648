#include "platform/owl/VirtualKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputEvent>
#include <QKeyEvent>

#include <unordered_map>

namespace {
const std::unordered_map<int, UINT> &namedKeys()
{
    static const std::unordered_map<int, UINT> keys{
        {Qt::Key_Backspace, VK_BACK},
        {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Clear, VK_CLEAR},
        {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},
        {Qt::Key_AltGr, VK_MENU},
        {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, VK_CAPITAL},
        {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},
        {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Select, VK_SELECT},
        {Qt::Key_Printer, VK_PRINT},
        {Qt::Key_Print, VK_SNAPSHOT},
        {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Help, VK_HELP},
        {Qt::Key_Meta, VK_LWIN},
        {Qt::Key_Super_L, VK_LWIN},
        {Qt::Key_Menu, VK_APPS},
        {Qt::Key_NumLock, VK_NUMLOCK},
        {Qt::Key_ScrollLock, VK_SCROLL},
        // Punctuation, unshifted and shifted, by the key that types it on a US layout.
        {Qt::Key_Semicolon, VK_OEM_1},
        {Qt::Key_Colon, VK_OEM_1},
        {Qt::Key_Equal, VK_OEM_PLUS},
        {Qt::Key_Plus, VK_OEM_PLUS},
        {Qt::Key_Comma, VK_OEM_COMMA},
        {Qt::Key_Less, VK_OEM_COMMA},
        {Qt::Key_Minus, VK_OEM_MINUS},
        {Qt::Key_Underscore, VK_OEM_MINUS},
        {Qt::Key_Period, VK_OEM_PERIOD},
        {Qt::Key_Greater, VK_OEM_PERIOD},
        {Qt::Key_Slash, VK_OEM_2},
        {Qt::Key_Question, VK_OEM_2},
        {Qt::Key_QuoteLeft, VK_OEM_3},
        {Qt::Key_AsciiTilde, VK_OEM_3},
        {Qt::Key_BracketLeft, VK_OEM_4},
        {Qt::Key_BraceLeft, VK_OEM_4},
        {Qt::Key_Backslash, VK_OEM_5},
        {Qt::Key_Bar, VK_OEM_5},
        {Qt::Key_BracketRight, VK_OEM_6},
        {Qt::Key_BraceRight, VK_OEM_6},
        {Qt::Key_Apostrophe, VK_OEM_7},
        {Qt::Key_QuoteDbl, VK_OEM_7},
        // Shifted digits.
        {Qt::Key_Exclam, '1'},
        {Qt::Key_At, '2'},
        {Qt::Key_NumberSign, '3'},
        {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'},
        {Qt::Key_AsciiCircum, '6'},
        {Qt::Key_Ampersand, '7'},
        {Qt::Key_Asterisk, '8'},
        {Qt::Key_ParenLeft, '9'},
        {Qt::Key_ParenRight, '0'},
    };
    return keys;
}

UINT keypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return VK_NUMPAD0 + static_cast<UINT>(qtKey - Qt::Key_0);
    switch (qtKey)
    {
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return VK_DECIMAL;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        return 0;
    }
}
} // namespace

UINT VirtualKeyFromQt(int qtKey, bool keypad)
{
    if (keypad)
    {
        if (UINT key = keypadKey(qtKey))
            return key;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + static_cast<UINT>(qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + static_cast<UINT>(qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    auto found = namedKeys().find(qtKey);
    return found != namedKeys().end() ? found->second : 0;
}

namespace {
// The X11 key symbols of the two Shift and the two Ctrl keys, as key events carry them.
constexpr quint32 kShiftLeftSymbol = 0xFFE1;
constexpr quint32 kShiftRightSymbol = 0xFFE2;
constexpr quint32 kControlLeftSymbol = 0xFFE3;
constexpr quint32 kControlRightSymbol = 0xFFE4;

// A modifier with two keys: which of them are down.
struct KeyPair
{
    bool left = false;
    bool right = false;

    bool Either() const { return left || right; }
    // A press or release of one key; a key event without a symbol of either side counts as the left key.
    void Hear(bool down, quint32 symbol, quint32 rightSymbol)
    {
        (symbol == rightSymbol ? right : left) = down;
    }
    // The modifier as an event states it: up means both keys are up; down with neither known down
    // counts as the left key.
    void Take(bool down)
    {
        if (!down)
            left = right = false;
        else if (!Either())
            left = true;
    }
};

// Shift, Ctrl and Alt as the program's own input left them: each press and release of the key, and the
// modifiers of every key, button and wheel event, which also catch a key pressed or released while
// another program had the keyboard. Qt's own query asks the window system, which knows nothing of input
// that the program is handed by other means (a test's key clicks, an input method). GUI thread.
class KeyStateTracker : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool down = event->type() == QEvent::KeyPress;
            switch (key->key())
            {
            case Qt::Key_Shift:
                mShift.Hear(down, key->nativeVirtualKey(), kShiftRightSymbol);
                break;
            case Qt::Key_Control:
                mControl.Hear(down, key->nativeVirtualKey(), kControlRightSymbol);
                break;
            case Qt::Key_Alt:
            case Qt::Key_AltGr:
                mAlt = down;
                break;
            default:
                Take(key->modifiers());
                break;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            Take(static_cast<QInputEvent *>(event)->modifiers());
            break;
        default:
            break;
        }
        return false;
    }

    bool IsDown(UINT virtualKey) const
    {
        switch (virtualKey)
        {
        case VK_SHIFT:
            return mShift.Either();
        case VK_LSHIFT:
            return mShift.left;
        case VK_RSHIFT:
            return mShift.right;
        case VK_CONTROL:
            return mControl.Either();
        case VK_LCONTROL:
            return mControl.left;
        case VK_RCONTROL:
            return mControl.right;
        case VK_MENU:
            return mAlt;
        default:
            return false;
        }
    }

private:
    void Take(Qt::KeyboardModifiers modifiers)
    {
        mShift.Take(modifiers.testFlag(Qt::ShiftModifier));
        mControl.Take(modifiers.testFlag(Qt::ControlModifier));
        mAlt = modifiers.testFlag(Qt::AltModifier);
    }

    KeyPair mShift;
    KeyPair mControl;
    bool mAlt = false;
};

KeyStateTracker *gTracker = nullptr;
} // namespace

void owl_detail::TrackKeyState()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (gTracker || !application)
        return;
    gTracker = new KeyStateTracker;
    gTracker->moveToThread(application->thread());
    // A child of the application, deleted with it.
    gTracker->setParent(application);
    application->installEventFilter(gTracker);
    QObject::connect(gTracker, &QObject::destroyed, [] { gTracker = nullptr; });
}

SHORT GetKeyState(int virtualKey)
{
    constexpr SHORT kDown = static_cast<SHORT>(0x8000);
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    switch (static_cast<UINT>(virtualKey))
    {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_MENU:
        if (gTracker)
            down = gTracker->IsDown(static_cast<UINT>(virtualKey));
        else
        {
            const UINT code = static_cast<UINT>(virtualKey);
            const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
            down = modifiers.testFlag(code == VK_SHIFT || code == VK_LSHIFT       ? Qt::ShiftModifier
                                      : code == VK_CONTROL || code == VK_LCONTROL ? Qt::ControlModifier
                                                                                  : Qt::AltModifier);
        }
        break;
    case VK_RSHIFT:
    case VK_RCONTROL:
        down = gTracker && gTracker->IsDown(static_cast<UINT>(virtualKey));
        break;
    case VK_LBUTTON:
        down = buttons.testFlag(Qt::LeftButton);
        break;
    case VK_RBUTTON:
        down = buttons.testFlag(Qt::RightButton);
        break;
    case VK_MBUTTON:
        down = buttons.testFlag(Qt::MiddleButton);
        break;
    default:
        break;
    }
    return down ? kDown : 0;
}
