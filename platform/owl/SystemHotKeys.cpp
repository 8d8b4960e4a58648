/*
 * Keeps a list of hot keys, each bound to a window and an id, and posts WM_HOTKEY to that window
 * when a matching press arrives. One service, made on first use, owns the list and picks its
 * source of presses in its constructor: with an X11 connection it grabs keys on the root window
 * and reads native events, without one it filters the key events of the program's widgets.
 * Registering grabs before the key enters the list, and unregistering takes it off the list before
 * the grab is released, because both steps search the list for another key on the same grab.
 */
#include "platform/owl/SystemHotKeys.h"

#include "platform/owl/TWindow.h"
#include "platform/owl/VirtualKeys.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr xcb_keysym_t kKeysymF1 = 0xFFBE;
constexpr xcb_keysym_t kKeysymNumLock = 0xFF7F;
constexpr xcb_keysym_t kKeysymKeypad0 = 0xFFB0;

// The X11 key symbol of a virtual key; 0 for keys the layer does not name.
xcb_keysym_t KeysymOf(UINT virtualKey)
{
    // Both ranges run in step, so an offset suffices: VK_F5 is 4 past VK_F1 and gives 0xFFBE + 4 =
    // 0xFFC2.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24)
        return kKeysymF1 + (virtualKey - VK_F1);
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return 'a' + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return virtualKey;
    if (virtualKey >= VK_NUMPAD0 && virtualKey < VK_NUMPAD0 + 10)
        return kKeysymKeypad0 + (virtualKey - VK_NUMPAD0);
    struct Named
    {
        UINT virtualKey;
        xcb_keysym_t keysym;
    };
    static constexpr Named named[] = {
        {VK_SPACE, 0x0020}, {VK_RETURN, 0xFF0D}, {VK_ESCAPE, 0xFF1B}, {VK_TAB, 0xFF09},
        {VK_BACK, 0xFF08},  {VK_INSERT, 0xFF63}, {VK_DELETE, 0xFFFF}, {VK_HOME, 0xFF50},
        {VK_END, 0xFF57},   {VK_PRIOR, 0xFF55},  {VK_NEXT, 0xFF56},   {VK_LEFT, 0xFF51},
        {VK_UP, 0xFF52},    {VK_RIGHT, 0xFF53},  {VK_DOWN, 0xFF54},   {VK_PAUSE, 0xFF13},
    };
    for (const Named &key : named)
        if (key.virtualKey == virtualKey)
            return key.keysym;
    return 0;
}

// Window and id together identify an entry, so two windows may use the same id, and several
// entries may name the same keys.
struct HotKey
{
    HWND window;
    int id;
    UINT modifiers;
    UINT virtualKey;
    // X11 only: the grabbed key code and modifier mask.
    xcb_keycode_t keycode = 0;
    uint16_t mask = 0;
};

// The registered keys of the process and the one filter that turns their presses into WM_HOTKEY: the
// display's key events on X11, the program's key events elsewhere. Made on first use; it goes with the
// application.
class HotKeyService final : public QObject, public QAbstractNativeEventFilter
{
public:
    static HotKeyService *Instance()
    {
        static QPointer<HotKeyService> service;
        // The pointer clears itself when the application deletes the service, so a later
        // application gets a new one; with no application the answer is null.
        if (!service && QGuiApplication::instance())
            service = new HotKeyService;
        return service.data();
    }

    bool Register(HWND window, int id, UINT modifiers, UINT virtualKey)
    {
        if (!window || find(window, id) != mKeys.end())
            return false;
        // Other modifier bits are dropped, since presses are compared by equality with a value
        // built from these three alone.
        HotKey key{window, id, modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT), virtualKey};
        if (mConnection && !grab(key))
            return false;
        if (!mConnection && virtualKey == 0)
            return false;
        mKeys.push_back(key);
        return true;
    }

    bool Unregister(HWND window, int id)
    {
        const auto found = find(window, id);
        if (found == mKeys.end())
            return false;
        // Copied because erase ends the life of the entry, and erased first so that
        // grabbedElsewhere does not find the key itself.
        const HotKey key = *found;
        mKeys.erase(found);
        if (mConnection && !grabbedElsewhere(key))
            ungrab(key);
        return true;
    }

    bool FromDisplay() const { return mConnection != nullptr; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent with SendEvent; masking it off leaves the event type.
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
            return false;
        const auto *press = static_cast<const xcb_key_press_event_t *>(message);
        // Grabbed presses are reported on the root window; those reported on other windows pass on
        // to Qt.
        if (press->event != mRoot)
            return false;
        const UINT modifiers = modifiersOfMask(press->state);
        bool fired = false;
        // The loop runs over a copy, so a change to mKeys meanwhile cannot break it, and fire
        // stands before || so that each match is posted.
        for (const HotKey &key : std::vector<HotKey>(mKeys))
            if (key.keycode == press->detail && key.modifiers == modifiers)
                fired = fire(key) || fired;
        return fired;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt gives a press to the native window object first and then to a widget; counting
        // widgets alone keeps one press from firing twice.
        if (mConnection || event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *press = static_cast<QKeyEvent *>(event);
        const UINT virtualKey =
            VirtualKeyFromQt(press->key(), (press->modifiers() & Qt::KeypadModifier) != 0);
        UINT modifiers = 0;
        if (press->modifiers() & Qt::ControlModifier)
            modifiers |= MOD_CONTROL;
        if (press->modifiers() & Qt::ShiftModifier)
            modifiers |= MOD_SHIFT;
        if (press->modifiers() & Qt::AltModifier)
            modifiers |= MOD_ALT;
        bool fired = false;
        for (const HotKey &key : std::vector<HotKey>(mKeys))
            if (key.virtualKey == virtualKey && key.modifiers == modifiers)
                fired = fire(key) || fired;
        return fired;
    }

private:
    HotKeyService() : QObject(QGuiApplication::instance())
    {
        // The interface is null off X11, which leaves mConnection null and selects the widget
        // filter; the connection stays Qt's to close.
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            mConnection = x11->connection();
        if (mConnection)
        {
            const xcb_setup_t *setup = xcb_get_setup(mConnection);
            mRoot = xcb_setup_roots_iterator(setup).data->root;
            mNumLockMask = numLockMask();
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
        else
            QCoreApplication::instance()->installEventFilter(this);
    }

    std::vector<HotKey>::iterator find(HWND window, int id)
    {
        for (auto key = mKeys.begin(); key != mKeys.end(); ++key)
            if (key->window == window && key->id == id)
                return key;
        return mKeys.end();
    }

    static bool fire(const HotKey &key)
    {
        // Ctrl with VK_F5 (0x74) gives 0x740002.
        const LPARAM lParam = static_cast<LPARAM>((key.virtualKey << 16) | key.modifiers);
        return PostMessage(key.window, WM_HOTKEY, static_cast<WPARAM>(key.id), lParam);
    }

    // Lock bits are left out, so Ctrl pressed with NumLock on still equals a registered
    // MOD_CONTROL.
    static UINT modifiersOfMask(uint16_t state)
    {
        UINT modifiers = 0;
        if (state & XCB_MOD_MASK_CONTROL)
            modifiers |= MOD_CONTROL;
        if (state & XCB_MOD_MASK_SHIFT)
            modifiers |= MOD_SHIFT;
        if (state & XCB_MOD_MASK_1)
            modifiers |= MOD_ALT;
        return modifiers;
    }

    static uint16_t maskOfModifiers(UINT modifiers)
    {
        uint16_t mask = 0;
        if (modifiers & MOD_CONTROL)
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & MOD_SHIFT)
            mask |= XCB_MOD_MASK_SHIFT;
        if (modifiers & MOD_ALT)
            mask |= XCB_MOD_MASK_1;
        return mask;
    }

    // The key code that types the symbol in any column of the display's keyboard map; 0 for none.
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(mConnection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
            xcb_get_keyboard_mapping_reply(
                mConnection, xcb_get_keyboard_mapping(mConnection, setup->min_keycode, count), nullptr),
            &std::free);
        if (!map || map->keysyms_per_keycode == 0)
            return 0;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(map.get());
        const int length = xcb_get_keyboard_mapping_keysyms_length(map.get());
        // The symbols lie in rows, one row per key code: with 7 per row and a lowest code of 8,
        // index 212 is in row 30, key code 38.
        for (int i = 0; i < length; ++i)
            if (symbols[i] == keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + i / map->keysyms_per_keycode);
        return 0;
    }

    // The modifier bit that NumLock sets; Mod2 where the display does not say.
    uint16_t numLockMask()
    {
        const xcb_keycode_t numLock = keycodeOf(kKeysymNumLock);
        std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> map(
            xcb_get_modifier_mapping_reply(mConnection, xcb_get_modifier_mapping(mConnection), nullptr),
            &std::free);
        // Unused slots of the modifier map hold 0, so a key code of 0 must not be searched for.
        if (numLock && map)
        {
            const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(map.get());
            // Rows follow the order of the mask bits: a match in row 4 gives 1 << 4 = 16, which is
            // Mod2.
            for (int modifier = 0; modifier < 8; ++modifier)
                for (int k = 0; k < map->keycodes_per_modifier; ++k)
                    if (codes[modifier * map->keycodes_per_modifier + k] == numLock)
                        return static_cast<uint16_t>(1u << modifier);
        }
        return XCB_MOD_MASK_2;
    }

    // The masks a key is grabbed with: as asked, and with NumLock, CapsLock or both on.
    std::vector<uint16_t> masksOf(uint16_t mask) const
    {
        // X11 matches a grab's modifiers exactly, hence four grabs: with NumLock on Mod2, Ctrl (4)
        // gives 4, 6, 20 and 22.
        return {mask, static_cast<uint16_t>(mask | XCB_MOD_MASK_LOCK),
                static_cast<uint16_t>(mask | mNumLockMask),
                static_cast<uint16_t>(mask | XCB_MOD_MASK_LOCK | mNumLockMask)};
    }

    // Searches this process's own list: entries with the same key code and mask share one grab,
    // made for the first and released with the last.
    bool grabbedElsewhere(const HotKey &key) const
    {
        for (const HotKey &other : mKeys)
            if (other.keycode == key.keycode && other.mask == key.mask)
                return true;
        return false;
    }

    bool grab(HotKey &key)
    {
        const xcb_keysym_t keysym = KeysymOf(key.virtualKey);
        key.keycode = keysym ? keycodeOf(keysym) : 0;
        if (!key.keycode)
            return false;
        key.mask = maskOfModifiers(key.modifiers);
        if (grabbedElsewhere(key))
            return true;
        for (uint16_t mask : masksOf(key.mask))
        {
            // The checked request waits for the server's answer, so a combination held by another
            // client shows here as an error; masks grabbed before it are then released.
            xcb_generic_error_t *error = xcb_request_check(
                mConnection, xcb_grab_key_checked(mConnection, 1, mRoot, mask, key.keycode,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            if (error)
            {
                std::free(error);
                ungrab(key);
                return false;
            }
        }
        return true;
    }

    void ungrab(const HotKey &key)
    {
        for (uint16_t mask : masksOf(key.mask))
            xcb_ungrab_key(mConnection, key.keycode, mRoot, mask);
        // Ungrab requests wait in xcb's output buffer; without the flush the key could stay taken
        // from other programs.
        xcb_flush(mConnection);
    }

    xcb_connection_t *mConnection = nullptr;
    xcb_window_t mRoot = 0;
    uint16_t mNumLockMask = XCB_MOD_MASK_2;
    std::vector<HotKey> mKeys;
};

} // namespace

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey)
{
    HotKeyService *service = HotKeyService::Instance();
    return service && service->Register(window, id, modifiers, virtualKey) ? TRUE : FALSE;
}

BOOL UnregisterHotKey(HWND window, int id)
{
    HotKeyService *service = HotKeyService::Instance();
    return service && service->Unregister(window, id) ? TRUE : FALSE;
}

namespace owl_detail {
// Asking makes the service if need be; without an application object there is none and the answer
// is false.
bool HotKeysGrabbedFromDisplay()
{
    HotKeyService *service = HotKeyService::Instance();
    return service && service->FromDisplay();
}
} // namespace owl_detail
