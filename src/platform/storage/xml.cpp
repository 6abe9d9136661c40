/*
 * Parses XML with pugixml and copies the elements into plain XmlNode trees, so callers hold no
 * pugixml objects. ParseXml measures the nesting first and only then lets the recursive Convert
 * run. Comments, declarations and other non-element nodes are dropped.
 */
#include "platform/storage/xml.h"

#include <algorithm>
#include <string>

#include <pugixml.hpp>

namespace platform {

namespace {
XmlNode Convert(const pugi::xml_node& node) {
    XmlNode out;
    out.name = node.name();
    // pugixml gives the first text piece directly inside the element, or "" without one:
    // <a>x<b/>y</a> yields "x".
    out.text = node.text().get();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            out.children.push_back(Convert(child));
    }
    return out;
}
// Walks the tree without recursion, following parent links back up.
int ElementDepth(const pugi::xml_node& root, int limit) {
    int depth = 0;
    int deepest = 0;
    pugi::xml_node node = root.first_child();
    // Stops as soon as the limit is passed, so the result is at most limit + 1. For <a><b/></a> it
    // is 2.
    while (node && deepest <= limit) {
        if (node.type() == pugi::node_element)
            deepest = std::max(deepest, depth + 1);
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling; reaching the root means that the
        // whole tree was seen.
        while (node && !node.next_sibling() && node != root) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return deepest;
}

}  // namespace

// The pointer leads into `children`, so it is valid only while this node lives and that vector is
// unchanged. The same holds for Children.
const XmlNode* XmlNode::Child(std::string_view childName) const {
    for (const XmlNode& c : children) {
        if (c.name == childName)
            return &c;
    }
    return nullptr;
}

std::vector<const XmlNode*> XmlNode::Children(std::string_view childName) const {
    std::vector<const XmlNode*> out;
    for (const XmlNode& c : children) {
        if (c.name == childName)
            out.push_back(&c);
    }
    return out;
}

std::optional<std::vector<XmlNode>> ParseXml(std::string_view text, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        if (error) {
            *error =
                std::string(result.description()) + " at offset " + std::to_string(result.offset);
        }
        return std::nullopt;
    }
    if (ElementDepth(doc, kMaxXmlDepth) > kMaxXmlDepth) {
        if (error)
            *error = "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
        return std::nullopt;
    }
    std::vector<XmlNode> top;
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            top.push_back(Convert(child));
    }
    return top;
}

}  // namespace platform
