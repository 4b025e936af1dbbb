#include "engine/app/Application.h"

namespace eng {

namespace {

Application* g_current = nullptr;

}  // namespace

Application* Application::getInstance() { return g_current; }

Application::Application() { g_current = this; }

Application::~Application() {
    if (g_current == this) g_current = nullptr;
}

}  // namespace eng
