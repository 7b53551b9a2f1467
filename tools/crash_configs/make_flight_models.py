#!/usr/bin/env python3
"""Writes the packaged "flight_model_v3" of each crash app into assets/Apps/<App>/GameConfigs.json and prints
the expected return per unit bet of every risk and board.

A board's crash point C is drawn as a row of "flight_data" by its weight, then uniformly inside the row.
For a target return R the rows are:
  - [1, 1] with weight 1 - R: the flight crashes at take-off;
  - geometric rows [a, a * 1.1] from 1 up to the board's maximum M, each with weight R * (1/a - 1/b),
    so that P(C > a) = R / a at every row edge;
  - [M, M] with weight R / M: the flight reaches the top of its curve.
A player who always cashes out at x is paid x with probability P(C > x), so the return per unit bet is
x * P(C > x): exactly R at the row edges, and at most R * (1 + r)^2 / (4 r) = R * 1.0023 inside a row of
ratio r = 1.1 (the uniform draw inside a row is a straight line under the curve R / x). The script prints,
per board, the return at the row edges and the largest return over cash-outs on a grid of 1/1000.

The counter's curve ("ease_array") is exponential: the multiplier is M^u at the share u of "max_time_ms",
given as 20 equally spaced points.

Run from the repository root: python3 tools/crash_configs/make_flight_models.py
Only the "flight_model_v3" value of each file is replaced; the rest of the file is kept as it is.
"""

import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
RATIO = 1.1
EASE_POINTS = 20
PHASES = [
    {"threshold": 1, "pulse_interval": 0.5, "color": "#FFFFFF"},
    {"threshold": 2, "pulse_interval": 1, "color": "#FFD54A"},
    {"threshold": 5, "pulse_interval": 1, "color": "#FF6A3D"},
    {"threshold": 10, "pulse_interval": 5, "color": "#FF2E88"},
]

# Per app: the bets, the first rewarded bet, the offers, and per risk (return, [(max multiplier, max_time_ms)]).
APPS = {
    "Galtrip": {
        "bets": [10, 25, 50, 100, 250, 500, 1000],
        "rewarded_bet_start_index": 5,
        "reclaim_multiplier": 1,
        "insurance": {"play_count_interval": 5, "insurance_multiplier": 0.5},
        "free_flight": {"play_count_interval": 7, "bet_amount": 25},
        "risks": [(0.97, [(10, 20000), (100, 40000)]), (0.96, [(100, 40000), (1000, 60000)])],
    },
    "Rastle": {
        "bets": [5, 10, 20, 50, 100, 200],
        "rewarded_bet_start_index": 4,
        "reclaim_multiplier": 1,
        "insurance": {"play_count_interval": 6, "insurance_multiplier": 0.25},
        "free_flight": {"play_count_interval": 8, "bet_amount": 50},
        "risks": [(0.975, [(10, 20000), (50, 32000)]), (0.965, [(100, 40000), (500, 52000)])],
    },
    "Fyndel": {
        "bets": [10, 20, 50, 100, 200, 500],
        "rewarded_bet_start_index": 65535,
        "reclaim_multiplier": 0,
        "insurance": {"play_count_interval": -1, "insurance_multiplier": 0},
        "free_flight": {"play_count_interval": -1, "bet_amount": 0},
        "risks": [(0.97, [(10, 20000), (50, 32000)]), (0.96, [(100, 40000)])],
    },
}


def rows(target, maximum):
    out = [{"min_multiplier": 1, "max_multiplier": 1, "win_probability": round(1 - target, 9)}]
    a = 1.0
    while a < maximum - 1e-9:
        b = min(round(a * RATIO, 4), maximum)
        out.append({"min_multiplier": round(a, 4), "max_multiplier": b, "win_probability": float(f"{target * (1 / a - 1 / b):.9g}")})
        a = b
    out.append({"min_multiplier": maximum, "max_multiplier": maximum, "win_probability": float(f"{target / maximum:.9g}")})
    return out


def ease_array(maximum):
    return [round((maximum ** ((i + 1) / EASE_POINTS) - 1) / (maximum - 1), 6) for i in range(EASE_POINTS)]


def survival(flight_data, x):
    """P(C > x) under the rows, each drawn uniformly inside its range."""
    total = sum(r["win_probability"] for r in flight_data)
    p = 0.0
    for r in flight_data:
        lo, hi, w = r["min_multiplier"], r["max_multiplier"], r["win_probability"]
        if lo > x:
            p += w
        elif hi > x:
            p += w * (hi - x) / (hi - lo)
    return p / total


def returns(flight_data, maximum):
    edges = [r["min_multiplier"] for r in flight_data[1:-1]]
    at_edges = [x * survival(flight_data, x) for x in edges]
    grid = [1 + i / 1000 for i in range(int((maximum - 1) * 1000))]
    best = max(x * survival(flight_data, x) for x in grid)
    return min(at_edges), max(at_edges), best


def model(app):
    settings = APPS[app]
    risks = []
    for target, boards in settings["risks"]:
        risks.append({"boards": [
            {"flight_data": rows(target, m), "max_multiplier": m, "speed": 0.4, "max_time_ms": t, "ease_array": ease_array(m)}
            for m, t in boards
        ]})
    return {
        "bet_amounts": settings["bets"],
        "rewarded_bet_start_index": settings["rewarded_bet_start_index"],
        "reclaim_multiplier": settings["reclaim_multiplier"],
        "insurance": settings["insurance"],
        "free_flight": settings["free_flight"],
        "models_by_risk": risks,
        "visual_phases": PHASES,
    }


def pretty(value, indent, width=150):
    """JSON with a value on one line when it fits, else one member per line."""
    flat = json.dumps(value)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {pretty(v, indent + 2, width)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + pretty(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def replace_model(path, value):
    content = path.read_text()
    key = '"flight_model_v3": '
    start = content.index(key) + len(key)
    _, end = json.JSONDecoder().raw_decode(content, start)
    line_start = content.rindex("\n", 0, start) + 1
    indent = start - len(key) - line_start
    path.write_text(content[:start] + pretty(value, indent) + content[end:])


def main():
    for app in APPS:
        value = model(app)
        replace_model(ROOT / "assets" / "Apps" / app / "GameConfigs.json", value)
        for r, risk in enumerate(value["models_by_risk"]):
            for b, board in enumerate(risk["boards"]):
                low, high, best = returns(board["flight_data"], board["max_multiplier"])
                print(f"{app} risk {r} board {b} (max {board['max_multiplier']}x): return per unit bet {low:.4f}..{high:.4f} "
                      f"cashing out at a row edge, at most {best:.4f} for any cash-out")


if __name__ == "__main__":
    main()
