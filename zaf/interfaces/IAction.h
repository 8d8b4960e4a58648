#pragma once
// Undoable actions and the executors that run and record them.

#include "platform/OrxString.h"
#include "zaf/interfaces/ZafIds.h"

struct IAction : IUnknown
{
    static constexpr IID iid = MakeGuid("{4469CDEF-85ED-4DB1-824D-80199A899984}");
    // S_OK when done, S_FALSE when nothing was done; flags tell which parts changed.
    virtual HRESULT Execute(SHORT *flags) = 0;
    virtual HRESULT Undo(SHORT *flags) = 0;
    virtual HRESULT GetName(ORX::String *name) = 0;
    virtual HRESULT GetSubAction(IAction **out) = 0;
};

struct IExecutor : IUnknown
{
    static constexpr IID iid = MakeGuid("{324AA0ED-5AC2-4840-B740-1E22D703370D}");
    virtual HRESULT Execute(IAction *action) = 0;
};

struct IUndoHistory : IExecutor
{
    static constexpr IID iid = MakeGuid("{5163B402-6D1B-4464-8B14-85578EA474E3}");
    virtual HRESULT Undo() = 0;
    virtual HRESULT Redo() = 0;
    virtual HRESULT CanUndo() = 0;
    virtual HRESULT CanRedo() = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT GetUndoName(ORX::String *name) = 0;
    virtual HRESULT GetRedoName(ORX::String *name) = 0;
    virtual HRESULT SetStartPending(SHORT pending) = 0;
};
