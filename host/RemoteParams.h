#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace eng {
class HttpRequest;
struct HttpResponse;
}  // namespace eng

/// The remote-parameters hook. The exchange is prepared (address, tag and a
/// reply check) but nothing is ever requested, so the restriction flag stays
/// false and computer players always appear.
class RemoteParams : public eng::Node {
public:
    static const std::string REMOTE_PARAMS_REQUEST_TAG;
    static const std::string DISABLE_APPLE_RESTRICTION_NOTIFICATION;
    /// "https://products.example.net/product/KVORNALT/remote_params.php"
    static const std::string BASE_REQUEST_URL;

    static RemoteParams* getInstance();

    /// Returns at once; no request is sent.
    void requestRemoteParamsIfNeeded();

    /// While set, no computer-controlled snakes are added (read by the snake
    /// game layer and world).
    [[nodiscard]] bool isAppleRestrictionActive() const { return m_appleRestrictionActive; }

    /// Whether a reply would be accepted: tagged `REMOTE_PARAMS_REQUEST_TAG`,
    /// response code 200, a JSON body with "status" "OK" and a non-empty object
    /// "data" whose "app_control" is a boolean. Nothing is applied.
    [[nodiscard]] static bool isAcceptableReply(const std::string& tag, long responseCode,
                                                const std::string& body);
    void onRemoteParamsResponse(eng::HttpRequest* request, const eng::HttpResponse& response);

    bool init() { return true; }

private:
    bool m_appleRestrictionActive = false;
};
