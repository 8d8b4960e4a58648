#pragma once
// The framework's own undo history (class 0x8000001E): an Executor with a reference count and no
// hooks. It answers IUnknown and IUndoHistory.

#include "platform/com/ComObject.h"
#include "zafcore/undo/Executor.h"

class ZAFExecutor final : public ComObject<Executor>
{
public:
    ZAFExecutor() = default;

private:
    ~ZAFExecutor() override = default;

    void OnActionFlagged() override {}
    void OnFirstExecute() override {}
    void OnForward(SHORT) override {}
};
