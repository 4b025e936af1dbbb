/*
 * Pins down three things about RemoteParams: its constants, which replies pass the check, and that
 * neither a request nor an accepted reply switches the Apple restriction on. The tests work on one
 * shared singleton and expect the restriction to read false at each point where they ask.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/HttpRequest.h"
#include "engine/core/HttpResponse.h"
#include "engine/core/RefPtr.h"
#include "host/RemoteParams.h"

namespace {

TEST(RemoteParams, Constants) {
    EXPECT_EQ(RemoteParams::REMOTE_PARAMS_REQUEST_TAG, "REMOTE_PARAMS_REQUEST_TAG");
    EXPECT_EQ(RemoteParams::DISABLE_APPLE_RESTRICTION_NOTIFICATION, "DISABLE_APPLE_RESTRICTION_NOTIFICATION");
    const std::string path = "/product/KVORNALT/remote_params.php";
    // Guards the subtraction below: with a URL shorter than the path the unsigned difference would
    // wrap, and substr would throw instead of reporting a failed check.
    ASSERT_GT(RemoteParams::BASE_REQUEST_URL.size(), path.size());
    EXPECT_EQ(RemoteParams::BASE_REQUEST_URL.substr(RemoteParams::BASE_REQUEST_URL.size() - path.size()),
              path);
    // Searching backwards from position 0 can match only at index 0, so this is a prefix test.
    EXPECT_EQ(RemoteParams::BASE_REQUEST_URL.rfind("https://", 0), 0u);
}

TEST(RemoteParams, RequestingChangesNothing) {
    RemoteParams* params = RemoteParams::getInstance();
    EXPECT_EQ(params, RemoteParams::getInstance());
    for (int i = 0; i < 5; ++i) {
        params->requestRemoteParamsIfNeeded();
        EXPECT_FALSE(params->isAppleRestrictionActive());
    }
}

TEST(RemoteParams, ReplyCheck) {
    const std::string tag = RemoteParams::REMOTE_PARAMS_REQUEST_TAG;
    const std::string good = R"({"status":"OK","data":{"app_control":true}})";
    // Each refused row spoils one thing in the first row: the tag, the code, the status or the
    // shape of the body. `app_control` has to be a boolean, but either value passes, so false is
    // accepted and "yes" is not. Extra keys such as `other` do no harm.
    const struct {
        std::string tag;
        long code;
        std::string body;
        bool accepted;
    } cases[] = {
        {tag, 200, good, true},
        {tag, 200, R"({"status":"OK","data":{"app_control":false,"other":1}})", true},
        {"OTHER_TAG", 200, good, false},
        {tag, 404, good, false},
        {tag, 200, R"({"status":"ERROR","data":{"app_control":true}})", false},
        {tag, 200, R"({"status":"OK","data":{}})", false},
        {tag, 200, R"({"status":"OK","data":[1]})", false},
        {tag, 200, R"({"status":"OK","data":{"app_control":"yes"}})", false},
        {tag, 200, "not json", false},
        {tag, 200, "[]", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoteParams::isAcceptableReply(c.tag, c.code, c.body), c.accepted)
            << c.tag << c.code << c.body;
    }
}

TEST(RemoteParams, AnAcceptedReplyAppliesNothing) {
    eng::RefPtr<eng::HttpRequest> request = eng::HttpRequest::create();
    request->setTag(RemoteParams::REMOTE_PARAMS_REQUEST_TAG);
    eng::HttpResponse response;
    // The local RefPtr keeps the request alive while the handler runs.
    response.request = request.get();
    response.succeeded = true;
    response.responseCode = 200;
    const std::string body = R"({"status":"OK","data":{"app_control":true}})";
    response.data.assign(body.begin(), body.end());
    RemoteParams::getInstance()->onRemoteParamsResponse(request.get(), response);
    // Tag, code and body equal the first accepted row of the table above, so false here means that
    // acceptance alone has no effect.
    EXPECT_FALSE(RemoteParams::getInstance()->isAppleRestrictionActive());
    eng::AutoreleasePool::instance().drain();
}

}  // namespace
