#pragma once
// The dialogs of the editing subsystem and the operator windows' channel menu that the lighting plan
// opens, handed to the plan at the module's start.

void InstallPlanDialogs();
