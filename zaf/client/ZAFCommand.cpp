/*
 * The constructors ask the framework's command class to make one command and keep it in mCommand.
 * When the command class cannot be reached, the wrapper still exists but holds no command, which
 * ZAFCommandGroup::Add tests through GetCommand().
 */
#include "zaf/client/ZAFCommand.h"

#include "zaf/client/FrameworkServices.h"

ZAFCommand::ZAFCommand(const ORX::String &menuPath) : ZAFCommand(0, menuPath, ShortcutKey(), nullptr, nullptr)
{
}

ZAFCommand::ZAFCommand(DWORD messageId, const ORX::String &menuPath, WORD modifiers, WORD key, HANDLE bitmap,
                       const ORX::String &text1, const ORX::String &text2, const ORX::String &caption,
                       const ORX::String &description, IUnknown *handler)
{
    // The key is widened before the shift so that it fills the upper word: key 0x70 with modifiers
    // 2 gives 0x00700002.
    if (IZAFCommandClass *commands = GetZAFCommandClass())
        commands->CreateCommand(messageId, menuPath.utf16(), static_cast<DWORD>(key) << 16 | modifiers,
                                bitmap, text1.utf16(), text2.utf16(), caption.utf16(), description.utf16(),
                                handler, mCommand.put());
}

ZAFCommand::ZAFCommand(DWORD messageId, const ORX::String &menuPath, const ShortcutKey &shortcut,
                       HANDLE bitmap, IUnknown *handler)
{
    if (IZAFCommandClass *commands = GetZAFCommandClass())
        commands->CreateCommand(messageId, menuPath.utf16(), shortcut.Accelerator(), bitmap, nullptr, nullptr,
                                nullptr, nullptr, handler, mCommand.put());
}

ZAFCommand::ZAFCommand(DWORD messageId, HMODULE module, const char16_t *resourceName, IUnknown *handler)
{
    if (IZAFCommandClass *commands = GetZAFCommandClass())
        commands->CreateCommandFromResource(messageId, module, resourceName, handler, mCommand.put());
}

HRESULT ZAFCommand::Execute()
{
    // A derived command that does not override this reports success without doing anything.
    return S_OK;
}

HRESULT ZAFCommand::Update(IZAFCommandEnabler *enabler)
{
    if (!enabler)
        return E_POINTER;
    return enabler->Enable(1);
}
