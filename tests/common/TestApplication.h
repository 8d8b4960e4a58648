#pragma once
// The Qt application of a test program. A program's tests meet Qt through one kind of application
// object: the one the test main makes before the first test and deletes after the last, of the kind the
// program names in its kestrane_test (QT_APPLICATION Core, Gui or Widgets). The window layer's programs
// name none: there each window test (or suite) makes the TApplication it runs on, as the program does,
// and deletes it at its end. No test makes an application of another kind, and none outlives its suite,
// where the next suite, in any order, would find it in place of the program's (the test main fails a
// suite that leaves one).

#include <memory>

class QCoreApplication;

// The program's application of its kind, or null when the program names none. Qt keeps the references
// to argc and argv: they must outlive the application.
std::unique_ptr<QCoreApplication> MakeTestApplication(int &argc, char **argv);
