/*
 * Hands the engine a new AppDelegate as a raw pointer, after one debug line in the system log.
 */
#include "engine/app/NativeEntry.h"

#include <syslog.h>

#include "app/AppDelegate.h"

namespace eng {

Application* arenaNativeEntry() {
    openlog("main", LOG_NDELAY, LOG_USER);
    syslog(LOG_DEBUG, "arenaNativeEntry: creating the application object");
    closelog();
    return new AppDelegate();
}

}  // namespace eng
