/*
 * Collects the messages of a running recording into a stack of lists. StartRecording lays down the
 * bottom list, BeginBlock and EndBlock move the top, HandleMessage adds to whatever is on top, and
 * StopRecording hands the bottom list back. The stack is non-empty exactly while mRecording is
 * true, and HandleMessage relies on this when it takes the top list unchecked.
 */
#include "host/macros/MacroRecorder.h"

#include "platform/owl/AsyncKeyState.h"
#include "platform/owl/VirtualKeys.h"

namespace {
constexpr DWORD kInitialStackCapacity = 32;
constexpr DWORD kIdleDepth = 0xFFFFFFFF;
} // namespace

bool IsShiftKeyDown()
{
    // Only the sign bit, down at this moment, counts; an earlier press does not.
    return GetAsyncKeyState(VK_SHIFT) < 0;
}

MacroRecorder::MacroRecorder(ShiftKeyQuery shiftDown)
    : mShiftDown(shiftDown ? std::move(shiftDown) : ShiftKeyQuery(&IsShiftKeyDown))
{
    // Deeper nesting still works; the vector then grows.
    mLists.reserve(kInitialStackCapacity);
}

MacroRecorder::~MacroRecorder() = default;

HRESULT MacroRecorder::StartRecording(IMessageContainer *list)
{
    if (mRecording)
        return E_FAIL;
    if (!list)
        return E_POINTER;
    mRecording = true;
    mLists.emplace_back(list);
    return S_OK;
}

HRESULT MacroRecorder::BeginBlock(IUnknown *block)
{
    // The block must answer both as a list and as a message. Both are checked before anything
    // changes, so a refused block leaves the recording as it was.
    COMPtr<IMessageContainer> inner = QueryAs<IMessageContainer>(block);
    if (!inner)
        return E_FAIL;
    // A block only opens inside a recording: without an open list there is nowhere to put it.
    if (mLists.empty())
        return E_FAIL;
    COMPtr<IMessage> blockMessage = QueryAs<IMessage>(block);
    if (!blockMessage)
        return E_FAIL;
    // The block goes into the list that was open so far, and only then does its inner list become
    // the top that receives the following messages.
    mLists.back()->Add(blockMessage.get());
    mLists.push_back(std::move(inner));
    return S_OK;
}

HRESULT MacroRecorder::EndBlock()
{
    // The bottom list stays until StopRecording, which needs it.
    if (mLists.size() > 1)
        mLists.pop_back();
    return S_OK;
}

HRESULT MacroRecorder::StopRecording(IMessageContainer **list)
{
    if (!list)
        return E_POINTER;
    *list = nullptr;
    if (!mRecording)
        return E_FAIL;
    // Blocks still open are closed implicitly: their lists leave the stack but live on in the
    // block messages added to their parents. The caller receives the reference taken at the start.
    mRecording = false;
    *list = mLists.front().detach();
    mLists.clear();
    return S_OK;
}

HRESULT MacroRecorder::IsRecording(SHORT *recording)
{
    if (!recording)
        return E_POINTER;
    *recording = mRecording ? -1 : 0;
    return S_OK;
}

HRESULT MacroRecorder::GetBlockDepth(DWORD *depth)
{
    // Only the macro's own list gives 0, two open blocks give 3 - 1 = 2, and no recording gives
    // 0xFFFFFFFF.
    if (!depth)
        return E_POINTER;
    *depth = mLists.empty() ? kIdleDepth : static_cast<DWORD>(mLists.size() - 1);
    return S_OK;
}

HRESULT MacroRecorder::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::MacroRecorder;
    return S_OK;
}

HRESULT MacroRecorder::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT MacroRecorder::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = ORX::String("MacroRecorder");
    return S_OK;
}

LONG MacroRecorder::HandleMessage(IMessage *message)
{
    if (!message || !mRecording)
        return 0;
    DWORD flags = 0;
    message->GetFlags(&flags);
    if (!(flags & MacroMsgFlag::NeverRecorded))
    {
        // Shift decides only whether the message is added. A RecordOnly message is stopped below
        // even when this rule drops it.
        const bool shiftRuleDrops = (flags & MacroMsgFlag::RecordWithShift) && !mShiftDown();
        if (!shiftRuleDrops)
            mLists.back()->Add(message);
        if (flags & MacroMsgFlag::RecordOnly)
            return 1;
    }
    // Also reached by NeverRecorded messages, for which RecordOnly is not looked at.
    return (flags & MacroMsgFlag::NotWhileRecording) ? 1 : 0;
}

HRESULT RegisterMacroRecorder(IObjectFactory *factory, IMacroRecorder **out, ShiftKeyQuery shiftDown)
{
    if (out)
        *out = nullptr;
    if (!factory)
        return E_POINTER;
    COMPtr<MacroRecorder> recorder(new MacroRecorder(std::move(shiftDown)));
    const HRESULT hr = factory->RegisterClassObject(static_cast<IZAFClassObject *>(recorder.get()));
    if (SUCCEEDED(hr) && out)
        *out = COMPtr<IMacroRecorder>(recorder.get()).detach();
    return hr;
}
