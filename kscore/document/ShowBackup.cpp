#include "kscore/document/ShowBackup.h"

#include "platform/AtomicFile.h"
#include "platform/HResult.h"
#include "platform/OpenDocumentFiles.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char kBackupExtension[] = ".ksshow";

fs::path BackupPathOf(const ORX::String &text)
{
    return fs::path(text.narrow());
}

std::string BackupErrorText(HRESULT hr)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "error 0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[(static_cast<DWORD>(hr) >> shift) & 0xF];
    return text;
}
} // namespace

ShowBackup::ShowBackup(ORX::String folder, ORX::String showName, Writer write, Log log)
    : mFolder(std::move(folder)), mShowName(std::move(showName)), mWrite(std::move(write)),
      mLog(std::move(log))
{
}

ORX::String ShowBackup::TemporaryPath() const
{
    return mFolder + ORX::String("TempBackup") + ORX::String(kBackupExtension);
}

ORX::String ShowBackup::LastPath() const
{
    return mFolder + ORX::String("Last backup of ") + mShowName + ORX::String(kBackupExtension);
}

ORX::String ShowBackup::PreviousPath() const
{
    return mFolder + ORX::String("Previous backup of ") + mShowName + ORX::String(kBackupExtension);
}

ORX::String ShowBackup::NumberedPath(DWORD number) const
{
    return mFolder + mShowName + ORX::String("_Backup_") + ORX::String(std::to_string(number)) +
           ORX::String(kBackupExtension);
}

DWORD ShowBackup::FindFreeNumber() const
{
    DWORD number = 1;
    std::error_code error;
    while (fs::exists(BackupPathOf(NumberedPath(number)), error) || error)
    {
        // A copy that cannot even be looked at is taken as there: it is never written over.
        ++number;
        error.clear();
    }
    return number;
}

ORX::String ShowBackup::ShowNameOf(const ORX::String &path)
{
    return ORX::String(BackupPathOf(path).stem().string());
}

std::optional<DWORD> ShowBackup::numberAtStartOf(std::string_view name) const
{
    const std::string start = mShowName.narrow() + "_Backup_";
    if (!name.starts_with(start))
        return std::nullopt;
    name.remove_prefix(start.size());
    DWORD number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    const std::string_view rest(end, static_cast<std::size_t>(name.data() + name.size() - end));
    // Written as NumberedPath writes it: no sign, no leading zero, the extension after it.
    if (error != std::errc() || number == 0 || name.front() == '0' || !rest.starts_with(kBackupExtension))
        return std::nullopt;
    return number;
}

std::vector<std::string> ShowBackup::namesWritten() const
{
    const auto nameOf = [](const ORX::String &path) { return BackupPathOf(path).filename().string(); };
    std::vector<std::string> names{nameOf(TemporaryPath()), nameOf(LastPath()), nameOf(PreviousPath())};
    // A killed copy took the lowest free number of its time, so every number below it had a copy then. Its
    // number is among those up to the first free one now, or follows a copy still there, unless copies were
    // removed since; a short name's temporary names its number itself (a long one's holds only a hash).
    std::set<DWORD> numbers;
    const DWORD firstFree = FindFreeNumber();
    for (DWORD number = 1; number <= firstFree; ++number)
        numbers.insert(number);
    std::error_code error;
    for (fs::directory_iterator entry(BackupPathOf(mFolder), error), end; !error && entry != end;
         entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        if (const std::optional<DWORD> copy = numberAtStartOf(name);
            copy && name == nameOf(NumberedPath(*copy)))
        {
            numbers.insert(*copy);
            if (*copy < std::numeric_limits<DWORD>::max())
                numbers.insert(*copy + 1);
        }
        else if (name.starts_with('.'))
            if (const std::optional<DWORD> killed = numberAtStartOf(std::string_view(name).substr(1)))
                numbers.insert(*killed);
    }
    for (DWORD number : numbers)
        names.push_back(nameOf(NumberedPath(number)));
    return names;
}

void ShowBackup::fail(const std::string &step, const ORX::String &path, const std::string &reason)
{
    if (mLog)
        mLog("Backup of " + mShowName.narrow() + " failed: " + step + " " + path.narrow() + ": " + reason);
}

bool ShowBackup::makeFolder()
{
    std::error_code error;
    const fs::path folder = BackupPathOf(mFolder);
    if (mFolder.empty())
    {
        fail("no folder for", mFolder, "the backup folder is not set");
        return false;
    }
    if (fs::is_directory(folder, error))
    {
        // What this show's copies killed on their way (the program killed, the power gone) left behind goes
        // now, since their names may never be written again; nothing else of the folder, which may be one
        // the user keeps files in.
        RemoveStaleTemporariesOf(folder.string(), namesWritten());
        return true;
    }
    fs::create_directories(folder, error);
    if (error)
    {
        fail("cannot make the folder", mFolder, error.message());
        return false;
    }
    return true;
}

bool ShowBackup::write(const ORX::String &path)
{
    const HRESULT hr = mWrite ? mWrite(path) : E_FAIL;
    if (SUCCEEDED(hr))
        return true;
    // A copy that failed on the way left no file under its name (a new file takes its name only whole):
    // whatever is there now came from elsewhere and stays.
    fail("cannot write", path, BackupErrorText(hr));
    return false;
}

bool ShowBackup::WriteLastAndPrevious()
{
    if (!makeFolder())
        return false;
    const ORX::String temporary = TemporaryPath();
    // Each of the three copies is replaced, removed or moved on the way; a copy open as a document stays as
    // it is, and so do the others.
    for (const ORX::String &copy : {temporary, LastPath(), PreviousPath()})
        if (IsOpenDocumentFile(copy.narrow()))
        {
            fail("cannot replace", copy, "the file is open as a document");
            return false;
        }
    std::error_code error;
    fs::remove(BackupPathOf(temporary), error);
    if (error)
    {
        fail("cannot delete", temporary, error.message());
        return false;
    }
    if (!write(temporary))
        return false;
    const fs::path last = BackupPathOf(LastPath());
    if (fs::exists(last, error))
    {
        // The rename puts the last copy in the previous one's place in one step.
        fs::rename(last, BackupPathOf(PreviousPath()), error);
        if (error)
        {
            fail("cannot rename", LastPath(), error.message());
            fs::remove(BackupPathOf(temporary), error);
            return false;
        }
    }
    fs::rename(BackupPathOf(temporary), last, error);
    if (error)
    {
        fail("cannot rename", temporary, error.message());
        std::error_code ignored;
        fs::remove(BackupPathOf(temporary), ignored);
        return false;
    }
    return true;
}

bool ShowBackup::WriteNumbered()
{
    if (!makeFolder())
        return false;
    return write(NumberedPath(FindFreeNumber()));
}
