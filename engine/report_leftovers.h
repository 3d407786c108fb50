#pragma once
// The names a run's own report file takes beside its target, and removing those that runs
// killed before their end left behind.
#include <string>
#include <string_view>

namespace ratemark {

// ".TARGET.<12 random hex digits>.part": hidden, unique, and recognisable as a run's own.
std::string OwnReportFileName(std::string_view target);

// Removes, in the folder `folder` (a descriptor), every file named like a run's own file for
// `target` that belongs to this user and that no running run holds locked.
void RemoveLeftoverReportFiles(int folder, std::string_view target);

}  // namespace ratemark
