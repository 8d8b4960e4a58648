// Compiled once for each kind of application a test program may name (see tests/CMakeLists.txt).

#include "tests/common/TestApplication.h"

#include <QCoreApplication>
#if defined(KESTRANE_TEST_WIDGETS_APPLICATION)
#include <QApplication>
#elif defined(KESTRANE_TEST_GUI_APPLICATION)
#include <QGuiApplication>
#endif

// One branch is compiled, picked by the macro the build defines, with widgets tested before GUI
// and core. Without any of them the arguments go unused, hence the attributes, and the caller gets
// null.
std::unique_ptr<QCoreApplication> MakeTestApplication([[maybe_unused]] int &argc,
                                                      [[maybe_unused]] char **argv)
{
#if defined(KESTRANE_TEST_WIDGETS_APPLICATION)
    return std::make_unique<QApplication>(argc, argv);
#elif defined(KESTRANE_TEST_GUI_APPLICATION)
    return std::make_unique<QGuiApplication>(argc, argv);
#elif defined(KESTRANE_TEST_CORE_APPLICATION)
    return std::make_unique<QCoreApplication>(argc, argv);
#else
    return nullptr;
#endif
}
