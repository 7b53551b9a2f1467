#pragma once
// A sound by name and length; `path` names its data for an output that plays it (empty headless).

#include <memory>
#include <string>

namespace tovak::engine {

struct AudioClip {
  std::string name;
  float length = 0;  // seconds at pitch 1
  std::string path;
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace tovak::engine
