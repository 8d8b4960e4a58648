#pragma once
// The framework's command: what a menu item, a tool-bar button and an accelerator show and run. Made
// only by the command class, which enters it in the command table; its command id is fixed for its life.

#include "platform/OrxString.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFCommand.h"

template <class T> class CIArray;

// What a new command is made of.
struct CommandValues
{
    DWORD messageId = 0;
    ORX::String menuPath;
    // key << 16 | modifiers
    DWORD accelerator = 0;
    // Not owned: the command never frees it.
    HANDLE bitmap = nullptr;
    ORX::String text1;
    ORX::String text2;
    ORX::String caption;
    ORX::String description;
    // Not referenced: its owner outlives the command.
    IUnknown *handler = nullptr;
};

class CommandImpl final : public ComObject<IZAFCommand>
{
public:
    // A new command in the command table, with one reference in *out; E_OUTOFMEMORY (and null) when
    // every command id is taken. The current command class is told that the commands changed.
    static HRESULT Create(CommandValues values, IZAFCommand **out);
    // The command behind a framework command; null for a command that the command class did not make.
    static CommandImpl *From(IZAFCommand *command);

    HRESULT SetMenuPath(const char16_t *path) override;
    HRESULT SetAccelerator(DWORD accelerator) override;
    HRESULT SetBitmap(HANDLE bitmap) override;
    HRESULT SetExtraTexts(const char16_t *text1, const char16_t *text2) override;
    HRESULT SetCaption(const char16_t *caption) override;
    HRESULT SetDescription(const char16_t *description) override;
    HRESULT GetInfo(HANDLE *bitmap, ORX::String *text1, ORX::String *text2) override;
    HRESULT GetAccelerator(DWORD *accelerator) override;
    HRESULT GetCommandId(DWORD *commandId) override;

    DWORD CommandId() const { return mSlot + ZafCommandId::First; }
    DWORD MessageId() const { return mMessageId; }
    const ORX::String &MenuPath() const { return mMenuPath; }
    const ORX::String &Caption() const { return mCaption; }
    const ORX::String &Description() const { return mDescription; }
    // The handler object's command-handler face, asked for on first use and kept without a reference;
    // null when the command has no handler.
    IZAFCommandHandler *Handler();
    // The identity (IUnknown) of the context object, asked for on first use and kept without a
    // reference; null when the command has no context.
    IUnknown *ContextIdentity();
    // A command joining a group takes the group's handler and context where it has none, and the
    // group's category in the upper half of a message id that has none.
    void JoinGroup(IUnknown *handler, IUnknown *context, WORD category);

private:
    // The command table is a CIArray that does not own its commands; it never deletes one.
    friend class CIArray<CommandImpl>;

    explicit CommandImpl(CommandValues values);
    // Empties the table slot and tells the command class that the commands changed.
    ~CommandImpl() override;

    static constexpr DWORD kNoSlot = 0xFFFFFFFF;

    ORX::String mCaption;
    ORX::String mDescription;
    ORX::String mMenuPath;
    ORX::String mText1;
    ORX::String mText2;
    HANDLE mBitmap;
    WORD mModifiers;
    WORD mKey;
    DWORD mMessageId;
    IZAFCommandHandler *mHandler = nullptr;
    IUnknown *mContextIdentity = nullptr;
    IUnknown *mHandlerObject;
    IUnknown *mContextObject = nullptr;
    DWORD mSlot = kNoSlot;
};
