/*
 * Fills the registry with seven driver types that need no device, in the order that
 * FakeInterfaces::Position numbers them.
 */
#include "tests/kscore/dialogs/FakeInterfaces.h"

FakeInterfaces::FakeInterfaces()
{
    classes.push_back(std::make_unique<KeptClass>("KESTRANE", 0, "Kestrane Interface", 512, 512));
    classes.push_back(std::make_unique<KeptClass>("ENTEC-OUT", 1, "Enttec USB interface - Out Node", 0, 512));
    classes.push_back(std::make_unique<KeptClass>("ENTEC-IN", 2, "Enttec USB interface - In Node", 512, 0));
    classes.push_back(std::make_unique<KeptClass>("KESTRANE-REMDMX", 3, "Kestrane Remote Mode", 0, 512));
    classes.push_back(
        std::make_unique<KeptClass>("KESTRANE-WINUSB", 4, "Kestrane Interface (WinUSB)", 512, 512));
    // The type id is not the position: id 7 stands sixth here, before id 5.
    classes.push_back(std::make_unique<KeptClass>("KSv2-LibUSB", 7,
                                                  "Kestrane v2 / RadarAvivez interface (LibUSB)", 0, 512));
    classes.push_back(std::make_unique<KeptClass>("ART-NET-OUTPUT", 5, "ART-NET Output", 0, 512));
    // The registry gets plain pointers, while classes keeps the ownership.
    for (const std::unique_ptr<KeptClass> &driverClass : classes)
        registry.RegisterClass(driverClass.get());
}
