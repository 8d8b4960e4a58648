/*
 * Counts each request before trying the bell, so requests without a QApplication count too.
 */
#include "platform/owl/MessageBeep.h"

#include <QApplication>

namespace {
unsigned gBeeps = 0;
} // namespace

bool MessageBeep(UINT)
{
    ++gBeeps;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
    return true;
}

unsigned MessageBeepCount()
{
    return gBeeps;
}
