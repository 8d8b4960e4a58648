/*
 * Runs a show button: going down or up plays a stored macro, going down also restarts a linked
 * object, and the macros, down flag and label can be saved and loaded. Down, Up and Press all end
 * in play, which takes its player from a file-wide pointer that PlayThrough scopes set and
 * restore. The type does not steer Down or Up; it matters only when a change to Momentary clears
 * the down flag.
 */
#include "kscore/engine/Button.h"

#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/ButtonTypeData.h"
#include "platform/Storage.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/MacroPlaying.h"

#include <string>

namespace {

// One list of choices serves the type adjuster of every button.
ButtonTypeData *SharedTypeChoices()
{
    // The static reference keeps the list alive until program exit, so buttons can share the
    // borrowed pointer.
    static const UTIL::RefPtr<ButtonTypeData> choices(new ButtonTypeData);
    return choices.get();
}

// A version-1 record carries no label.
const ORX::String kUnlabelled("Button");

// The temporary takes a reference and detach passes it to the caller, who must release it. A
// button without a macro hands out null and still returns S_OK.
HRESULT HandOutMacro(IMacro *action, IMacro **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IMacro>(action).detach();
    return S_OK;
}

} // namespace

Button::Button(DWORD position)
    : ComObject(kLabelId, kLabelMessageId, ORX::String("Button " + std::to_string(position + 1))),
      mTypeAdjuster(Adjuster::SiteLifetime, SharedTypeChoices())
{
    SetDiagnosticName("Button");
    NameAdjuster().SetName("Label");
    mTypeAdjuster.SetName("Type");
    mTypeAdjuster.SelectIndex(kMomentary);
    AddAdjuster(&NameAdjuster());
    AddAdjuster(&mTypeAdjuster);
}

Button::Button(IBinInStream *stream) : Button()
{
    // A constructor returns nothing, so the outcome is kept for ReadResult; after a failed read
    // the button still has the defaults set above.
    mReadResult = Load(stream);
}

DWORD Button::GetType()
{
    DWORD type = kMomentary;
    if (mTypeAdjuster.GetSelectedData(&type) != S_OK)
        return kMomentary;
    return type;
}

namespace {
const ButtonActionPlayer *sActionPlayer = nullptr;
} // namespace

Button::PlayThrough::PlayThrough(const ButtonActionPlayer *player) : mOuter(sActionPlayer)
{
    // A null or empty player keeps the enclosing scope's player in force. Only the pointer is
    // stored, so the function must outlive the scope, and scopes must end in reverse order of
    // creation.
    sActionPlayer = player && *player ? player : mOuter;
}

Button::PlayThrough::~PlayThrough()
{
    sActionPlayer = mOuter;
}

void Button::play(IMacro *action)
{
    COMPtr<IMessageContainer> messages = QueryAs<IMessageContainer>(action);
    if (!messages)
        return;
    if (sActionPlayer)
        (*sActionPlayer)(messages.get());
    else
        PlayMessages(GetHostMacroPlayer(), messages.get());
}

void Button::restartLinked()
{
    if (COMPtr<IButtonLinkedObject> linked = QueryAs<IButtonLinkedObject>(mLinked.get()))
    {
        linked->Reset(0);
        linked->Go(0, 0);
    }
}

HRESULT Button::Down()
{
    // Held while the macros play: a step may change or drop the button's actions.
    COMPtr<IKSButton> self(this);
    // Set before playing, so a macro step that asks IsDown already sees the button down.
    mDown = true;
    // The temporary reference keeps this macro alive even if one of its steps replaces the down
    // action.
    play(COMPtr<IMacro>(mDownAction).get());
    restartLinked();
    return S_OK;
}

HRESULT Button::Up()
{
    COMPtr<IKSButton> self(this);
    mDown = false;
    play(COMPtr<IMacro>(mUpAction).get());
    return S_OK;
}

HRESULT Button::Press()
{
    COMPtr<IKSButton> self(this);
    play(COMPtr<IMacro>(mDownAction).get());
    restartLinked();
    // The up action is fetched only now, so one that the down action has just set is the one that
    // plays. Press leaves mDown alone throughout.
    play(COMPtr<IMacro>(mUpAction).get());
    return S_OK;
}

HRESULT Button::GetDownAction(IMacro **out)
{
    return HandOutMacro(mDownAction.get(), out);
}

HRESULT Button::GetUpAction(IMacro **out)
{
    return HandOutMacro(mUpAction.get(), out);
}

HRESULT Button::SetDownAction(IMacro *action)
{
    mDownAction = COMPtr<IMacro>(action);
    return S_OK;
}

HRESULT Button::SetUpAction(IMacro *action)
{
    mUpAction = COMPtr<IMacro>(action);
    return S_OK;
}

HRESULT Button::GetLabel(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = Name();
    return S_OK;
}

HRESULT Button::SetLabel(const ORX::String &label)
{
    NameAdjuster().AssignSilently(label);
    return S_OK;
}

HRESULT Button::SetLinkedObject(IUnknown *object)
{
    mLinked = COMPtr<IUnknown>(object);
    return S_OK;
}

HRESULT Button::GetLinkedObject(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IUnknown>(mLinked).detach();
    return S_OK;
}

HRESULT Button::ShowProperties(HWND parent, IUnknown *show)
{
    return OpenButtonProperties(show, parent, static_cast<IKSButton *>(this));
}

void Button::OnAdjusterChanged(IAdjuster *adjuster, bool)
{
    // Only the flag is cleared; the up action does not play.
    if (adjuster == &mTypeAdjuster && GetType() == kMomentary)
        mDown = false;
}

namespace {

// An action of the record: a persistent macro or null. False when the stream holds another object or
// cannot be read.
bool ReadAction(IBinInStream *stream, COMPtr<IMacro> &action)
{
    return SUCCEEDED(stream->ReadObject(IMacro::iid, action.putVoid()));
}

} // namespace

HRESULT Button::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    const DWORD version = ReadVersion(reader, kVersion);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    COMPtr<IMacro> up;
    COMPtr<IMacro> down;
    // If the stream itself reports no error, the object could not be taken as a macro, and the
    // record counts as corrupt.
    if (!ReadAction(stream, up) || !ReadAction(stream, down))
        return FAILED(stream->GetStatus()) ? stream->GetStatus() : STG_E_DOCFILECORRUPT;
    BYTE flag = 0;
    stream->ReadUInt8(&flag);
    const ORX::String label = version >= 2 ? reader.ReadString() : kUnlabelled;
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    mUpAction = std::move(up);
    mDownAction = std::move(down);
    mDown = flag != 0;
    NameAdjuster().SetText(label, true);
    return S_OK;
}

HRESULT Button::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    WriteUInt32(stream, kVersion);
    stream->WriteObject(mUpAction.get());
    stream->WriteObject(mDownAction.get());
    stream->WriteUInt8(mDown ? 1 : 0);
    WriteString(stream, Name());
    return stream->GetStatus();
}

HRESULT Button::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ButtonClassId();
    return S_OK;
}

ClassId Button::ButtonClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The category fills the upper half, so it is widened before the shift: category 3 gives
    // 0x00030017, 23 being 0x17.
    return (static_cast<ClassId>(category) << 16) | kClassIndex;
}
