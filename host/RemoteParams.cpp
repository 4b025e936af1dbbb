/*
 * Prepares a request address and judges replies to it, without sending anything or changing the
 * restriction flag. A response passes from the handler, which turns its bytes into text, to a
 * static check that needs no instance and can be called on its own.
 */
#include "host/RemoteParams.h"

#include <cstdio>

#include "engine/core/HttpRequest.h"
#include "engine/core/HttpResponse.h"
#include "host/NotificationNames.h"
#include "persistence/JsonRead.h"
#include "persistence/ValueMapJsonHelper.h"

namespace {

// The product service lives on a reserved example domain: the exchange is
// prepared, never used.
constexpr const char* kProductServiceHost = "https://products.example.net";
constexpr const char* kRequestPathPattern = "/product/%s/remote_params.php";
constexpr const char* kProductCode = "KVORNALT";

std::string formBaseRequestUrl() {
    // The finished path is 35 characters plus the terminator, well inside the buffer; snprintf
    // would cut a longer code or pattern short instead of overrunning.
    char path[128];
    std::snprintf(path, sizeof path, kRequestPathPattern, kProductCode);
    return std::string(kProductServiceHost) + path;
}

}  // namespace

const std::string RemoteParams::REMOTE_PARAMS_REQUEST_TAG = "REMOTE_PARAMS_REQUEST_TAG";
const std::string RemoteParams::DISABLE_APPLE_RESTRICTION_NOTIFICATION =
    NotificationNames::kDisableAppleRestriction;
// Built during static initialisation from compile-time constants, so it depends on no other file's
// statics. Static initialisers in other files must not read it, as it may not be constructed yet.
const std::string RemoteParams::BASE_REQUEST_URL = formBaseRequestUrl();

RemoteParams* RemoteParams::getInstance() {
    static RemoteParams* instance = [] {
        auto* params = new RemoteParams();
        params->init();
        return params;
    }();
    return instance;
}

void RemoteParams::requestRemoteParamsIfNeeded() {}

bool RemoteParams::isAcceptableReply(const std::string& tag, long responseCode, const std::string& body) {
    if (tag != REMOTE_PARAMS_REQUEST_TAG || responseCode != 200) return false;
    const Json::Value reply = ValueMapJsonHelper::getJsonValueFromJsonString(body);
    if (!reply.isObject()) return false;
    const Json::Value& status = json_read::member(reply, "status");
    // The kind is tested first because asString() would turn a number into text and throw for an
    // object or array.
    if (!status.isString() || status.asString() != "OK") return false;
    const Json::Value& data = json_read::member(reply, "data");
    if (!data.isObject() || data.empty()) return false;
    // Only the kind counts: false is accepted just like true, while 1 or "true" is refused.
    return json_read::member(data, "app_control").isBool();
}

void RemoteParams::onRemoteParamsResponse(eng::HttpRequest* request, const eng::HttpResponse& response) {
    if (!request) return;
    const std::string body(response.data.begin(), response.data.end());
    // What "app_control" would switch is not settled, so an accepted reply
    // changes nothing yet.
    [[maybe_unused]] const bool accepted = isAcceptableReply(request->getTag(), response.responseCode, body);
}
