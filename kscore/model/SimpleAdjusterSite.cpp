/*
 * Keeps its adjusters alive while they are listed and clears their site pointers before letting
 * the references go.
 */
#include "kscore/model/SimpleAdjusterSite.h"

SimpleAdjusterSite::SimpleAdjusterSite()
{
    SetDiagnosticName("SimpleAdjusterSite");
}

SimpleAdjusterSite::~SimpleAdjusterSite()
{
    for (const COMPtr<Adjuster> &held : mHeld)
        held->SetSite(nullptr);
}

void SimpleAdjusterSite::Hold(Adjuster *adjuster)
{
    mHeld.emplace_back(adjuster);
    AddAdjuster(adjuster);
}
