#pragma once
// The result records of ad loads and shows that the facade and the mediator hand to their subscribers.
// All are immutable values.

#include <optional>
#include <string>
#include <utility>

#include "game/services/ads/ad_types.h"

namespace tovak::game {

class AdLoadCompleteArgs {
 public:
  explicit AdLoadCompleteArgs(StatusCode status) : status_(status) {}
  AdLoadCompleteArgs(StatusCode status, std::optional<std::string> adUnitId, std::optional<std::string> adFormat,
                     std::optional<std::string> networkName, std::optional<std::string> creativeIdentifier)
      : status_(status),
        ad_unit_id_(std::move(adUnitId)),
        ad_format_(std::move(adFormat)),
        network_name_(std::move(networkName)),
        creative_identifier_(std::move(creativeIdentifier)) {}

  StatusCode Status() const { return status_; }
  bool IsSuccess() const { return status_ == StatusCode::Success; }
  // None unless the SDK reported a loaded ad.
  const std::optional<std::string>& AdUnitId() const { return ad_unit_id_; }
  const std::optional<std::string>& AdFormat() const { return ad_format_; }
  const std::optional<std::string>& NetworkName() const { return network_name_; }
  const std::optional<std::string>& CreativeIdentifier() const { return creative_identifier_; }

  // "Status:NoFill AdUnitId: AdFormat: NetworkName:" (none reads as empty; the creative is left out).
  std::string ToString() const;

 private:
  StatusCode status_;
  std::optional<std::string> ad_unit_id_;
  std::optional<std::string> ad_format_;
  std::optional<std::string> network_name_;
  std::optional<std::string> creative_identifier_;
};

class BannerLoadCompleteArgs final : public AdLoadCompleteArgs {
 public:
  using AdLoadCompleteArgs::AdLoadCompleteArgs;
};
class InterstitialLoadCompleteArgs final : public AdLoadCompleteArgs {
 public:
  using AdLoadCompleteArgs::AdLoadCompleteArgs;
};
class RewardedVideoLoadCompleteArgs final : public AdLoadCompleteArgs {
 public:
  using AdLoadCompleteArgs::AdLoadCompleteArgs;
};

class AdShowCompleteArgs {
 public:
  AdShowCompleteArgs(StatusCode status, std::string place) : place_(std::move(place)), status_(status) {}

  // The place name the show was asked for (the SDK echoes it as its placement).
  const std::string& Place() const { return place_; }
  StatusCode Status() const { return status_; }

  // "AdShowCompleteArgs: Place = main_lobby_banner, Status = Success".
  std::string ToString() const;

 private:
  std::string place_;
  StatusCode status_;
};

class BannerShowCompleteArgs final : public AdShowCompleteArgs {
 public:
  using AdShowCompleteArgs::AdShowCompleteArgs;
};
class InterstitialShowCompleteArgs final : public AdShowCompleteArgs {
 public:
  using AdShowCompleteArgs::AdShowCompleteArgs;
};
class RewardedVideoShowCompleteArgs final : public AdShowCompleteArgs {
 public:
  using AdShowCompleteArgs::AdShowCompleteArgs;
  // The one test of whether the player earned the video's reward.
  bool IsSuccess() const { return Status() == StatusCode::Success; }
};

}  // namespace tovak::game
