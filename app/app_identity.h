#pragma once
// The names the settings are kept under (recent files, window geometry).
namespace ratemark {

inline constexpr char kOrganizationName[] = "Vom lokalen Anwendungs-Assistenten generierte Anwendungen";
inline constexpr char kApplicationName[] = "Ratemark";

// Sets the application's organisation, name and version, which QSettings uses.
void SetApplicationIdentity();

}  // namespace ratemark
