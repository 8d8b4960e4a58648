#pragma once
// The class object of one driver type: it makes drivers from the parameter part of a spec string and
// tells the interface dialogs its name, key, id and channel counts. DMXDriverClassImpl<Driver> is the
// class object of a driver class that states these as static members:
//     static constexpr std::uint32_t kTypeId; static constexpr const char *kTypeKey, *kClassDisplayName;
//     static constexpr unsigned kClassInputs, kClassOutputs;
//     static std::unique_ptr<Driver> FromParameters(const ORX::String &parameters);

#include "kscore/devices/DMXDriver.h"

#include <cstdint>
#include <memory>

class DMXDriverClass
{
public:
    virtual ~DMXDriverClass() = default;

    // A new, started driver made from the text after the first comma of a spec string; null when it
    // cannot be made. The caller (in practice the pool) owns it.
    virtual std::unique_ptr<DMXDriver> Create(const ORX::String &parameters) const = 0;
    virtual void GetDisplayName(ORX::String &name) const = 0;
    virtual void GetTypeKey(ORX::String &key) const = 0;
    virtual std::uint32_t GetTypeId() const = 0;
    virtual void GetChannelCounts(unsigned &inputs, unsigned &outputs) const = 0;
};

template <class Driver> class DMXDriverClassImpl : public DMXDriverClass
{
public:
    std::unique_ptr<DMXDriver> Create(const ORX::String &parameters) const override
    {
        std::unique_ptr<DMXDriver> driver = Driver::FromParameters(parameters);
        if (driver)
            driver->Start();
        return driver;
    }
    void GetDisplayName(ORX::String &name) const override { name = Driver::kClassDisplayName; }
    void GetTypeKey(ORX::String &key) const override { key = Driver::kTypeKey; }
    std::uint32_t GetTypeId() const override { return Driver::kTypeId; }
    void GetChannelCounts(unsigned &inputs, unsigned &outputs) const override
    {
        inputs = Driver::kClassInputs;
        outputs = Driver::kClassOutputs;
    }
};
