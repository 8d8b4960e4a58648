#pragma once
// The class object of one driver type: it makes drivers from the parameter part of a spec string and
// tells the interface dialogs its name, key, id and channel counts. DMXDriverClassImpl<Driver> is the
// class object of a driver class that states these as static members:
//     static constexpr std::uint32_t kTypeId; static constexpr const char *kTypeKey, *kClassDisplayName;
//     static constexpr unsigned kClassInputs, kClassOutputs;
//     static std::unique_ptr<Driver> FromParameters(const ORX::String &parameters);
// A driver that needs what its owner hands the drivers (the Art-Net manager) states instead
//     static std::unique_ptr<Driver> FromParameters(const ORX::String &parameters,
//                                                   const DMXDriverServices &services);

#include "kscore/devices/DMXDriver.h"

#include <cstdint>
#include <memory>

class ArtNetManager;

// What the owner of the drivers (the show document class, through its pool) hands every driver it makes,
// borrowed: it outlives the drivers. A member left null is a service the drivers go without.
struct DMXDriverServices
{
    // The manager Art-Net outputs send through.
    ArtNetManager *artNet = nullptr;
};

class DMXDriverClass
{
public:
    virtual ~DMXDriverClass() = default;

    // A new, started driver made from the text after the first comma of a spec string, on the services
    // given; null when it cannot be made. The caller (in practice the pool) owns it.
    virtual std::unique_ptr<DMXDriver> Create(const ORX::String &parameters,
                                              const DMXDriverServices &services) const = 0;
    virtual void GetDisplayName(ORX::String &name) const = 0;
    virtual void GetTypeKey(ORX::String &key) const = 0;
    virtual std::uint32_t GetTypeId() const = 0;
    virtual void GetChannelCounts(unsigned &inputs, unsigned &outputs) const = 0;
};

template <class Driver> class DMXDriverClassImpl : public DMXDriverClass
{
public:
    std::unique_ptr<DMXDriver> Create(const ORX::String &parameters,
                                      const DMXDriverServices &services) const override
    {
        std::unique_ptr<DMXDriver> driver;
        if constexpr (requires { Driver::FromParameters(parameters, services); })
            driver = Driver::FromParameters(parameters, services);
        else
            driver = Driver::FromParameters(parameters);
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
