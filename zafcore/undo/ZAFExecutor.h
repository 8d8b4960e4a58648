#pragma once
// The framework's own undo history (class 0x8000001E): an Executor with a reference count and no
// hooks. It answers IUnknown and IUndoHistory.

#include "zafcore/undo/Executor.h"

class ZAFExecutor final : public Executor
{
public:
    ZAFExecutor() = default;

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;

private:
    ~ZAFExecutor() override = default;

    void OnActionFlagged() override {}
    void OnFirstExecute() override {}
    void OnForward(SHORT) override {}

    ULONG mRefs = 0;
};
