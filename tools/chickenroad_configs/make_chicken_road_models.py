#!/usr/bin/env python3
"""Writes the packaged "chicken_road_model_v2" of each road-crossing app into assets/Apps/<App>/GameConfigs.json.

Every app has three roads (boards) of 10, 15 and 20 lanes and three risks. On a risk every lane has the
same survival chance (low 0.92, medium 0.82, high 0.68), so the chance to have crossed lanes 0..k is
p^(k+1). Lane k's multiplier is the app's target return divided by that chance, rounded down to two
decimals, so a player who collects after any lane gets back at most the target return per unit bet, and
within 0.01 of it. The golden hay is offered from the fourth lane on with the app's chance.

The script prints, per app, road and risk, the expected return per unit bet of the best collect point
(max over k of p^(k+1) x multiplier_k) and of the worst one; the packaged-model test recomputes it.

Run from the repository root: python3 tools/chickenroad_configs/make_chicken_road_models.py
Only the "chicken_road_model_v2" value of each file is replaced; the rest of the file is kept as it is.
"""

import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from packaged_model import replace_model  # noqa: E402

LANE_COUNTS = [10, 15, 20]
SURVIVAL = {"low": 0.92, "medium": 0.82, "high": 0.68}
RISKS = ["low", "medium", "high"]
GOLDEN_HAY_FROM_LANE = 3

# retry strategy: 0 RestartFromBeginning, 1 CollectReward, 2 RespawnNextState, 3 RespawnSameState.
APPS = {
    "Jorrin": {"return": 0.97, "bets": [10, 20, 50, 100, 250, 500], "retry": 2, "finish": 1, "hay": 0.15, "iron_hay": 4},
    "Mossard": {"return": 0.965, "bets": [5, 10, 25, 50, 100, 250], "retry": 1, "finish": 1, "hay": 0.2, "iron_hay": 4},
    "Nerrow": {"return": 0.975, "bets": [10, 25, 50, 100, 200, 400], "retry": 3, "finish": 0.75, "hay": 0.15, "iron_hay": 5},
    "Pellwyn": {"return": 0.97, "bets": [20, 50, 100, 200, 500, 1000], "retry": 0, "finish": 1, "hay": 0.1, "iron_hay": 4},
    "Tamberly": {"return": 0.96, "bets": [10, 20, 40, 80, 160, 320], "retry": 2, "finish": 0.5, "hay": 0.2, "iron_hay": 3},
    "Zanthe": {"return": 0.98, "bets": [25, 50, 100, 250, 500, 1000], "retry": 1, "finish": 1, "hay": 0.15, "iron_hay": 4},
}


def multipliers(target, survival, lanes):
    return [math.floor(target / survival ** (k + 1) * 100) / 100 for k in range(lanes)]


def returns(survival, table):
    return [survival ** (k + 1) * m for k, m in enumerate(table)]


def road(app, lanes):
    settings = APPS[app]
    tables = {risk: multipliers(settings["return"], SURVIVAL[risk], lanes) for risk in RISKS}
    items = []
    for k in range(lanes):
        hay = settings["hay"] if k >= GOLDEN_HAY_FROM_LANE else 0
        items.append({"lane_by_risk": [
            {"multiplier": tables[risk][k], "probability": SURVIVAL[risk], "golden_hay_probability": hay} for risk in RISKS
        ]})
    return {"chance_items": items}


def model(app):
    settings = APPS[app]
    return {
        "rewarded_multiplier": 2,
        "scroll_interval_seconds": 2,
        "retry_strategy": settings["retry"],
        "iron_hay_tutorial_min_lane": settings["iron_hay"],
        "finish_show_chance": settings["finish"],
        "bets": settings["bets"],
        "roads": [road(app, lanes) for lanes in LANE_COUNTS],
    }


def main():
    for app in APPS:
        packaged = model(app)
        replace_model(ROOT / "assets" / "Apps" / app / "GameConfigs.json", "chicken_road_model_v2", packaged)
        for b, lanes in enumerate(LANE_COUNTS):
            for r, risk in enumerate(RISKS):
                table = [item["lane_by_risk"][r]["multiplier"] for item in packaged["roads"][b]["chance_items"]]
                got = returns(SURVIVAL[risk], table)
                print(f"{app} road {b} ({lanes} lanes) risk {r} ({risk}): expected return per unit bet "
                      f"{max(got):.4f} at the best collect, {min(got):.4f} at the worst")


if __name__ == "__main__":
    main()
