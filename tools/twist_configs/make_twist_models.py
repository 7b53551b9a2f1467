#!/usr/bin/env python3
"""Writes the packaged "twist_model" of the Twist app into assets/Apps/Sorvik/GameConfigs.json and prints
the expected return per unit bet of every board and risk.

A spin draws one of five elements (gray, black, blue, green, red). Blue, green and red each move their own
ring one step on; black moves every ring one step back; gray moves nothing. Every ring has one
instant-reward step, paid at once when reached, after which the ring moves back REWIND steps. The player
may collect at any time; the figure printed is the return of the reference round: SPINS spins, then
collect "All" (the sum of the values the rings stand on), instant rewards included, divided by the SPINS
bets spent. It is computed exactly over every sequence of elements. The board's ring length and the
risk's element weights shape the table; the step values are then scaled so that the reference round
returns the risk's target, and written with two decimals.

Run from the repository root: python3 tools/twist_configs/make_twist_models.py
Only the "twist_model" value of the file is replaced; the rest of the file is kept as it is.
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
sys.dont_write_bytecode = True
from packaged_model import replace_model  # noqa: E402

SPINS = 5
REWIND = 2
GRAY, BLACK, BLUE, GREEN, RED = range(5)
RING_ELEMENTS = [BLUE, GREEN, RED]

# board: steps per ring, the instant-reward position (0-based), the growth of the step values
BOARDS = [(8, 4, 1.45), (10, 5, 1.4)]
# risk: element weights (gray, black, blue, green, red), the return target, the rewind threshold
RISKS = [([0.28, 0.12, 0.20, 0.20, 0.20], 0.96, 3), ([0.16, 0.24, 0.20, 0.20, 0.20], 0.95, 5)]
BETS = [10, 25, 50, 100, 250, 500, 1000]


def ring(steps, instant_at, growth, scale):
    out = []
    for i in range(steps):
        value = round(scale * growth ** i, 2)
        out.append({"type": 1 if i == instant_at else 0, "value": value})
    return {"rewind_step_count": REWIND, "steps": out}


def step_at(r, index, offset=0):
    position = min(index - 1 + offset, len(r["steps"]) - 1)
    if index <= 0 or position < 0:
        return (0, 0.0)
    step = r["steps"][position]
    return (step["type"], step["value"])


def move(r, target):
    """The index a move ends at and the instant rewards it paid on the way."""
    paid = 0.0
    while True:
        index = max(0, min(target, len(r["steps"])))
        kind, value = step_at(r, index)
        if kind != 1:
            return index, paid
        paid += value
        target = index - r["rewind_step_count"]


def reference_return(risk_model):
    """Expected (instant rewards + All after SPINS spins) / SPINS, over every element sequence."""
    weights = risk_model["element_win_percentages"]
    rings = risk_model["rings"][: len(RING_ELEMENTS)]
    states = {tuple(0 for _ in rings): (1.0, 0.0)}  # positions -> (probability, expected paid so far x probability)
    for _ in range(SPINS):
        nxt = {}
        for positions, (p, paid) in states.items():
            for element, w in enumerate(weights):
                if w <= 0:
                    continue
                new, got = [], 0.0
                for r, own, index in zip(rings, RING_ELEMENTS, positions):
                    target = index + 1 if element == own else index - 1 if element == BLACK else index
                    end, instant = move(r, target)
                    new.append(end)
                    got += instant
                q, s = nxt.get(tuple(new), (0.0, 0.0))
                nxt[tuple(new)] = (q + p * w, s + paid * w + p * w * got)
        states = nxt
    total = 0.0
    for positions, (p, paid) in states.items():
        total += paid + p * sum(step_at(r, i)[1] for r, i in zip(rings, positions))
    return total / SPINS


def risk(board, weights, target, threshold):
    steps, instant_at, growth = board
    unscaled = {"element_win_percentages": weights, "rings": [ring(steps, instant_at, growth, 1.0)] * 3,
                "rewind_threshold_multiplier": threshold}
    # Every payout is linear in the step values.
    scale = target / reference_return(unscaled)
    return {"element_win_percentages": weights, "rings": [ring(steps, instant_at, growth, scale) for _ in RING_ELEMENTS],
            "rewind_threshold_multiplier": threshold}


def model():
    boards = [{"risks": [risk(board, *r) for r in RISKS]} for board in BOARDS]
    return {"rewarded_multiplier": 2, "distribution_sample_count": 1000,
            "segments": [{"min_play_count": 0, "boards": boards}], "bets": BETS}


def main():
    value = model()
    replace_model(ROOT / "assets" / "Apps" / "Sorvik" / "GameConfigs.json", "twist_model", value)
    for segment in value["segments"]:
        for b, board in enumerate(segment["boards"]):
            for r, risk_model in enumerate(board["risks"]):
                print(f"Sorvik from play {segment['min_play_count']}, board {b}, risk {r}: expected return "
                      f"{reference_return(risk_model):.6f} per unit bet ({SPINS} spins, then All)")


if __name__ == "__main__":
    main()
