#include "host/menus/AcceleratorTable.h"

#include "kscore/lib/client/COMPtr.h"
#include "kscore/lib/client/ShortcutKey.h"
#include "zafcore/interfaces/IZAFCommand.h"

#include <QChar>
#include <QShortcut>
#include <QWidget>

#include <set>

namespace {
constexpr DWORD kLastFunctionKey = 24;

struct VirtualKey
{
    DWORD code;
    int qtKey;
};

// Virtual-key codes with a key of their own; letters, digits, the keypad and F1 to F24 are ranges.
constexpr VirtualKey kVirtualKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},          {0x0C, Qt::Key_Clear},
    {0x0D, Qt::Key_Return},    {0x13, Qt::Key_Pause},        {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp},       {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},       {0x24, Qt::Key_Home},         {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},        {0x27, Qt::Key_Right},        {0x28, Qt::Key_Down},
    {0x2C, Qt::Key_Print},     {0x2D, Qt::Key_Insert},       {0x2E, Qt::Key_Delete},
    {0x2F, Qt::Key_Help},      {0xBA, Qt::Key_Semicolon},    {0xBB, Qt::Key_Equal},
    {0xBC, Qt::Key_Comma},     {0xBD, Qt::Key_Minus},        {0xBE, Qt::Key_Period},
    {0xBF, Qt::Key_Slash},     {0xC0, Qt::Key_QuoteLeft},    {0xDB, Qt::Key_BracketLeft},
    {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight}, {0xDE, Qt::Key_Apostrophe},
};

// The keypad's operator keys, 0x6A to 0x6F (0x6C, the separator, has no key of its own).
constexpr int kKeypadOperators[] = {Qt::Key_Asterisk, Qt::Key_Plus,   0,
                                    Qt::Key_Minus,    Qt::Key_Period, Qt::Key_Slash};

// The key and any keypad modifier of a virtual-key code; 0 when there is none.
QKeyCombination virtualKey(DWORD code)
{
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return QKeyCombination(static_cast<Qt::Key>(code));
    if (code >= 0x60 && code <= 0x69)
        return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(Qt::Key_0 + (code - 0x60)));
    if (code >= 0x6A && code <= 0x6F && kKeypadOperators[code - 0x6A] != 0)
        return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(kKeypadOperators[code - 0x6A]));
    if (code >= 0x70 && code < 0x70 + kLastFunctionKey)
        return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + (code - 0x70)));
    for (const VirtualKey &known : kVirtualKeys)
        if (known.code == code)
            return QKeyCombination(static_cast<Qt::Key>(known.qtKey));
    return QKeyCombination(static_cast<Qt::Key>(0));
}

// The key of a character: its upper-case form (Qt names printable keys by their upper-case
// character); control codes 1 to 26 stand for A to Z.
QKeyCombination characterKey(DWORD character)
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
} // namespace

QKeySequence AcceleratorTable::KeysOf(DWORD modifiers, DWORD key)
{
    if (key == 0)
        return {};
    QKeyCombination combination(static_cast<Qt::Key>(0));
    if (modifiers & ShortcutKey::FunctionKey)
    {
        if (key <= kLastFunctionKey)
            combination = QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + (key - 1)));
    }
    else if (modifiers & ShortcutKey::VirtualKey)
        combination = virtualKey(key);
    else
        combination = characterKey(key);
    if (combination.key() == 0)
        return {};

    Qt::KeyboardModifiers held = combination.keyboardModifiers();
    if (modifiers & ShortcutKey::Ctrl)
        held |= Qt::ControlModifier;
    if (modifiers & ShortcutKey::Shift)
        held |= Qt::ShiftModifier;
    if (modifiers & ShortcutKey::Alt)
        held |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(held, combination.key()));
}

HRESULT AcceleratorTable::Collect(IZAFCommandClass *commands, IZAFContextDescription *description)
{
    if (!commands || !description)
        return E_POINTER;
    COMPtr<IZAFEnumCommand> admitted;
    HRESULT hr = commands->EnumCommands(description, admitted.put());
    if (FAILED(hr) || !admitted)
        return FAILED(hr) ? hr : E_FAIL;
    IZAFCommand *command = nullptr;
    ULONG fetched = 0;
    while (admitted->Next(1, &command, &fetched) == S_OK && fetched == 1)
    {
        COMPtr<IZAFCommand> held = COMPtr<IZAFCommand>::adopt(command);
        DWORD commandId = 0;
        DWORD accelerator = 0;
        held->GetCommandId(&commandId);
        held->GetAccelerator(&accelerator);
        Add(accelerator, commands->WindowIdFromCommandId(commandId));
    }
    return S_OK;
}

void AcceleratorTable::Add(DWORD accelerator, DWORD windowCommandId)
{
    mEntries.push_back({windowCommandId, KeysOf(accelerator & 0xFFFF, accelerator >> 16)});
}

void AcceleratorTable::Install(QWidget &frame, std::function<void(DWORD windowCommandId)> run) const
{
    // Shortcuts belong to the frame itself: their parent widget decides in which window they work.
    qDeleteAll(frame.findChildren<QShortcut *>(InstalledObjectName, Qt::FindDirectChildrenOnly));
    std::set<QKeySequence> taken;
    for (const AcceleratorEntry &entry : mEntries)
    {
        if (entry.keys.isEmpty() || !taken.insert(entry.keys).second)
            continue;
        auto *shortcut = new QShortcut(entry.keys, &frame);
        shortcut->setObjectName(InstalledObjectName);
        const DWORD id = entry.windowCommandId;
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [run, id] { run(id); });
    }
}
