/*
 * Turns plist XML into a Value tree: pugixml parses the text, then the first element under the
 * plist root is converted recursively. Unparsable XML, a missing plist root or an empty one gives
 * nothing, while an unknown tag deeper down becomes an empty Value.
 */
#include "engine/render/PropertyList.h"

#include <cstdlib>
#include <pugixml.hpp>
#include <string>

namespace eng {

namespace {

Value convert(const pugi::xml_node& node, int depth) {
    // Deeply nested input is malformed for our purposes; stop before the stack does.
    constexpr int kMaxDepth = 64;
    if (depth > kMaxDepth) return {};
    std::string_view tag = node.name();
    if (tag == "dict") {
        ValueMap map;
        for (pugi::xml_node key = node.child("key"); key; key = key.next_sibling("key")) {
            pugi::xml_node value = key.next_sibling();
            // A key with no value is dropped: in key a, key b, integer 1, the sibling after a is
            // another key, so only b is stored. If a name repeats, the later value wins.
            if (!value || std::string_view(value.name()) == "key") continue;
            map[key.text().get()] = convert(value, depth + 1);
        }
        return map;
    }
    if (tag == "array") {
        ValueVector items;
        for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
            // Comments between items are skipped here, so they do not shift the array's indices.
            if (item.type() == pugi::node_element) items.push_back(convert(item, depth + 1));
        }
        return items;
    }
    if (tag == "true") return true;
    if (tag == "false") return false;
    if (tag == "integer") return static_cast<int>(std::strtol(node.text().get(), nullptr, 10));
    if (tag == "real") return std::strtod(node.text().get(), nullptr);
    if (tag == "string" || tag == "date" || tag == "data") return std::string(node.text().get());
    return {};
}

}  // namespace

std::optional<Value> parsePropertyList(std::string_view xml) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size())) return std::nullopt;
    pugi::xml_node root = document.child("plist");
    if (!root) return std::nullopt;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) return convert(child, 0);
    }
    return std::nullopt;
}

}  // namespace eng
