/*
 * Hands a non-empty address to the replacement handler where one is set, else to Qt's desktop
 * service.
 */
#include "platform/owl/ShellOpen.h"

#include "platform/owl/QtText.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
ShellOpenHandler &handler()
{
    static ShellOpenHandler installed;
    return installed;
}
} // namespace

bool ShellOpen(const ORX::String &address)
{
    if (address.empty())
        return false;
    if (handler())
        return handler()(address);
    return QDesktopServices::openUrl(QUrl(owl_detail::toQString(address)));
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler replacement)
{
    // Moving out leaves the stored function unspecified until the next line assigns it.
    ShellOpenHandler before = std::move(handler());
    handler() = std::move(replacement);
    return before;
}
