#pragma once
// A macro (class id 0x80000004): a message list with a name, a second text (kept, saved and copied,
// interpreted by nobody in the framework), a menu path and a shortcut. Every live macro is known to
// the framework, newest first, so that a new macro gets the first free default name "Macro<n>".
//
// Stored form: u16 version 1, name, second text, menu path (each in the stream's string form), u32
// shortcut modifiers, u32 shortcut key, then the message list's form.

#include "zaf/client/ShortcutKey.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IClonable.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/INameableObject.h"
#include "zafcore/messages/MessageContainer.h"

class Macro final : public ComAggregateMore<MessageContainer, IMacro, IModifyMacro, INameableObject,
                                            IClonable, IKSObject, Mixin<ZAFObjectDiags>>
{
public:
    // The type number that a macro reports through IKSObject.
    static constexpr LONG kObjectType = 15;

    // An empty macro with the first free default name.
    Macro();

    // IPersistObject. Load answers ZAF_E_LIST_VERSION for a version other than 1 and otherwise the
    // first failure; on failure the macro is unchanged.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // IMacro
    HRESULT GetName(IAutoORXString *name) override;
    HRESULT GetSecondText(IAutoORXString *text) override;
    HRESULT GetMenuPath(IAutoORXString *path) override;
    HRESULT Reserved6(IUnknown **out) override;
    HRESULT GetAccelerator(DWORD *accelerator) override;
    // Messages that are lists themselves (block messages) count their own messages.
    HRESULT GetMessageCount(DWORD *count) override;
    // Measured by saving the macro into a counting stream of the framework.
    HRESULT GetSavedSize(DWORD *size) override;
    HRESULT Clone(IMacro **out) override;

    // IModifyMacro and INameableObject (SetName serves both)
    HRESULT SetName(IAutoORXString *name) override;
    HRESULT SetSecondText(IAutoORXString *text) override;
    HRESULT SetMenuPath(IAutoORXString *path) override;
    HRESULT SetAccelerator(DWORD accelerator) override;
    HRESULT Reserved7(IUnknown *argument) override;
    IAutoORXString *GetName() override { return &mName; }
    // A macro offers no undoable rename: null.
    IAction *MakeRenameAction(IAutoORXString *newName) override;

    // IClonable: the copy IMacro::Clone makes, handed out as IMacro.
    HRESULT Clone(IUnknown **out) override;

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

    using ZAFObjectDiags::GetName;

    const ShortcutKey &Shortcut() const { return mShortcut; }

    // "Macro" and the smallest n from 1 that no live macro has as its name.
    static ORX::String MakeDefaultMacroName();
    // A macro that loads itself, with one reference; the load's failure is answered and no macro made.
    static HRESULT CreateFromStream(IBinInStream *stream, IPersistObject **out);

private:
    // A macro outside the list of live macros' naming: used for macros about to be loaded or copied.
    struct Unnamed
    {
    };
    explicit Macro(Unnamed);
    ~Macro() override;

    HRESULT makeCopy(IMacro **out);
    // Every change of the name goes through here, so the default names know which numbers live macros
    // hold. (GetName's text is for reading.) Macros live on the GUI thread only.
    void setName(ORX::String name);

    ORX::String mName;
    ORX::String mSecondText;
    ORX::String mMenuPath;
    ShortcutKey mShortcut;
};

// The class object of macros (class id 0x80000004): CreateInstance makes an empty macro with a default
// name (no aggregation); CreateFromStream makes a macro that loads itself and refuses it, answering
// the load's failure, when the load fails.
class MacroClass final : public ZAFClassObjectBase<IPersistClassObject>
{
public:
    MacroClass() : ZAFClassObjectBase(ZafClass::Macro, ClassNameOf(typeid(Macro))) {}
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;

private:
    ~MacroClass() override = default;
};
