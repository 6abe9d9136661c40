/*
 * Checks configured links character by character before handing them to the platform to open. The
 * two Open methods each ask the matching Is method first, and a refusal ends in a logged warning
 * and false, with nothing opened. A store link is judged in two halves, prefix and package
 * identifier, and joined only for opening or for the warning.
 */
#include "services/external_links.h"

#include <string>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace game {

namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kMarketDetails = "market://details?id=";

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The characters a URL may carry as they stand (RFC 3986 unreserved, reserved and '%'): no
// spaces, quotes, control characters or anything outside ASCII.
bool IsUrlCharacter(char c) {
    if (IsAsciiLetter(c) || IsAsciiDigit(c))
        return true;
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

bool IsHostCharacter(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.';
}

void Refuse(std::string_view what, std::string_view link) {
    platform::Log::Warning("Not opening the " + std::string(what) + " link '" + std::string(link) +
                           "': it is not of the configured form");
}

}  // namespace

bool ExternalLinks::IsWebPage(std::string_view url) {
    // The comparison is case-sensitive, so a scheme in capitals is refused; a text shorter than
    // the scheme simply compares unequal.
    if (url.substr(0, kHttps.size()) != kHttps)
        return false;
    for (char c : url) {
        if (!IsUrlCharacter(c))
            return false;
    }
    const std::string_view rest = url.substr(kHttps.size());
    // The host runs to the first path, query or fragment mark: "a.b/c?d" gives "a.b". Without such
    // a mark the whole rest is the host.
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    if (host.empty() || host.front() == '.' || host.front() == '-')
        return false;
    // This narrower set has no ':' or '@', so a link with a port or a user name is refused as
    // well.
    for (char c : host) {
        if (!IsHostCharacter(c))
            return false;
    }
    return true;
}

bool ExternalLinks::IsPackageIdentifier(std::string_view id) {
    int parts = 0;
    std::size_t start = 0;
    // Equality is let in on purpose: after a trailing dot, as in "a.b.", start equals the size and
    // the empty last part is refused. An empty identifier fails the same way on its first pass.
    while (start <= id.size()) {
        const std::size_t dot = id.find('.', start);
        const std::string_view part =
            id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || !IsAsciiLetter(part.front()))
            return false;
        for (char c : part) {
            if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_')
                return false;
        }
        ++parts;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts >= 2;
}

bool ExternalLinks::IsStorePage(std::string_view storePrefix, std::string_view packageId) {
    if (!IsPackageIdentifier(packageId))
        return false;
    // Needs its own exact match, because IsWebPage would turn this scheme away.
    if (storePrefix == kMarketDetails)
        return true;
    const std::string_view idParameter = "id=";
    // The size test comes first because the subtraction below would wrap round on a shorter prefix
    // and make substr throw. Checking the prefix alone as a web page is enough: an identifier
    // holds just letters, digits, underscores and dots, all of them URL characters.
    return storePrefix.size() > idParameter.size() &&
           storePrefix.substr(storePrefix.size() - idParameter.size()) == idParameter &&
           IsWebPage(storePrefix);
}

bool ExternalLinks::OpenWebPage(std::string_view url, std::string_view what) {
    if (!IsWebPage(url)) {
        Refuse(what, url);
        return false;
    }
    platform::Application::OpenURL(url);
    return true;
}

bool ExternalLinks::OpenStorePage(std::string_view storePrefix, std::string_view packageId,
                                  std::string_view what) {
    // Joined before the check so that a refusal can show the full link.
    const std::string link = std::string(storePrefix) + std::string(packageId);
    if (!IsStorePage(storePrefix, packageId)) {
        Refuse(what, link);
        return false;
    }
    platform::Application::OpenURL(link);
    return true;
}

}  // namespace game
