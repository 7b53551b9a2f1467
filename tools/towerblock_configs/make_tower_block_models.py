#!/usr/bin/env python3
"""Writes the packaged "tower_block_model" of each tower-block app into assets/Apps/<App>/GameConfigs.json.

Every app has three towers (boards) of 10, 15 and 20 levels and three risks. On a risk every level's
block lands with the same chance (low 0.93, medium 0.84, high 0.7), so the chance to have landed the
blocks of levels 0..k is p^(k+1). Level k's multiplier is the app's target return divided by that
chance, rounded down to two decimals, so a player who collects after any landed block gets back at most
the target return per unit bet, and within 0.01 of it. The crane sweeps faster on a higher risk.

The script prints, per app, tower and risk, the expected return per unit bet of the best collect point
(max over k of p^(k+1) x multiplier_k) and of the worst one; the packaged-model test recomputes it.

Run from the repository root: python3 tools/towerblock_configs/make_tower_block_models.py
Only the "tower_block_model" value of each file is replaced; the rest of the file is kept as it is.
"""

import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from packaged_model import replace_model  # noqa: E402

LEVEL_COUNTS = [10, 15, 20]
LANDING = {"low": 0.93, "medium": 0.84, "high": 0.7}
RISKS = ["low", "medium", "high"]

APPS = {
    "Yorvel": {"return": 0.97, "bets": [10, 20, 50, 100, 250, 500], "finish": 1, "speed": [60, 80, 110]},
    "Abrell": {"return": 0.965, "bets": [5, 10, 25, 50, 100, 250], "finish": 0.75, "speed": [70, 90, 120]},
}


def multipliers(target, landing, levels):
    return [math.floor(target / landing ** (k + 1) * 100) / 100 for k in range(levels)]


def returns(landing, table):
    return [landing ** (k + 1) * m for k, m in enumerate(table)]


def tower(app, levels):
    settings = APPS[app]
    tables = {risk: multipliers(settings["return"], LANDING[risk], levels) for risk in RISKS}
    items = [{"lane_by_risk": [{"multiplier": tables[risk][k], "probability": LANDING[risk]} for risk in RISKS]} for k in range(levels)]
    return {"chance_items": items}


def model(app):
    settings = APPS[app]
    return {
        "rewarded_multiplier": 2,
        "finish_show_chance": settings["finish"],
        "speed": settings["speed"],
        "bets": settings["bets"],
        "roads": [tower(app, levels) for levels in LEVEL_COUNTS],
    }


def main():
    for app in APPS:
        packaged = model(app)
        replace_model(ROOT / "assets" / "Apps" / app / "GameConfigs.json", "tower_block_model", packaged)
        for b, levels in enumerate(LEVEL_COUNTS):
            for r, risk in enumerate(RISKS):
                table = [item["lane_by_risk"][r]["multiplier"] for item in packaged["roads"][b]["chance_items"]]
                got = returns(LANDING[risk], table)
                print(f"{app} tower {b} ({levels} levels) risk {r} ({risk}): expected return per unit bet "
                      f"{max(got):.4f} at the best collect, {min(got):.4f} at the worst")


if __name__ == "__main__":
    main()
