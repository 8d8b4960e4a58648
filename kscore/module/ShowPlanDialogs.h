#pragma once
// The dialogs of the editing subsystem that the lighting plan opens, handed to the plan at the module's
// start.

void InstallPlanDialogs();
