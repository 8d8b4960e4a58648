#pragma once
// A client's framework command: one command of the framework's command class, held with a reference
// and released when the wrapper dies. The command's handler (an object answering
// IZAFCommandHandler) receives its execute and update calls with the command's message id.

#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ShortcutKey.h"
#include "zaf/interfaces/IZAFCommand.h"

class ZAFCommand
{
public:
    // A command with only a menu path: message id 0, no accelerator, bitmap, texts or handler.
    explicit ZAFCommand(const ORX::String &menuPath);
    // The accelerator is key << 16 | modifiers; the bitmap is not owned.
    ZAFCommand(DWORD messageId, const ORX::String &menuPath, WORD modifiers, WORD key, HANDLE bitmap,
               const ORX::String &text1, const ORX::String &text2, const ORX::String &caption,
               const ORX::String &description, IUnknown *handler);
    // The shortcut as the accelerator, no texts.
    ZAFCommand(DWORD messageId, const ORX::String &menuPath, const ShortcutKey &shortcut, HANDLE bitmap,
               IUnknown *handler);
    // Read from the module's command resource of that name.
    ZAFCommand(DWORD messageId, HMODULE module, const char16_t *resourceName, IUnknown *handler);
    // Copies share the framework command.
    ZAFCommand(const ZAFCommand &other) = default;
    ZAFCommand &operator=(const ZAFCommand &other) = default;
    virtual ~ZAFCommand() = default;

    // Hooks of derived commands: by default Execute does nothing and Update enables the command.
    virtual HRESULT Execute();
    virtual HRESULT Update(IZAFCommandEnabler *enabler);

    // The framework command, no reference added; null when the command class could not be reached or
    // made no command.
    IZAFCommand *GetCommand() const { return mCommand.get(); }

private:
    COMPtr<IZAFCommand> mCommand;
};
