// Runs every test process with the offscreen Qt platform and a private HOME and
// XDG_CONFIG_HOME, so no test reads or writes the user's settings. Built with
// KESTRANE_XVFB_STATE_FILE, it runs on the X server the test run started instead (the file holds
// its display and process id).

#include "platform/SanitizerSettings.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
#ifdef KESTRANE_XVFB_STATE_FILE
    std::string display;
    std::ifstream(KESTRANE_XVFB_STATE_FILE) >> display;
    // Listing the tests (at build time) needs no display.
    const bool listing = argc > 1 && std::string(argv[1]).starts_with("--gtest_list_tests");
    if (display.empty() && !listing)
    {
        std::cerr << "No X server for the window tests: " << KESTRANE_XVFB_STATE_FILE << " is missing\n";
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
#else
    setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen",
           1);
#endif
    TempDir home("home");
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home.path() + "/.local/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
