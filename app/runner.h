#pragma once

#include "app/options.h"

namespace tovak::app {

// Boots the engine with the app's store and runs the frame loop until the frame budget is spent or the
// process is asked to stop (SIGINT, SIGTERM); saves the store on the way out. Returns the exit code.
int Run(const Options& options);

}  // namespace tovak::app
