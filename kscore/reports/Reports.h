#pragma once
// The show's six printed reports, each filling a report layout from the show document when it is built:
// gel usage, bill of materials and positions (the rig), channels, the cue list and the power each scene
// cue draws. A report keeps nothing from one build to the next, so building it again gives the same
// layout.

#include "kscore/reports/ReportLayout.h"

#include <memory>
#include <vector>

struct IKestraneDocument;

class Report
{
public:
    explicit Report(const char *title) : mTitle(title) {}
    virtual ~Report() = default;
    const ORX::String &Title() const { return mTitle; }
    virtual void Build(ReportLayout &layout) const = 0;

private:
    ORX::String mTitle;
};

// "Gel Usage", "Bill of Materials", "Positions", "Channels", "Cue List", "Cue Power", in that order, on
// the show (borrowed: it outlives the list).
std::vector<std::unique_ptr<Report>> MakeShowReports(IKestraneDocument *show);

// The fixture list the Fixtures view prints: "Fixtures" in Courier of 14 points, a rule and the table in
// Courier of 12 points, its columns in the order given, each as many average characters wide as given.
void BuildFixtureList(std::shared_ptr<const TableSource> table, const std::vector<int> &widths,
                      ReportLayout &layout);

// The texts the reports write numbers with: a cue number (hundredths) with at most six significant
// digits; grams as kilograms with three.
ORX::String ReportCueNumberText(long hundredths);
ORX::String ReportKilograms(double grams);
// Power circuits for the watts on one channel: (watts / 2400 + 0.5) whole, at least 1.
int ReportWaylines(double watts);
