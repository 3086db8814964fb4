// What the driver's benchmarks share: the simulated card registered and
// producing on demand, and the driver settings pointing at a copy of its INI.
#pragma once
#include <string>

// Registers the card and points DeviceINI at a copy of SimCard.ini (from the
// program's folder) named strCopyName in the temporary folder. Returns the
// copy's path, or "" when the card cannot be registered.
std::string PrepareBenchCard(const std::string &strCopyName);

// Removes the copy and the driver settings key.
void ForgetBenchCard(const std::string &strCopy);
