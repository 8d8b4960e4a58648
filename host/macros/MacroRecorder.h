#pragma once
// The macro recorder: one per process. It sits in the framework message processor's chain of
// pre-processors, sees every framework message before its handler and, while a recording runs,
// appends the message to the list that is open on top of its stack (the macro's own list at the
// bottom, the inner list of each open block above it). From each message's flags it also decides
// whether the message still reaches its handler during a recording.

#include "host/macros/MacroMsgFlags.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFMessageHandler.h"
#include "zaf/interfaces/IMacroPlayer.h"

#include <functional>
#include <vector>

// Whether the Shift key is held down at this moment.
using ShiftKeyQuery = std::function<bool()>;

// The Shift key's state as the window system reports it now (not as of the last input event).
bool IsShiftKeyDown();

class MacroRecorder final : public ComObject<IMacroRecorder, IZAFClassObject, ZAFMessageHandler>
{
public:
    // The Shift query defaults to IsShiftKeyDown.
    explicit MacroRecorder(ShiftKeyQuery shiftDown = {});

    // Answers IMacroRecorder, IZAFClassObject, IMessageHandler and IUnknown.

    // IMacroRecorder
    HRESULT StartRecording(IMessageContainer *list) override;
    HRESULT BeginBlock(IUnknown *block) override;
    // Pops block lists only: with no block open nothing changes.
    HRESULT EndBlock() override;
    HRESULT StopRecording(IMessageContainer **list) override;
    HRESULT IsRecording(SHORT *recording) override;
    HRESULT GetBlockDepth(DWORD *depth) override;

    // IZAFClassObject: class id 0x80000022, no category, "MacroRecorder".
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;

    // Records the message while a recording runs; answers 1 (stop the message) for a message that
    // must not reach its handler now, else 0.
    LONG HandleMessage(IMessage *message) override;

    bool Recording() const { return mRecording; }

private:
    ~MacroRecorder() override;

    ShiftKeyQuery mShiftDown;
    // Bottom: the macro's own list; above it the inner list of each open block.
    std::vector<COMPtr<IMessageContainer>> mLists;
    bool mRecording = false;
};

// Makes the process's recorder and registers it with the object factory as the class object
// 0x80000022; the factory's reference keeps it. Answers the factory's result; *out (may be null)
// receives the recorder with one reference on success.
HRESULT RegisterMacroRecorder(IObjectFactory *factory, IMacroRecorder **out, ShiftKeyQuery shiftDown = {});
