#pragma once
// Actions for the undo tests: each logs what it is asked to do into a shared log.

#include "zaf/client/ActionBase.h"

#include <functional>
#include <string>
#include <vector>

namespace undo_test {
class LoggingAction final : public ActionBase
{
public:
    LoggingAction(std::vector<std::string> *log, const std::string &name, bool done = true)
        : ActionBase(ORX::String(name)), mLog(log), mDone(done)
    {
    }
    ~LoggingAction() override { mLog->push_back("gone " + Name().narrow()); }

    // Runs inside DoIt, after the log line.
    std::function<void()> whileDoing;

private:
    bool DoIt() override
    {
        mLog->push_back("do " + Name().narrow());
        if (whileDoing)
            whileDoing();
        return mDone;
    }
    void UndoIt() override { mLog->push_back("undo " + Name().narrow()); }

    std::vector<std::string> *mLog;
    bool mDone;
};
} // namespace undo_test
