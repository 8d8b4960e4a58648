#pragma once
// Long work on the GUI thread (reading a user's large file) tells how far it has come and hears whether
// the user asked it to stop. The window side shows it in a progress dialog; headless callers pass none.

#include <cstdint>
#include <string>

class WorkProgress
{
public:
    virtual ~WorkProgress() = default;
    // The part of the work now under way, in the user's words ("Reading the drawing").
    virtual void Stage(const std::string &text) = 0;
    // How far the part has come: done of total. False once the user asked the work to stop; the work then
    // stops and changes nothing.
    virtual bool Advance(std::uint64_t done, std::uint64_t total) = 0;
};

// The same for work that may have no one watching it.
inline void ProgressStage(WorkProgress *progress, const std::string &text)
{
    if (progress)
        progress->Stage(text);
}

inline bool ProgressAdvance(WorkProgress *progress, std::uint64_t done, std::uint64_t total)
{
    return !progress || progress->Advance(done, total);
}
