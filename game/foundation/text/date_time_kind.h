#pragma once

namespace tovak::game {

// What a date-time's ticks are relative to, as the platform's date-time records it.
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

}  // namespace tovak::game
