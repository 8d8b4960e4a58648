#pragma once
// The macro menu object: the Tools|Macros submenu that starts and stops recordings, inserts the
// host's own steps (message box, sound, repeat block, wait) into a recording and opens a macro of the
// active show in the macro view, and the executor of those steps when a player plays them. It lives in the
// application's message-handler chain, which keeps it alive, and installs the macro recorder in the
// framework's message processor.

#include "host/macros/MacroSystemDialogs.h"
#include "host/macros/MacroWaitClock.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFCommandGroup.h"
#include "zaf/client/ZAFEventHandler.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IMacroPlayer.h"
#include "zaf/interfaces/IZAFApplication.h"

#include <functional>
#include <memory>
#include <vector>

// The GUID whose dynamic id category numbers the macro menu's commands and the host's steps.
inline constexpr GUID kMacroMessageFamily = MakeGuid("{3401AD8A-F73B-425E-AC34-FA578248D27A}");
// The category of that GUID, asked for once (0 while the framework cannot be reached).
WORD GetMacroMessageBase();

// Ids of the host's own steps.
namespace MacroStepId {
inline constexpr ZAFId Wait = 0x80010017;
inline constexpr ZAFId Repeat = 0x80010018;
inline constexpr ZAFId MessageBox = 0x80010019;
inline constexpr ZAFId PlaySound = 0x8001001a;
} // namespace MacroStepId

// Record type words of the host's steps.
namespace MacroStepRecord {
inline constexpr DWORD Wait = 0x1133;
inline constexpr DWORD MessageBox = 0x117;
inline constexpr DWORD PlaySound = 0x7;
} // namespace MacroStepRecord

// Indexes of the macro menu's commands (the low half of their message ids).
namespace MacroCommand {
inline constexpr WORD Record = 0;
inline constexpr WORD Message = 1;
inline constexpr WORD PlaySound = 2;
inline constexpr WORD BeginRepeat = 3;
inline constexpr WORD EndRepeat = 4;
inline constexpr WORD Wait = 5;
inline constexpr WORD View = 6;
} // namespace MacroCommand

// What the macro menu stands on besides the framework.
struct MacroSystemServices
{
    // None: the step commands do nothing, a stopped recording is kept as it is (as if the new-macro
    // dialog had answered OK) and a played message box is not shown.
    std::shared_ptr<IMacroSystemDialogs> dialogs;
    // Plays a wave file without waiting for it; a file that cannot be played is ignored. None: no
    // sound.
    std::function<void(const ORX::String &path)> playSound;
    // Shows the macro of the show in a view of its own. None: the show's macro view, in a view site
    // of the main frame.
    std::function<void(IDocument *show, IMacro *macro)> viewMacro;
    MacroLocalClock localNow;
    MacroTimeFormat timeFormat = UserTimeFormat();
};

// Answers IZAFCommandHandler, IMessageHandler and IUnknown.
class MacroSystemUI final
    : public ComObject<Also<IZAFCommandHandler, ZAFEventHandler>, Mixin<ZAFEventHandler>,
                       Mixin<ZAFObjectDiags>, Also<IMessageHandler, ZAFMessageHandler>>
{
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandler)

public:
    // Joins the application's message-handler chain (which keeps the object), declares the macro
    // commands and adds the process's macro recorder to the framework's message processor. The
    // returned pointer holds a reference of the caller's own.
    static COMPtr<MacroSystemUI> Create(IZAFApplication *application, MacroSystemServices services = {});

    // Leaves the application's message-handler chain, which then lets go of the object and, when it
    // holds the last reference, of its commands. Nothing when it is in no chain (the application has
    // gone or was shut down).
    void Leave();

    // The repeat step is taken here, as its handler needs the message itself.
    LONG HandleMessage(IMessage *message) override;

    // The framework commands in creation order (a separator second and second to last), not AddRef'ed.
    const std::vector<IZAFCommand *> &Commands() const { return mCommandList; }
    // The message id of command n: (GetMacroMessageBase() << 16) | n.
    static ZAFId CommandMessageId(WORD index);

    IMacro *RecordedMacro() const { return mMacro.get(); }

private:
    MacroSystemUI(IZAFApplication *application, MacroSystemServices services);
    ~MacroSystemUI() override;
    void join();

    HWND parentWindow();
    COMPtr<IMacroPlayer> player() const;
    bool recording() const;
    HRESULT sendStep(ZAFId id, const BinStruct &record);
    // The active root document, null when none is open.
    COMPtr<IDocument> activeShow() const;
    // The active root document's macro list, null when no root document is open.
    COMPtr<IContainer> macroList() const;

    void OnRecord();
    void OnUpdateRecord(IZAFCommandEnabler *enabler);
    void OnMessage();
    void OnPlaySound();
    void OnBeginRepeat();
    void OnEndRepeat();
    void OnWait();
    void OnUpdateWhileRecording(IZAFCommandEnabler *enabler);
    void OnViewMacro();
    void OnUpdateViewMacro(IZAFCommandEnabler *enabler);

    LONG OnWaitStep(double seconds, double secondComponent, DWORD mode, DWORD showDialog);
    LONG OnMessageBoxStep(const ORX::String *text, DWORD icon, DWORD showCancel);
    LONG OnPlaySoundStep(const ORX::String *path);
    LONG OnRepeatStep(IMessage *message);

    COMPtr<IZAFApplication> mApplication;
    MacroSystemServices mServices;
    HWND mParent = nullptr;
    COMPtr<IMacro> mMacro;
    COMPtr<IMacroRecorder> mRecorder;
    ZAFCommandGroup mCommands;
    std::vector<IZAFCommand *> mCommandList;
};
