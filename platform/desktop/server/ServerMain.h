#pragma once

#include "platform/desktop/server/ServerOptions.h"

namespace desktop {

/// `arena --serve` once its options are read: builds the rooms, listens,
/// steps the rooms at 60 Hz on the steady clock until SIGTERM or SIGINT, and
/// tells every client when it goes. 0 after such an end, 1 when it cannot
/// start (the reason on standard error).
int runServer(const ServerOptions& options);

}  // namespace desktop
