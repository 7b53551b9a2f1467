#pragma once
// CrmRuntimeAPI: the game's one CRM API; it sends no headers of its own. Main thread only.

#include "game/services/crm/crm_base_api.h"

namespace tovak::game {

class CrmRuntimeAPI final : public BaseOfCrmAPI<CrmRuntimeAPI> {
 public:
  CrmRuntimeAPI() = default;
};

}  // namespace tovak::game
