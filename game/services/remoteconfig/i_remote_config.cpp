#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

void ThrowTypeNotSupported(const std::string& typeName) { throw std::logic_error("Type" + typeName + " is not supported"); }

}  // namespace tovak::game
