#pragma once
// Driver types under the real keys, ids, names and channel counts, registered in the order the show
// registers its types, whose drivers only keep what the engine hands them: the interfaces dialog's tests
// make and replace outputs without any device.

#include "kscore/devices/DMXDriverClass.h"
#include "kscore/devices/DMXDriverPool.h"
#include "kscore/devices/DMXDriverRegistry.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class KeptDriver : public DMXDriver
{
public:
    explicit KeptDriver(std::string spec) : mSpec(std::move(spec)) {}
    unsigned GetInputChannelCount() const override { return 0; }
    unsigned GetOutputChannelCount() const override { return kDMXUniverseSize; }
    void GetStatusText(std::uint32_t, ORX::String &text) const override { text.clear(); }
    void SetOutput(std::uint16_t channel, std::uint8_t level) override
    {
        if (channel < mLevels.size())
            mLevels[channel].store(level, std::memory_order_relaxed);
    }
    void GetOutputBuffer(std::uint8_t **begin, std::uint8_t **end) override { *begin = *end = nullptr; }
    bool GetInputBuffer(std::uint8_t *) override { return false; }
    void Flush() override {}
    void Transmit() override { ++transmits; }
    void Start() override {}
    void GetSpecString(ORX::String &spec) const override { spec = mSpec; }
    void Stop() override {}

    std::atomic<int> transmits{0};

private:
    std::string mSpec;
    std::array<std::atomic<std::uint8_t>, kDMXUniverseSize> mLevels{};
};

class KeptClass : public DMXDriverClass
{
public:
    KeptClass(const char *key, std::uint32_t typeId, const char *name, unsigned inputs, unsigned outputs)
        : mKey(key), mTypeId(typeId), mName(name), mInputs(inputs), mOutputs(outputs)
    {
    }
    // No driver for the parameters named missing: the device is not there.
    std::unique_ptr<DMXDriver> Create(const ORX::String &parameters, const DMXDriverServices &) const override
    {
        if (!missing.empty() && parameters.narrow() == missing)
            return nullptr;
        std::string spec = mKey;
        if (!parameters.empty())
            spec += ", " + parameters.narrow();
        return std::make_unique<KeptDriver>(spec);
    }
    void GetDisplayName(ORX::String &name) const override { name = mName; }
    void GetTypeKey(ORX::String &key) const override { key = mKey; }
    std::uint32_t GetTypeId() const override { return mTypeId; }
    void GetChannelCounts(unsigned &inputs, unsigned &outputs) const override
    {
        inputs = mInputs;
        outputs = mOutputs;
    }

    std::string missing;

private:
    const char *mKey;
    std::uint32_t mTypeId;
    const char *mName;
    unsigned mInputs;
    unsigned mOutputs;
};

// The registry and pool of the kept types.
struct FakeInterfaces
{
    FakeInterfaces();
    // Positions of the types in the chooser's list.
    enum Position
    {
        kKestrane,
        kEnttecOut,
        kEnttecIn,
        kRemote,
        kWinUSB,
        kLibUSB,
        kArtNet,
    };
    std::vector<std::unique_ptr<KeptClass>> classes;
    DMXDriverRegistry registry;
    DMXDriverPool pool{registry};
};
