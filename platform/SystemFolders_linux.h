#pragma once

// The user's standard folders as the freedesktop.org base-directory and user-directory rules
// place them. Paths are UTF-8, absolute, without a trailing '/'; empty when the folder is unknown.

#include <string>

namespace platform {

enum class UserFolder {
  kHome,       // $HOME, else the account's home folder
  kConfig,     // $XDG_CONFIG_HOME, else ~/.config
  kData,       // $XDG_DATA_HOME, else ~/.local/share
  kDesktop,    // the user-dirs entries, else ~/Desktop and so on
  kDocuments,
  kDownloads,
  kMusic,
  kVideos,
  kPictures,
  kPublic,
  kTemp,       // $TMPDIR, else /tmp
};

std::string GetUserFolder(UserFolder which);

}  // namespace platform
