#pragma once
// Pearson's chi-square test of drawn outcomes against configured weights, for the games' scripted
// sessions: neighbouring outcomes are merged until each cell expects at least 5, and the statistic is
// compared with the quantile at 1 - 0.001 (Wilson-Hilferty).

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace tovak::game::games_test {

// The statistic and its degrees of freedom; `weights` need not total 1.
inline std::pair<double, int> ChiSquare(const std::vector<int64_t>& observed, const std::vector<double>& weights, int64_t total) {
  double sum = 0;
  for (double w : weights) sum += w;
  std::vector<std::pair<double, double>> cells;
  std::pair<double, double> open{0, 0};
  for (size_t i = 0; i < observed.size(); ++i) {
    open.first += static_cast<double>(observed[i]);
    open.second += weights[i] / sum * static_cast<double>(total);
    if (open.second >= 5) {
      cells.push_back(open);
      open = {0, 0};
    }
  }
  if (open.second > 0 || open.first > 0) {
    if (cells.empty()) cells.push_back(open);
    else cells.back() = {cells.back().first + open.first, cells.back().second + open.second};
  }
  double statistic = 0;
  for (const auto& [o, e] : cells) statistic += (o - e) * (o - e) / e;
  return {statistic, static_cast<int>(cells.size()) - 1};
}

// The chi-square quantile at 1 - 0.001 for `dof` degrees of freedom.
inline double ChiSquareCriticalValue(int dof) {
  const double z = 3.090232;
  const double k = dof;
  const double t = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * t * t * t;
}

}  // namespace tovak::game::games_test
