/*
 * Keeps a pointer to the current application, set on construction, and looks up launch options by
 * key.
 */
#include "engine/app/Application.h"

namespace eng {

namespace {

Application* g_current = nullptr;

}  // namespace

Application* Application::getInstance() { return g_current; }

Application::Application() { g_current = this; }

std::string Application::getLaunchOption(const std::string& key) const {
    const auto found = m_launchOptions.find(key);
    return found == m_launchOptions.end() ? std::string() : found->second;
}

Application::~Application() {
    // Destroying an older application must leave a newer one registered.
    if (g_current == this) g_current = nullptr;
}

}  // namespace eng
