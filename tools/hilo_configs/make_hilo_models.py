#!/usr/bin/env python3
"""Writes the packaged "hilo_model" of the Hi-Lo app into assets/Apps/<App>/GameConfigs.json and prints
the expected return per unit bet of every board and risk.

A step's outcome is drawn first from the risk's table (the chance of the row for the round's multiplier),
whichever bet the player makes, and a card that agrees with it is dealt; only when no card of the deck
can agree does the dealt card decide (a lost higher-or-same on a 1 cannot be dealt, so it wins). The
player's best first step is therefore the offered bet with the largest multiplier, and the figure printed
is the expected return of a round that collects after its first won step with that bet: for each first
card (each of the 52 equally likely), the larger over the two bet buttons (lower-or-same and
higher-or-same) of chance x multiplier, where the chance is the table's first row unless no deck card
can lose the bet. Later rows pay less per step, so longer rounds return less.

Risk levels differ by the multiplier factor: low 1, medium 1.5, high 2, each with the first row's chance
set so that the best first step returns RETURN; from a round multiplier of 5 and of 20 on the chance drops
by a tenth and a fifth. Boards allow 5, 10 and 20 won steps.

Run from the repository root: python3 tools/hilo_configs/make_hilo_models.py
Only the "hilo_model" value of each file is replaced; the rest of the file is kept as it is.
"""

import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from packaged_model import replace_model  # noqa: E402

BOARDS = [5, 10, 20]
RISKS = [  # (multiplier factor, skips)
    (1.0, 3),
    (1.5, 2),
    (2.0, 1),
]
APPS = {
    "Brivet": {
        "bets": [10, 25, 50, 100, 250, 500, 1000],
        "skip_type": 0,
        # min play count -> the expected return per unit bet of the best first step
        "segments": {0: 0.97, 50: 0.965, 200: 0.96},
    },
}


def f32(x):
    """x as the game's 32-bit float arithmetic leaves it (close enough for the printed figure)."""
    return struct.unpack("f", struct.pack("f", x))[0]


def offer(rank, factor):
    """The multipliers of the two bet buttons for a card of `rank` at the round's start."""
    lower = min(max(4 * (rank - 1), 0), 52)
    higher = min(max(52 - 4 * rank, 0), 52)
    return {"lower_or_same": f32(f32(52 / (lower + 3)) * factor), "higher_or_same": f32(f32(52 / (higher + 3)) * factor)}


def best_first_step_return(factor, chance):
    total = 0.0
    for card in range(52):
        rank = card % 13 + 1
        deck = [c % 13 + 1 for c in range(52) if c != card]
        best = 0.0
        for bet, multiplier in offer(rank, factor).items():
            meets = [r for r in deck if (r <= rank if bet == "lower_or_same" else r >= rank)]
            can_lose = len(meets) < len(deck)
            can_win = len(meets) > 0
            win = (chance if can_lose else 1.0) if can_win else 0.0
            best = max(best, win * multiplier)
        total += best
    return total / 52


def first_chance(factor, ret):
    """The first row's chance that makes the best first step return `ret` (the return grows with it)."""
    low, high = 0.0, 1.0
    for _ in range(60):
        mid = (low + high) / 2
        if best_first_step_return(factor, mid) < ret:
            low = mid
        else:
            high = mid
    return round(low, 4)


def risk(factor, skips, ret):
    p = first_chance(factor, ret)
    return {"skip_count": skips, "multiplier_factor": factor,
            "probabilities": [{"min_multiplier": 0, "probability": p}, {"min_multiplier": 5, "probability": round(p * 0.9, 4)},
                              {"min_multiplier": 20, "probability": round(p * 0.8, 4)}]}


def model(app):
    settings = APPS[app]
    return {
        "rewarded_multiplier": -1,
        "skip_type": settings["skip_type"],
        "bets": settings["bets"],
        "segments": [
            {"min_play_count": plays, "boards": [{"card_count": n, "risks": [risk(f, s, ret) for f, s in RISKS]} for n in BOARDS]}
            for plays, ret in settings["segments"].items()
        ],
    }


def main():
    for app in APPS:
        value = model(app)
        replace_model(ROOT / "assets" / "Apps" / app / "GameConfigs.json", "hilo_model", value)
        for segment in value["segments"]:
            for board in segment["boards"]:
                for index, risk_model in enumerate(board["risks"]):
                    ret = best_first_step_return(risk_model["multiplier_factor"], risk_model["probabilities"][0]["probability"])
                    print(f"{app} from play {segment['min_play_count']}, board {board['card_count']} steps, risk {index}: "
                          f"expected return per unit bet {ret:.6f} (the best first step, then collect)")


if __name__ == "__main__":
    main()
