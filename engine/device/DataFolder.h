#pragma once
// The app's persistent data folder (set from --data-dir; default under the XDG data home).

#include <filesystem>
#include <string>

namespace engine {

// The folder in use. Until set_data_folder is called: $XDG_DATA_HOME/quelvane, else
// $HOME/.local/share/quelvane, else ./quelvane-data.
const std::filesystem::path& data_folder();
// Uses `dir` from now on and creates it when missing. Returns false (and logs) if it cannot be made.
bool set_data_folder(const std::filesystem::path& dir);
// The default folder described above.
std::filesystem::path default_data_folder();

}  // namespace engine
