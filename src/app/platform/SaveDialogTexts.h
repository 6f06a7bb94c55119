#pragma once

namespace skelvane::SaveDialogTexts {

// Why a save dialog failed: the informative text of the alert that ends the export.
inline constexpr const char* notStarted = "The save dialog could not be started: %1";
inline constexpr const char* crashed = "The save dialog stopped unexpectedly.";
inline constexpr const char* exitStatus = "The save dialog ended with exit status %1.";
inline constexpr const char* unreadable = "The save dialog's answer could not be read.";
inline constexpr const char* neverShown = "The save dialog did not appear.";
// Added after one of the above: the last line the dialog wrote on its standard error.
inline constexpr const char* childSaid = " It said: %1";
inline constexpr const char* portalError = "The desktop's file chooser answered with an error: %1";

inline constexpr const char* portalNoFile =
    "The desktop's file chooser did not give a file on this computer.";

} // namespace skelvane::SaveDialogTexts
