/*
 * A test fills in the optional answers, hands the object to code that takes an IInterfaceChooser,
 * and afterwards reads back the trail of questions. Each question is noted before its answer is
 * looked up, so a cancelled one is in the trail too. An answer stays set and serves repeated
 * questions alike.
 */
#pragma once
// An interface chooser that answers from a script instead of windows, and records what it was shown and
// asked.

#include "kscore/devices/InterfaceChoice.h"

#include <array>
#include <optional>
#include <string>

class ScriptedChooser : public IInterfaceChooser
{
public:
    // The type's position in the list, by display name; no answer (nullopt) cancels that question.
    std::optional<std::string> type;
    std::optional<int> interfaceNumber;
    std::optional<int> comPort;
    std::optional<std::pair<std::uint32_t, long>> remoteNode;
    std::optional<std::array<int, 3>> artNet;

    std::vector<InterfaceTypeEntry> shownTypes;
    // Entries stand in order of asking, each ending in a space, and their numbers are those the
    // caller passed in, not the answers: "type number:0 ".
    std::string asked;

    bool ChooseType(const std::vector<InterfaceTypeEntry> &types, std::size_t &chosen) override
    {
        asked += "type ";
        shownTypes = types;
        if (!type)
            return false;
        // A name that is not in the list leaves chosen at types.size() and still counts as an
        // answer: with three types it is 3.
        for (chosen = 0; chosen < types.size() && types[chosen].displayName.narrow() != *type; ++chosen)
        {
        }
        return true;
    }
    bool ChooseInterfaceNumber(int &index) override
    {
        asked += "number:" + std::to_string(index) + " ";
        return answer(interfaceNumber, index);
    }
    bool ChooseCOMPort(int &port) override
    {
        asked += "port:" + std::to_string(port) + " ";
        return answer(comPort, port);
    }
    bool ChooseRemoteNode(std::uint32_t &address, long &port) override
    {
        asked += "remote:" + std::to_string(address) + ":" + std::to_string(port) + " ";
        if (!remoteNode)
            return false;
        address = remoteNode->first;
        port = remoteNode->second;
        return true;
    }
    bool ChooseArtNetAddress(int &net, int &subNet, int &universe) override
    {
        asked += "art-net:" + std::to_string(net) + "," + std::to_string(subNet) + "," +
                 std::to_string(universe) + " ";
        if (!artNet)
            return false;
        net = (*artNet)[0];
        subNet = (*artNet)[1];
        universe = (*artNet)[2];
        return true;
    }

private:
    static bool answer(const std::optional<int> &scripted, int &value)
    {
        // On a cancel the caller's value stays as it was.
        if (!scripted)
            return false;
        value = *scripted;
        return true;
    }
};
