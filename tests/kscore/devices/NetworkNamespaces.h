#pragma once
// Two network namespaces joined by a veth pair, made for one test and deleted with everything in them when
// it goes. Each end holds an address on the 10.x and on the 2.x Art-Net network, so a sender inside keeps
// the Art-Net settings at their defaults and nothing it sends can leave the pair.

#include <string>

class NamespacePair
{
public:
    NamespacePair();
    ~NamespacePair();
    NamespacePair(const NamespacePair &) = delete;
    NamespacePair &operator=(const NamespacePair &) = delete;

    // Why namespaces cannot be made here (not root, no `ip netns`, no process namespaces), or empty.
    static std::string Blocker();

    // The shell command that runs the command inside the namespace. The loopback guard tells a test's own
    // namespace from the host's by comparing it with that of process 1, which a sandbox may hide; in a
    // process namespace of the test's own, process 1 is a shell of the test that stays in the host's
    // network namespace, so the guard sees the difference it looks for and still refuses the host.
    std::string Exec(const std::string &space, const std::string &command) const;

    const std::string a;
    const std::string b;
    // The ends of the veth pair in a and in b.
    const std::string endA;
    const std::string endB;
    bool made = false;
    // Each set-up command and what it answered, for the failure message.
    std::string log;

private:
    bool run(const std::string &command);
};
