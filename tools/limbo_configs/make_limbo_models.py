#!/usr/bin/env python3
"""Writes the packaged "limbo_model" of the Limbo app into assets/Apps/<App>/GameConfigs.json and prints
the expected return per unit bet of every board and risk.

Every board offers the same target ranges up to its own highest target: 1.1 to 2 by 0.1, 2 to 5 by 0.5,
5 to 10 by 1, 10 to 50 by 5, 50 to 100 by 10, 100 to 500 by 50 and 500 to 1000 by 100 (a 10x board has 21
targets). The roll's rows are the intervals between neighbouring targets, so that the chance of a roll at
or above a target t is RETURN / t at every target: a first row [1, 1.1], one row per pair of neighbouring
targets, and a last row from the board's target to twice it. A bet on any target then returns about
RETURN per unit (the rounding of the roll to two decimals moves it a little: a roll within 0.005 below a
target rounds up to it and wins). The first row takes what the rounding of the other weights leaves, so
each board's weights total exactly 1. A newer player plays at a slightly higher return.

Risk levels differ by the boards' highest targets: low 10x and 20x, medium 50x and 100x, high 500x and 1000x.

Run from the repository root: python3 tools/limbo_configs/make_limbo_models.py
Only the "limbo_model" value of each file is replaced; the rest of the file is kept as it is.
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from packaged_model import replace_model  # noqa: E402

RANGE_STEPS = [(1.1, 2, 0.1), (2, 5, 0.5), (5, 10, 1), (10, 50, 5), (50, 100, 10), (100, 500, 50), (500, 1000, 100)]
RISK_BOARDS = [[10, 20], [50, 100], [500, 1000]]

APPS = {
    "Caddow": {
        "bets": [10, 25, 50, 100, 250, 500, 1000],
        "multiplier_speed": 1.5,
        "distribution_sample_count": 1000,
        # min play count -> the return per unit bet at every target
        "segments": {0: 0.97, 50: 0.965, 200: 0.96},
    },
}


def targets(max_target):
    """The target list the game builds from RANGE_STEPS for a board (for these ranges: every step up to
    the board's target, exact to two decimals)."""
    values = []
    for low, high, step in RANGE_STEPS:
        n = 0
        while True:
            v = round(low + n * step, 2)
            if v > high + 1e-4 or v > max_target + 1e-4:
                break
            if v not in values:
                values.append(v)
            n += 1
    return sorted(values)


def board(max_target, ret):
    edges = [1.0] + targets(max_target)
    rows = []
    for a, b in zip(edges[1:-1], edges[2:]):
        rows.append({"min_multiplier": a, "max_multiplier": b, "win_probability": round(ret / a - ret / b, 7)})
    rows.append({"min_multiplier": max_target, "max_multiplier": 2 * max_target, "win_probability": round(ret / max_target, 7)})
    first = {"min_multiplier": 1.0, "max_multiplier": edges[1], "win_probability": round(1 - sum(r["win_probability"] for r in rows), 7)}
    return {"target_multiplier": max_target,
            "range_steps": [{"min": low, "max": high, "step": step} for low, high, step in RANGE_STEPS],
            "limbo_data": [first] + rows}


def win_chance(board_model, target):
    """P(the roll, rounded to two decimals, is at least target): a row's roll is uniform on [min, max]."""
    chance = 0.0
    for row in board_model["limbo_data"]:
        a, b, w = row["min_multiplier"], row["max_multiplier"], row["win_probability"]
        threshold = target - 0.005
        if b <= a:
            share = 1.0 if a >= threshold else 0.0
        else:
            share = min(max((b - threshold) / (b - a), 0.0), 1.0)
        chance += w * share
    return chance


def expected_returns(board_model):
    return [t * win_chance(board_model, t) for t in targets(board_model["target_multiplier"])]


def model(app):
    settings = APPS[app]
    return {
        "rewarded_multiplier": -1,
        "bet_amounts": settings["bets"],
        "distribution_sample_count": settings["distribution_sample_count"],
        "multiplier_speed": settings["multiplier_speed"],
        "segments": [
            {"min_play_count": plays, "models_by_risk": [{"boards": [board(t, ret) for t in boards]} for boards in RISK_BOARDS]}
            for plays, ret in settings["segments"].items()
        ],
    }


def main():
    for app in APPS:
        value = model(app)
        replace_model(ROOT / "assets" / "Apps" / app / "GameConfigs.json", "limbo_model", value)
        for segment in value["segments"]:
            for risk, risk_model in enumerate(segment["models_by_risk"]):
                for board_model in risk_model["boards"]:
                    returns = expected_returns(board_model)
                    print(f"{app} from play {segment['min_play_count']}, risk {risk}, board {board_model['target_multiplier']}x: "
                          f"expected return per unit bet {min(returns):.6f} to {max(returns):.6f} over its {len(returns)} targets")


if __name__ == "__main__":
    main()
