#pragma once
// IEvent: the interface of every message of the event bus. A message type declares its name and kind with
// TOVAK_EVENT(Type, name, isClassMessage); a class message is one object shared by all handlers of a
// delivery, a value record is a plain copyable record (handlers receive it as const&, so no handler can
// change what the next one sees).
//
// Messages are self-contained values: a message holds what its handlers need by value (numbers, strings,
// products, JSON), never a pointer, reference or view into something that dies with the delivery (the
// causing message, a caller's local), so a handler may copy it and keep the copy across a co_await.

#include <string_view>

namespace tovak::game {

class IEvent {
 public:
  virtual ~IEvent() = default;
  // The lower snake_case name of the event, the same for every instance.
  virtual std::string_view EventName() const = 0;
};

}  // namespace tovak::game

#define TOVAK_EVENT(Type, Name, IsClassMessage)                       \
  [[maybe_unused]] static constexpr std::string_view kEventName = Name; \
  [[maybe_unused]] static constexpr bool kIsClassMessage = IsClassMessage; \
  std::string_view EventName() const override { return kEventName; }
