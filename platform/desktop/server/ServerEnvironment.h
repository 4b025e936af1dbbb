#pragma once

#include <memory>
#include <string>

namespace desktop {

class DesktopHostServices;

/// The engine as the dedicated server's rooms need it and nothing more: the
/// game's resources and content, the design size the game is built for, a
/// recording sound back end (no device), no window and no drawing (nothing is
/// ever drawn, so no renderer or GL context is made), and a writable folder
/// of its own that is removed when the server ends.
class ServerEnvironment {
public:
    ServerEnvironment() = default;
    ~ServerEnvironment();
    ServerEnvironment(const ServerEnvironment&) = delete;
    ServerEnvironment& operator=(const ServerEnvironment&) = delete;

    /// False with `error` set to one line when the server cannot run here.
    [[nodiscard]] bool setUp(std::string& error);
    /// The engine's clock follows the rooms' steps.
    static void stepped(unsigned long long steps);
    /// What the recording sound back end noted is let go: nobody listens,
    /// and a server runs for weeks.
    static void forgetSounds();

private:
    void tearDown();

    bool m_setUp = false;
    std::string m_dataDirectory;
    std::shared_ptr<DesktopHostServices> m_services;
};

}  // namespace desktop
