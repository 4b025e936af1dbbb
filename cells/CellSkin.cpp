/*
 * Reads the fields of a skin record with a type check at each step; both colour readers share one
 * list lookup and so agree on which entries exist.
 */
#include "cells/CellSkin.h"

#include "persistence/JsonRead.h"

namespace CellSkin {

namespace {

const Json::Value& colors(const Json::Value& skin) {
    // Static because a reference to it is returned: the empty value has to outlive the call.
    static const Json::Value kNone;
    const Json::Value& value = json_read::member(skin, "colors");
    return value.isArray() ? value : kNone;
}

}  // namespace

std::string image(const Json::Value& skin, const char* part) {
    return json_read::asString(json_read::member(json_read::member(skin, part), "image"));
}

int colorCount(const Json::Value& skin) { return static_cast<int>(colors(skin).size()); }

std::array<float, 3> colorChannels(const Json::Value& skin, int index) {
    std::array<float, 3> channels{0.0f, 0.0f, 0.0f};
    const Json::Value& list = colors(skin);
    if (index < 0 || static_cast<Json::ArrayIndex>(index) >= list.size()) return channels;
    const Json::Value& rgb = json_read::member(list[static_cast<Json::ArrayIndex>(index)], "color");
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        // Channels are checked one by one: [255, "x"] reads as 255, 0, 0.
        if (rgb.isArray() && rgb.size() > i && rgb[i].isNumeric())
            channels[i] = static_cast<float>(rgb[i].asDouble());
    }
    return channels;
}

}  // namespace CellSkin
