/*
 * Turns load and show results into one-line text, with the status by name and an absent optional
 * printed as nothing after its label.
 */
#include "game/services/ads/ad_args.h"

namespace tovak::game {

std::string AdLoadCompleteArgs::ToString() const {
  return "Status:" + StatusCodeName(status_) + " AdUnitId:" + ad_unit_id_.value_or("") +
         " AdFormat:" + ad_format_.value_or("") + " NetworkName:" + network_name_.value_or("");
}

std::string AdShowCompleteArgs::ToString() const {
  return "AdShowCompleteArgs: Place = " + place_ + ", Status = " + StatusCodeName(status_);
}

}  // namespace tovak::game
