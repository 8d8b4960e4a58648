#pragma once
// The face by which a media cue finds its executor among the cue list's executors and plays on it.

#include "platform/OrxString.h"
#include "platform/Unknown.h"

#include <memory>

struct ICue;

struct ITrovixExecutor : IUnknown
{
    static constexpr IID iid = MakeGuid("{B55388D0-6170-46D7-AD57-240936DDD95B}");
    // The cue becomes the one the executor plays next, with its file.
    virtual void Attach(const ORX::String &file, ICue *cue) = 0;
    // Plays the file of the cue attached last from its start (see TrovixExecutor).
    virtual HRESULT Start() = 0;
    virtual HRESULT Hold() = 0;
    virtual HRESULT Resume() = 0;
    virtual bool IsPaused() = 0;
    // A link that a cue keeps: it finds the executor while the executor lives and nothing afterwards.
    virtual std::weak_ptr<ITrovixExecutor *> Link() = 0;
};
