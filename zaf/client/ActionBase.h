#pragma once
// The base of every undoable action: a named, reference-counted IAction whose subclass supplies
// DoIt and UndoIt. It carries object diagnostics, so every action is announced while it lives.

#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IAction.h"

class ActionBase : public ComObject<IAction, Mixin<ZAFObjectDiags>>
{
public:
    // Every change bit: what an action reports after doing or undoing.
    static constexpr SHORT kAllChanges = static_cast<SHORT>(0xFFFF);

    // Made with no reference; the executor or composite that records it takes the first.
    explicit ActionBase(const ORX::String &name);

    // Answers IUnknown and IAction.

    // DoIt; S_OK when it did something, S_FALSE when not. Flags are every change bit.
    HRESULT Execute(SHORT *flags) override;
    // UndoIt; S_FALSE always (the undo history reads only the flags). Flags are every change bit.
    HRESULT Undo(SHORT *flags) override;
    HRESULT GetName(ORX::String *name) override;
    // No sub-action: null, S_OK.
    HRESULT GetSubAction(IAction **out) override;
    using ZAFObjectDiags::GetName;

    const ORX::String &Name() const { return mName; }

protected:
    ~ActionBase() override;
    // False when nothing was done (the undo history then does not record the action).
    virtual bool DoIt() = 0;
    virtual void UndoIt() = 0;

private:
    ORX::String mName;
};
