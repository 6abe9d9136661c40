// The XML reader that lists such as the cross-promotion games come through: any bytes give a
// tree or an error, never a crash.
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/storage/xml.h"

namespace {

// Visits every node as a reader of the list would, without recursion of our own.
std::size_t CountNodes(const std::vector<platform::XmlNode>& top) {
    std::vector<const platform::XmlNode*> open;
    for (const platform::XmlNode& node : top)
        open.push_back(&node);
    std::size_t count = 0;
    while (!open.empty()) {
        const platform::XmlNode* node = open.back();
        open.pop_back();
        ++count;
        for (const platform::XmlNode& child : node->children) {
            if (node->Child(child.name) == nullptr || node->Children(child.name).empty())
                fuzzing::Fail("a child is not found by its name");
            open.push_back(&child);
        }
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto doc =
        platform::ParseXml(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (doc)
        CountNodes(*doc);
    else if (error.empty())
        fuzzing::Fail("refused without a reason");
    return 0;
}
