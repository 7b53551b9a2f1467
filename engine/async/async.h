#pragma once
// The async library in one include: tasks, cancellation, the frame scheduler, awaitables, thread pool.

#include "engine/async/awaitables.h"
#include "engine/async/cancellation.h"
#include "engine/async/errors.h"
#include "engine/async/scheduler.h"
#include "engine/async/task.h"
#include "engine/async/thread_pool.h"
