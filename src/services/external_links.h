#pragma once

#include <string_view>

namespace game {

// Opens the game's configured links through the platform's link service (never a shell), and
// only links of the forms the configuration is meant to hold; anything else is refused with a
// warning naming `what`, so a damaged or hand-edited config file cannot make the game hand an
// arbitrary command or file to the desktop's opener.
class ExternalLinks {
  public:
    // An https: page with a host and nothing but URL characters.
    static bool IsWebPage(std::string_view url);
    // A package identifier: two or more dot-separated parts, each a letter followed by
    // letters, digits or underscores.
    static bool IsPackageIdentifier(std::string_view id);
    // The store's details page of a package: `storePrefix` (a store link "market://details?id="
    // or an https: page ending in "id=") followed by `packageId`.
    static bool IsStorePage(std::string_view storePrefix, std::string_view packageId);

    // Returns whether the link was handed on.
    static bool OpenWebPage(std::string_view url, std::string_view what);
    static bool OpenStorePage(std::string_view storePrefix, std::string_view packageId,
                              std::string_view what);
};

}  // namespace game
