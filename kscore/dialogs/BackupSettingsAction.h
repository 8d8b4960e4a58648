#pragma once
// The show's four backup settings changed together as one undo step: doing it sets the new values through
// the show's adjuster site, undoing it puts the values it found there back. A changed first folder is the
// user's choice of backup folder: it becomes the user's setting (BackupFolder), and undoing puts the
// setting back as it was.

#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"
#include "zaf/client/PropertyValue.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <array>
#include <optional>

struct BackupSettings
{
    // The adjuster ids of the settings, in the order the values are kept.
    static const std::array<DWORD, 4> kIds;

    std::array<PropertyValue, 4> values;

    // The site's values; false when the site lacks one of the settings.
    static bool Read(IAdjusterSite &site, BackupSettings &out);
    bool operator==(const BackupSettings &other) const { return values == other.values; }
};

class BackupSettingsAction final : public ActionBase
{
public:
    // Made with no reference, not yet done; before is what the site holds now.
    BackupSettingsAction(IAdjusterSite *site, BackupSettings before, BackupSettings after);

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    ~BackupSettingsAction() override = default;
    void write(const BackupSettings &settings);

    // The place of the first folder among the values.
    static constexpr std::size_t kLocation1 = 2;

    COMPtr<IAdjusterSite> mSite;
    BackupSettings mBefore;
    BackupSettings mAfter;
    // The user's backup folder before the action changed it; none when the first folder stays.
    std::optional<ORX::String> mUserFolderBefore;
};
