/*
 * Sets up and removes two joined network namespaces by running ip commands through the shell.
 * Blocker is asked first whether this can work, the constructor then leaves its outcome in made
 * and log, and Exec only builds a command line for the caller to run.
 */
#include "tests/kscore/devices/NetworkNamespaces.h"

#include "tests/common/TestSupport.h"

#include <unistd.h>

// The process id keeps test processes that run at once apart, and the short prefixes keep the link
// names within Linux's 15 characters.
NamespacePair::NamespacePair()
    : a("kestrane-artnet-a-" + std::to_string(getpid())), b("kestrane-artnet-b-" + std::to_string(getpid())),
      endA("ksa" + std::to_string(getpid())), endB("ksb" + std::to_string(getpid()))
{
    // The chain stops at the first failure, so the log ends with the command that failed. Each
    // step needs the earlier ones: the link needs both namespaces, and the addresses need the
    // link.
    made = run("ip netns add " + a) && run("ip netns add " + b) &&
           run("ip link add " + endA + " netns " + a + " type veth peer name " + endB + " netns " + b) &&
           run("ip -n " + a + " addr add 10.0.0.1/8 brd + dev " + endA) &&
           run("ip -n " + a + " addr add 2.0.0.1/8 brd + dev " + endA) &&
           run("ip -n " + b + " addr add 10.0.0.2/8 brd + dev " + endB) &&
           run("ip -n " + b + " addr add 2.0.0.2/8 brd + dev " + endB) &&
           run("ip -n " + a + " link set lo up") && run("ip -n " + b + " link set lo up") &&
           run("ip -n " + a + " link set " + endA + " up") && run("ip -n " + b + " link set " + endB + " up");
}

NamespacePair::~NamespacePair()
{
    // Deleting a namespace deletes its end of the pair, and with it the other end.
    std::string ignored;
    RunCommand("ip netns del " + a + " 2>&1", ignored);
    RunCommand("ip netns del " + b + " 2>&1", ignored);
}

std::string NamespacePair::Blocker()
{
    if (geteuid() != 0)
        return "making network namespaces needs root";
    std::string output;
    if (RunCommand("ip netns list 2>&1", output) != 0)
        return "ip netns is not available (" + output + ")";
    // Tried for real, because a sandbox can refuse this even to root.
    if (RunCommand("unshare --pid --fork --mount-proc true 2>&1", output) != 0)
        return "process namespaces cannot be made (" + output + ")";
    return std::string();
}

std::string NamespacePair::Exec(const std::string &space, const std::string &command) const
{
    // The status is taken after the command so that the shell stays process 1 instead of becoming it.
    return "unshare --pid --fork --mount-proc sh -c 'ip netns exec " + space + " " + command +
           "; status=$?; exit $status'";
}

bool NamespacePair::run(const std::string &command)
{
    std::string output;
    const int status = RunCommand(command + " 2>&1", output);
    log += command + ": " + output + "\n";
    return status == 0;
}
