#!/usr/bin/env python3
"""Writes the packaged "penalty_shoot_model" of the penalty shoot-out app into
assets/Apps/Elmsby/GameConfigs.json and prints the expected return per unit bet of every board and risk.

The model has three play-count segments (from 0, 50 and 200 finished rounds); a newer player gets the
smaller goals first. A board is the set of targets in play (its selector shows their count); a risk is a
keeper: the riskier, the higher every multiplier and the lower every chance to score. A target's
multiplier is the risk's base times the target's own factor (the top corners are the hardest), rounded
to two decimals, and its chance to score is solved so that chance x multiplier is the segment's target
return, written with 4 decimals. Every shot, aimed or random, thus returns the same on average.

Run from the repository root: python3 tools/penalty_configs/make_penalty_models.py
Only the "penalty_shoot_model" value of the file is replaced; the rest of the file is kept as it is.
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
sys.dont_write_bytecode = True
from packaged_model import replace_model  # noqa: E402

KEY = "penalty_shoot_model"
APP = "Elmsby"
BETS = [10, 25, 50, 100, 250, 500, 1000]

# Target index in the goal -> its factor (0/1 top corners, 5 the middle, 8 low centre).
TARGET_FACTORS = [1.6, 1.6, 1.3, 1.3, 1.15, 1.0, 1.15, 1.3, 1.0, 1.3]
# The boards' targets, by count.
BOARDS = {
    3: [0, 5, 1],
    5: [0, 1, 5, 7, 9],
    10: list(range(10)),
}
# The risks' base multipliers (low, medium, high).
RISK_BASES = [1.2, 1.8, 3.0]
# min play count -> (board counts in selector order, target return)
SEGMENTS = {
    0: ([3, 5], 0.97),
    50: ([3, 5, 10], 0.96),
    200: ([3, 5, 10], 0.955),
}


def shoot_point(index, base, target_return):
    multiplier = round(base * TARGET_FACTORS[index], 2)
    chance = round(target_return / multiplier, 4)
    assert 0 < chance <= 1, (index, base, chance)
    return {"id": index, "multiplier": multiplier, "win_probability": chance}


def model():
    segments = []
    for plays, (boards, target_return) in SEGMENTS.items():
        segments.append({
            "min_play_count": plays,
            "boards": [
                {"risks": [{"shoot_points": [shoot_point(i, base, target_return) for i in BOARDS[count]]} for base in RISK_BASES]}
                for count in boards
            ],
        })
    return {"rewarded_multiplier": -1, "bets": BETS, "segments": segments}


def expected_return(risk):
    """The mean return of a random shot (every target is equally likely) per unit bet."""
    points = risk["shoot_points"]
    return sum(p["win_probability"] * p["multiplier"] for p in points) / len(points)


def main():
    value = model()
    replace_model(ROOT / "assets" / "Apps" / APP / "GameConfigs.json", KEY, value)
    for segment in value["segments"]:
        for b, board in enumerate(segment["boards"]):
            for r, risk in enumerate(board["risks"]):
                print(f"{APP} from play {segment['min_play_count']}, board {b} ({len(risk['shoot_points'])} targets), "
                      f"risk {r}: expected return {expected_return(risk):.6f} per unit bet")


if __name__ == "__main__":
    main()
