/*
 * Keeps one process-wide settings pointer, null until setCurrent stores one; nothing here deletes
 * the object.
 */
#include "engine/bridge/HostSettings.h"

namespace eng {

namespace {

HostSettings*& settingsSlot() {
    static HostSettings* slot = nullptr;
    return slot;
}

}  // namespace

void HostSettings::setCurrent(HostSettings* settings) { settingsSlot() = settings; }

HostSettings* HostSettings::current() { return settingsSlot(); }

}  // namespace eng
