#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A parsed XML element: name, its own text content and child elements in document order.
struct XmlNode {
    std::string name;
    std::string text;
    std::vector<XmlNode> children;

    // First child element with that name, or nullptr.
    const XmlNode* Child(std::string_view childName) const;
    std::vector<const XmlNode*> Children(std::string_view childName) const;
};

// Deeper element nesting than any file of ours has; such a document is refused, since the nodes
// below are built and freed recursively.
inline constexpr int kMaxXmlDepth = 64;

// The document's top-level elements, or nullopt with the reason (also for nesting deeper than
// kMaxXmlDepth).
std::optional<std::vector<XmlNode>> ParseXml(std::string_view text, std::string* error = nullptr);

}  // namespace platform
