#pragma once

#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Value.h"
#include "engine/scene/Node.h"

/// The game's one object for talking to the host application: each operation
/// sends one named message through the engine's message bridge, and the host's
/// answers and events come back through callbacks registered in the group
/// "ZKHelperSelectors".
///
/// Envelope: {"calling_method_name": name, "calling_method_params": {...}} as
/// compact JSON (members in byte order, non-ASCII written as \u escapes), the
/// parameters member only when there are parameters.
class ZentrikFWHelper : public eng::Node {
public:
    /// A handler of a host answer: called with a null sender and the answer's
    /// parameters converted to an engine value.
    using HostCallback = std::function<void(eng::Node* sender, const eng::Value& parameters)>;

    static constexpr const char* kCallbackGroup = "ZKHelperSelectors";

    /// The application object holds one by value; constructing it makes it the
    /// one `current()` gives.
    ZentrikFWHelper();
    ~ZentrikFWHelper() override;

    /// The helper of the application object; before one exists (tools, tests)
    /// a process-wide stand-in, which behaves the same as it keeps no state.
    static ZentrikFWHelper* current();

    /// Registers the six host callbacks; runs once at start-up.
    void initCallbacks();

    void didInit();
    void hideBanner();
    void displayBanner(bool bottom);
    void backButtonPressed();
    void loadInterstitial();
    void displayInterstitial();
    void showIncentVideo();
    /// `target` is not retained: the handler must stay valid on its own.
    void canShowAds(HostCallback handler, eng::Node* target);
    void trackEvent(const std::string& category, const std::string& action);
    void enableImmersiveMode(bool on);
    void loginGameNetwork();
    void openLeaderboard(int leaderboard);
    void submitScore(int score, int leaderboard, unsigned long long context);
    void getFriendsScoreAndNames(int leaderboard, HostCallback handler, eng::Node* target);
    void getBannerH(HostCallback handler, eng::Node* target);
    void displayAlert(const std::string& title, const std::string& message);
    void openUrl(const std::string& url);
    void scheduleLocalNotifications();
    void showAppButtons();
    void hideAppButtons();
    /// The position goes through the preference store; the host reads it there.
    void setAppButtonsPosition(eng::Point2 position);

    /// The envelope text for a message (`params` none or an empty map:
    /// no parameters member). Floats, bytes, int-keyed maps and none inside the
    /// parameters are left out, and so are parameters nested too deeply for
    /// the host to read them back (eng::JsonText::kMaxDepth).
    [[nodiscard]] static std::string makeEnvelope(const std::string& name, const eng::Value& params);
    /// Registers `handler` in the bridge under (group, name). One entry per
    /// group and name is kept: repeating a request replaces, not adds.
    static void registerHostCallback(const std::string& group, const std::string& name, HostCallback handler,
                                     eng::Node* target);
    /// Converts a host parameter text to an engine value: null for "",
    /// nothing (false) for text that is not JSON.
    [[nodiscard]] static bool parseHostParameters(const std::string& text, eng::Value& converted);

private:
    static void send(const std::string& name, const eng::Value& params = eng::Value());
};
