/*
 * Puts each device question to whichever host services are registered at that moment, so nothing
 * is cached here and a host that registers or leaves changes the very next answer. The text
 * getters hand a small query and a fallback to one shared template, while the two bool calls make
 * the same test inline.
 */
#include "host/NativeUtils.h"

#include <memory>

#include "engine/bridge/HostServices.h"
#include "engine/core/FileUtils.h"

namespace {

// The local shared reference keeps the host object alive until the query returns, even if it is
// unregistered meanwhile. An empty answer from a host is passed on as it is; the fallback stands
// in for a missing host only.
template <class Query>
std::string askHost(Query query, std::string fallback) {
    std::shared_ptr<eng::HostServices> host = eng::HostServices::current();
    if (!host) return fallback;
    return query(*host);
}

}  // namespace

NativeUtils* NativeUtils::getInstance() {
    // Lives for the process; `new` rather than a static object so that no
    // destructor runs while a writer thread may still call into it at exit.
    static NativeUtils* instance = [] {
        auto* utils = new NativeUtils();
        // Runs inside the static's initialiser, which the language executes once while concurrent
        // first callers wait, so no caller receives an object before init().
        utils->init();
        return utils;
    }();
    return instance;
}

bool NativeUtils::safeWriteToFile(const std::string& text, const std::string& path) {
    std::shared_ptr<eng::HostServices> host = eng::HostServices::current();
    // False covers both a missing host and a write the host reports as failed; callers cannot tell
    // the two apart.
    return host ? host->safeWriteToFile(text, path) : false;
}

std::string NativeUtils::getCachePath() {
    return askHost([](eng::HostServices& host) { return host.getCachePath(); },
                   eng::FileUtils::getInstance()->getWritablePath());
}

std::string NativeUtils::getWritablePathNotBackedUp() {
    return askHost([](eng::HostServices& host) { return host.getWritablePathNotBackedUp(); },
                   eng::FileUtils::getInstance()->getWritablePath());
}

std::string NativeUtils::getAdvertisingId() {
    return askHost([](eng::HostServices& host) { return host.getAdvertisingId(); }, {});
}

std::string NativeUtils::getPersistentId() {
    return askHost([](eng::HostServices& host) { return host.getPersistentId(); }, {});
}

std::string NativeUtils::getTimeZone() {
    return askHost([](eng::HostServices& host) { return host.getTimeZone(); }, {});
}

std::string NativeUtils::getCountryCode() {
    return askHost([](eng::HostServices& host) { return host.getCountryCode(); }, {});
}

std::string NativeUtils::getDeviceModel() {
    return askHost([](eng::HostServices& host) { return host.getDeviceModel(); }, {});
}

std::string NativeUtils::getAppVersion() {
    return askHost([](eng::HostServices& host) { return host.getAppVersion(); }, {});
}

bool NativeUtils::reservesBannerStrip() {
    std::shared_ptr<eng::HostServices> host = eng::HostServices::current();
    return host ? host->reservesBannerStrip() : true;
}
