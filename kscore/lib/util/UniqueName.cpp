/*
 * Builds names from a lock-protected counter and from the process id.
 */
#include "kscore/lib/util/UniqueName.h"

#include "kscore/lib/util/CriticalSection.h"

#include <unistd.h>

namespace {
sys::CriticalSection &counterLock()
{
    // Built on first use, so callers during static initialisation also find it ready.
    static sys::CriticalSection lock;
    return lock;
}
unsigned long counter = 0;
} // namespace

std::string MakeUniqueName()
{
    CritSecLock lock(counterLock());
    return "PUNC" + std::to_string(counter++);
}

std::string MakeProcessPrefix()
{
    return "PID" + std::to_string(static_cast<long>(getpid())) + "_";
}
