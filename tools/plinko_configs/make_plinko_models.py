#!/usr/bin/env python3
"""Writes the packaged "plinko_model_v3" of each Plinko app into assets/Apps/<App>/GameConfigs.json.

Every app has the same three boards (8, 12 and 16 peg rows: 9, 13 and 17 slots) and three risks. A
slot's multipliers are fixed below, symmetric around the middle slot. The landing weights of a risk
start from the binomial fall of a chip through the rows, C(rows, i) / 2^rows, and are tilted by
exp(-k * multiplier), with k solved so that the expected return (sum of weight x multiplier) is the
segment's target return. Weights are written with 7 significant digits, the middle slot taking the
rounding so that each list sums to exactly 1.

The power-ups every Plinko app ships: the shield (slots at or below 1x pay 1x for 60 s), the multiply
gate (three pegs of a middle row, 1 to 3 extra chips at 50/30/20 %, open 45 s), the jackpot (60 s), five
free balls and the hyper-drive offer, each with a 30-minute cool-down, and the bonus bar (items between
the pegs, spread over the first plays; bar levels of gems, then a lucky chest and the special wheel).
The automatic popups between rounds gain the offers of the shield, free balls, gate and jackpot.

Run from the repository root: python3 tools/plinko_configs/make_plinko_models.py
Only the values of the keys written here are replaced (or added before "plinko_model_v3"); the rest of
the file is kept as it is.
"""

import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from packaged_model import replace_model  # noqa: E402

# Left half and the middle slot; the right half mirrors it.
MULTIPLIERS = {
    8: {
        "low": [6, 2, 1.2, 1, 0.5],
        "medium": [12, 3, 1.4, 0.7, 0.4],
        "high": [30, 5, 1.5, 0.3, 0.2],
    },
    12: {
        "low": [10, 3, 1.6, 1.4, 1.1, 1, 0.5],
        "medium": [30, 10, 4, 2, 1.1, 0.6, 0.3],
        "high": [150, 25, 8, 2, 0.7, 0.2, 0.2],
    },
    16: {
        "low": [16, 9, 2, 1.4, 1.4, 1.2, 1.1, 1, 0.5],
        "medium": [100, 40, 10, 5, 3, 1.5, 1, 0.5, 0.3],
        "high": [400, 100, 26, 9, 4, 2, 0.2, 0.2, 0.2],
    },
}
RISKS = ["low", "medium", "high"]
# Side of a peg's and of a chip's square, in board layout units.
RADII = {8: (22, 44), 12: (18, 34), 16: (14, 26)}
# Multiplier colour bands per risk: below the first yellow, then orange, then red up to the last.
COLOR_THRESHOLDS = {"low": [1.5, 5, 1000], "medium": [1.5, 10, 1000], "high": [2, 20, 1000]}

APPS = {
    "Corvane": {
        "returns": {0: 0.985, 50: 0.97},
        "bets": ([10, 20, 50, 100, 250, 500], 0, [500, 1000, 2500, 5000, 10000, 25000], 1),
        "basket": {8: [4]},  # the middle slot of the 8-row board charges up
        "chip_effects": True,
        "spawn": {},
        "min_balance": 0,
    },
    "Dalmor": {
        "returns": {0: 0.98, 50: 0.965},
        "bets": ([5, 10, 25, 50, 100, 250], 1, [250, 500, 1000, 2500, 5000, 10000], 2),
        "basket": {},
        "chip_effects": False,
        "spawn": {},
        "min_balance": 100,
    },
    "Fennick": {
        "returns": {0: 0.99, 50: 0.97},
        "bets": ([10, 25, 50, 100, 200, 400], 0, [400, 800, 1600, 3200, 6400, 12800], 1),
        "basket": {12: [5, 7]},
        "chip_effects": False,
        "spawn": {16: 2},
        "min_balance": 0,
    },
    "Kelbry": {
        "returns": {0: 0.985, 50: 0.975},
        "bets": ([20, 50, 100, 200, 500, 1000], 0, [1000, 2000, 5000, 10000, 20000, 50000], 0),
        "basket": {},
        "chip_effects": False,
        "spawn": {},
        "min_balance": 50,
    },
    "Wendle": {
        "returns": {0: 0.98, 50: 0.96},
        "bets": ([10, 20, 40, 80, 160, 320], 0, [320, 640, 1280, 2560, 5120, 10240], 1),
        "basket": {8: [3, 5]},
        "chip_effects": True,
        "spawn": {},
        "min_balance": 0,
    },
}
BASKET = {"charge_count": 5, "fewer_time": 10, "bonus_multiplier": 2}


def full_row(half):
    return half + half[-2::-1]


def effect_type(multiplier):
    if multiplier >= 100:
        return 3
    if multiplier >= 20:
        return 2
    if multiplier >= 5:
        return 1
    return 0


def expected_return(weights, multipliers):
    return sum(w * m for w, m in zip(weights, multipliers))


def tilted(rows, multipliers, k):
    base = [math.comb(rows, i) / 2**rows for i in range(rows + 1)]
    # Shifted by the smallest multiplier so the exponents stay small for either sign of k.
    low = min(multipliers)
    raw = [b * math.exp(-k * (m - low)) for b, m in zip(base, multipliers)]
    total = sum(raw)
    return [r / total for r in raw]


def weights_for(rows, multipliers, target):
    lo, hi = -1.0, 1.0  # expected return falls as k grows
    if not expected_return(tilted(rows, multipliers, hi), multipliers) < target < expected_return(
            tilted(rows, multipliers, lo), multipliers):
        sys.exit(f"target return {target} is out of reach for {rows} rows {multipliers}")
    for _ in range(200):
        mid = (lo + hi) / 2
        if expected_return(tilted(rows, multipliers, mid), multipliers) > target:
            lo = mid
        else:
            hi = mid
    weights = [float(f"{w:.7g}") for w in tilted(rows, multipliers, (lo + hi) / 2)]
    middle = rows // 2
    weights[middle] = round(1 - (sum(weights) - weights[middle]), 9)
    return weights


def board(app, rows):
    settings = APPS[app]
    peg, chip = RADII[rows]
    tables = {risk: full_row(MULTIPLIERS[rows][risk]) for risk in RISKS}
    baskets = settings["basket"].get(rows, [])
    chance_items = []
    for slot in range(rows + 1):
        by_risk = []
        for risk in RISKS:
            multiplier = tables[risk][slot]
            model = {"multiplier": multiplier, "effect_type": effect_type(multiplier)}
            if slot in baskets:
                model["bonus"] = dict(BASKET)
            by_risk.append(model)
        chance_items.append({"slot_by_risk": by_risk})
    win_percentages = [
        {"min_play_count": plays, "probabilities": [weights_for(rows, tables[risk], target) for risk in RISKS]}
        for plays, target in sorted(settings["returns"].items())
    ]
    return {
        "chip_radius": chip,
        "peg_radius": peg,
        "spawn_count": settings["spawn"].get(rows, 1),
        "chance_items_v2": chance_items,
        "win_percentages": win_percentages,
        "slot_color_thresholds": [COLOR_THRESHOLDS[risk] for risk in RISKS],
    }


def model(app):
    settings = APPS[app]
    small, small_default, big, big_default = settings["bets"]
    return {
        "sample_factor": 1,
        "sample_save_threshold": 5,
        "default_risk_factor_index": 0,
        "min_balance_for_play": settings["min_balance"],
        "chip_effects_enabled": settings["chip_effects"],
        "bets_by_risk_segments": [
            {"min_balance": 0, "bets_by_risk": [{"bets": small, "default_index": small_default} for _ in RISKS]},
            {"min_balance": 100000, "bets_by_risk": [{"bets": big, "default_index": big_default} for _ in RISKS]},
        ],
        "boards": [board(app, rows) for rows in (8, 12, 16)],
    }


COOLDOWN_MS = 30 * 60 * 1000
# Per board (8, 12, 16 rows), the rows a gate may stand in: the middle of the board.
GATE_ROWS = [[3, 4], [5, 6], [7, 8]]


def bonus_points(rows):
    """How many spawn points a board of `rows` rows has (start peg count 3): every pair of neighbouring
    pegs in a row and every peg with the two below it, each point once."""
    points = set()
    for r in range(rows):
        count = 3 + r
        for k in range(count):
            x = k - (count - 1) / 2
            if k + 1 < count:
                points.add((2 * x + 1, 2 * r))
            if r + 1 < rows:
                below = 3 + r + 1
                for j in (k, k + 1):
                    points.add((x + j - (below - 1) / 2, 2 * r + 1))
    return len(points)


def features():
    return {
        "shield_model": {"enabled": True, "show_button_always": True, "threshold": 1, "play_count_threshold": 10,
                         "duration_ms": 60000, "interval_ms": COOLDOWN_MS},
        "multiply_gate_model": {"enabled": True, "show_button_always": True, "play_count_threshold": 10,
                                "available_rows": GATE_ROWS, "multipliers_by_chance": [0.5, 0.3, 0.2],
                                "covered_peg_count": 3, "duration_ms": 45000, "interval_ms": COOLDOWN_MS},
        "jackpot_model": {"enabled": True, "show_button_always": True, "threshold": 0, "play_count_threshold": 10,
                          "duration_ms": 60000, "interval_ms": COOLDOWN_MS},
        "free_balls_model": {"enabled": True, "ball_count": 5, "play_count_threshold": 20, "interval_ms": COOLDOWN_MS},
        "hyper_drive_model": {"enabled": True, "play_count": 10, "play_count_threshold": 20, "interval_ms": COOLDOWN_MS,
                              "step_count": 3, "show_button_always": False},
        "bonus_model_v2": {
            "enabled": True,
            "fill_amount_per_collect": 1,
            "min_bonus_life_span": 20000,
            "max_bonus_life_span": 40000,
            # Every spawn point equally likely.
            "point_probabilities": [[round(1 / n, 9)] * n for n in (bonus_points(r) for r in (8, 12, 16))],
            "spawn_model": [{"max_chip_count": 100, "spawn_count": 10}, {"max_chip_count": 1000, "spawn_count": 40},
                            {"max_chip_count": 100000, "spawn_count": 1000}],
            "bar_model": [
                {"required_collect_count": 3, "rewards": [{"product_type": 0, "value": 250}]},
                {"required_collect_count": 5, "rewards": [{"product_type": 0, "value": 500}, {"product_type": 3, "value": 1}]},
                {"required_collect_count": 8, "rewards": [{"product_type": 0, "value": 1000}, {"product_type": 2, "value": 1}]},
            ],
        },
    }


# The automatic offers of the power-ups between rounds (shield 14, free balls 15, gate 16, jackpot 17), each
# tried every 10 minutes once its first delay has passed; the offer itself still waits for its cool-down.
POWER_UP_OFFERS = [
    {"reason": 15, "interval": 600000, "initial_delay": 180000},
    {"reason": 14, "interval": 600000, "initial_delay": 240000},
    {"reason": 16, "interval": 600000, "initial_delay": 420000},
    {"reason": 17, "interval": 600000, "initial_delay": 480000},
]


def with_power_up_offers(path):
    """The file's automatic popups with the power-up offers it lacks appended, the rest kept in order."""
    content = path.read_text()
    key = '"auto_lb": '
    current, _ = json.JSONDecoder().raw_decode(content, content.index(key) + len(key))
    entries = json.loads(current) if isinstance(current, str) else list(current)
    known = {entry["reason"] for entry in entries}
    return entries + [offer for offer in POWER_UP_OFFERS if offer["reason"] not in known]


def print_returns(app, value):
    """The expected return per unit bet of every board, risk and play-count segment, from the table."""
    for board_model in value["boards"]:
        rows = len(board_model["chance_items_v2"]) - 1
        for segment in board_model["win_percentages"]:
            returns = []
            for risk, weights in enumerate(segment["probabilities"]):
                multipliers = [item["slot_by_risk"][risk]["multiplier"] for item in board_model["chance_items_v2"]]
                returns.append(f"{RISKS[risk]} {expected_return(weights, multipliers):.4f}")
            print(f"{app}: {rows} rows, from {segment['min_play_count']} plays: " + ", ".join(returns))


def main():
    for app in APPS:
        path = ROOT / "assets" / "Apps" / app / "GameConfigs.json"
        value = model(app)
        replace_model(path, "plinko_model_v3", value)
        print_returns(app, value)
        for name, value in features().items():
            replace_model(path, name, value, new_before="plinko_model_v3")
        replace_model(path, "auto_lb", with_power_up_offers(path))


if __name__ == "__main__":
    main()
