/*
 * Builds a command, gives it a slot in CommandTable and empties that slot when the command dies,
 * telling the current CommandClass both times. The setters change stored values without a
 * notification. The handler and context interfaces are looked up from raw pointers on first use
 * and cached.
 */
#include "zafcore/commands/CommandImpl.h"

#include "platform/com/COMPtr.h"
#include "zafcore/commands/CommandClass.h"
#include "zafcore/commands/CommandTable.h"

#include <new>

namespace {
ORX::String textOrEmpty(const char16_t *text)
{
    return text ? ORX::String(text) : ORX::String();
}
} // namespace

HRESULT CommandImpl::Create(CommandValues values, IZAFCommand **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto *command = new (std::nothrow) CommandImpl(std::move(values));
    if (!command)
        return E_OUTOFMEMORY;
    // Enter writes mSlot, from which CommandId is computed, so it must succeed before the command
    // is handed out or announced.
    if (!CommandTable::Enter(command, &command->mSlot))
    {
        // Enter sets the slot only on success, so mSlot is still kNoSlot and the destructor
        // neither vacates a slot nor notifies.
        delete command;
        return E_OUTOFMEMORY;
    }
    // The caller's reference is in place before observers run, so one that takes and drops a
    // reference cannot destroy the new command.
    command->AddRef();
    *out = command;
    if (CommandClass *commands = CommandClass::Current())
        commands->OnTableChanged();
    return S_OK;
}

CommandImpl *CommandImpl::From(IZAFCommand *command)
{
    return dynamic_cast<CommandImpl *>(command);
}

CommandImpl::CommandImpl(CommandValues values)
    : mCaption(std::move(values.caption)), mDescription(std::move(values.description)),
      mMenuPath(std::move(values.menuPath)), mText1(std::move(values.text1)), mText2(std::move(values.text2)),
      mBitmap(values.bitmap), mModifiers(static_cast<WORD>(values.accelerator & 0xFFFF)),
      mKey(static_cast<WORD>(values.accelerator >> 16)), mMessageId(values.messageId),
      mHandlerObject(values.handler)
{
}

CommandImpl::~CommandImpl()
{
    if (mSlot == kNoSlot)
        return;
    // The slot is emptied before the notification, so observers that walk the table do not meet
    // the dying command.
    CommandTable::Vacate(mSlot);
    if (CommandClass *commands = CommandClass::Current())
        commands->OnTableChanged();
}

HRESULT CommandImpl::SetMenuPath(const char16_t *path)
{
    mMenuPath = textOrEmpty(path);
    return S_OK;
}

HRESULT CommandImpl::SetAccelerator(DWORD accelerator)
{
    // The low word holds the modifiers and the high word the key: 0x005A0001 gives modifiers 1 and
    // key 0x5A.
    mModifiers = static_cast<WORD>(accelerator & 0xFFFF);
    mKey = static_cast<WORD>(accelerator >> 16);
    return S_OK;
}

HRESULT CommandImpl::SetBitmap(HANDLE bitmap)
{
    mBitmap = bitmap;
    return S_OK;
}

HRESULT CommandImpl::SetExtraTexts(const char16_t *text1, const char16_t *text2)
{
    mText1 = textOrEmpty(text1);
    mText2 = textOrEmpty(text2);
    return S_OK;
}

HRESULT CommandImpl::SetCaption(const char16_t *caption)
{
    mCaption = textOrEmpty(caption);
    return S_OK;
}

HRESULT CommandImpl::SetDescription(const char16_t *description)
{
    mDescription = textOrEmpty(description);
    return S_OK;
}

HRESULT CommandImpl::GetInfo(HANDLE *bitmap, ORX::String *text1, ORX::String *text2)
{
    if (bitmap)
        *bitmap = mBitmap;
    if (text1)
        *text1 = mText1;
    if (text2)
        *text2 = mText2;
    return S_OK;
}

HRESULT CommandImpl::GetAccelerator(DWORD *accelerator)
{
    if (!accelerator)
        return E_POINTER;
    *accelerator = static_cast<DWORD>(mKey) << 16 | mModifiers;
    return S_OK;
}

HRESULT CommandImpl::GetCommandId(DWORD *commandId)
{
    if (!commandId)
        return E_POINTER;
    *commandId = CommandId();
    return S_OK;
}

IZAFCommandHandler *CommandImpl::Handler()
{
    // A query that yields null is not remembered and is repeated on the next call. A cached face
    // cannot go stale through JoinGroup, which replaces mHandlerObject only while it is null.
    if (!mHandler && mHandlerObject)
        mHandler = QueryAs<IZAFCommandHandler>(mHandlerObject).get();
    return mHandler;
}

IUnknown *CommandImpl::ContextIdentity()
{
    // COM gives one IUnknown pointer per object whichever interface is asked, so contexts can be
    // compared by address.
    if (!mContextIdentity && mContextObject)
        mContextIdentity = COMPtr<IUnknown>(mContextObject, IID_IUnknown).get();
    return mContextIdentity;
}

void CommandImpl::JoinGroup(IUnknown *handler, IUnknown *context, WORD category)
{
    if (!mHandlerObject)
        mHandlerObject = handler;
    if (!mContextObject)
        mContextObject = context;
    // Category 0x0012 turns message id 0x0005 into 0x00120005. An id of 0x10000 or more already
    // has an upper half and is kept.
    if (mMessageId < 0x10000)
        mMessageId = static_cast<DWORD>(category) << 16 | (mMessageId & 0xFFFF);
}
