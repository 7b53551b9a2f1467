#!/usr/bin/env python3
"""Writes the packaged model of each cell-game app into assets/Apps/<App>/GameConfigs.json and prints the
expected return per unit bet of every board and risk.

Mines ("mine_model_v2": Quenby, Ulvane), Thimbles ("thimble_model": Drellin) and Classic Tower
("classic_tower_model": Varrick). A round's outcome is the number k of safe picks it allows, drawn from the
board's weights ("win_probabilities", entry k); a player who cashes out after n safe picks is paid the
multiplier M(n) when k >= n. The multipliers are the fair odds of the board, rounded to two decimals:
  Mines, c cells and m mines:            M(n) = prod_{i<n} (c - i) / (c - m - i)
  Classic Tower, c columns, m per row:   M(n) = (c / (c - m))^n
The weights make every cash-out point return the segment's target: the chance to reach n safe picks is
S(n) = target / M(n) (S(0) = 1), and the weight of exactly k is S(k) - S(k + 1) (S past the last pick is 0).
So the expected return of a board is the target whatever the player's cash-out point. Thimbles has one
pick: its probability is target / multiplier.

Weights are written with 7 significant digits. The figure printed per board and risk is the return
of the written numbers, min and max over the cash-out points.

Run from the repository root: python3 tools/cellgames_configs/make_cell_game_models.py
Only the model's value in each file is replaced; the rest of the file is kept as it is.
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tools"))
from packaged_model import replace_model  # noqa: E402

COMMON = {
    "decision_type": 0,
    "finish_show_chance": 0.25,
    "distribution_sample_count": 1000,
    "idle_delay_seconds": 3,
    "rewarded_multiplier": 2,
}
# Targets by segment: the first rounds return a little more.
RETURNS = {0: 0.98, 100: 0.965}

MINES = {
    "Quenby": {
        "bets": [10, 20, 50, 100, 250, 500],
        # (cell count, mine counts of the boards)
        "risks": [(25, [1, 3, 5, 10]), (16, [1, 2, 4])],
        "keys": (0.05, 3),
    },
    "Ulvane": {
        "bets": [5, 10, 25, 50, 100, 250],
        "risks": [(24, [2, 4, 8]), (36, [3, 6, 10])],
        "keys": (0.08, 3),
    },
}
THIMBLES = {
    "Drellin": {
        "bets": [10, 25, 50, 100, 200, 500],
        # (cup count, [(balls, multiplier)])
        "boards": [(3, [(1, 2.8), (2, 1.4)]), (4, [(1, 3.8), (2, 1.9), (3, 1.25)]), (5, [(1, 4.8), (2, 2.4)])],
    },
}
TOWERS = {
    "Varrick": {
        "bets": [10, 20, 50, 100, 250, 500],
        # (rows, columns, mine counts per row of the risks)
        "boards": [(8, 3, [1, 2]), (10, 4, [1, 2, 3]), (12, 5, [1, 2, 3, 4])],
        "first_step_tutorial_count": 2,
    },
}


def sig7(value):
    return float(f"{value:.7g}")


def mines_multipliers(cells, mines):
    values, fair = [], 1.0
    for n in range(cells - mines):
        fair *= (cells - n) / (cells - mines - n)
        values.append(round(fair, 2))
    return values


def tower_multipliers(rows, columns, mines):
    return [round((columns / (columns - mines)) ** (n + 1), 2) for n in range(rows)]


def weights_for(multipliers, target):
    survival = [1.0] + [target / m for m in multipliers] + [0.0]
    return [sig7(survival[k] - survival[k + 1]) for k in range(len(multipliers) + 1)]


def returns_of(multipliers, weights):
    """The return of cashing out after n safe picks, for every n, from the written numbers."""
    total = sum(weights)
    out = []
    for n in range(1, len(multipliers) + 1):
        reach = sum(weights[n:]) / total
        out.append(reach * multipliers[n - 1])
    return out


def report(app, label, multipliers, weights):
    figures = returns_of(multipliers, weights)
    print(f"{app} {label}: return per unit bet {min(figures):.4f} to {max(figures):.4f}")


def mine_model(app):
    settings = MINES[app]
    chance, keys = settings["keys"]
    segments = []
    for plays, target in sorted(RETURNS.items()):
        risks = []
        for r, (cells, mine_counts) in enumerate(settings["risks"]):
            boards = []
            for b, mines in enumerate(mine_counts):
                multipliers = mines_multipliers(cells, mines)
                weights = weights_for(multipliers, target)
                report(app, f"from play {plays} risk {r} ({cells} cells) board {b} ({mines} mines)", multipliers, weights)
                boards.append({"mine_count": mines, "key_spawn_chance": chance, "required_keys": keys,
                               "chance_model": {"multipliers": multipliers, "win_probabilities": weights}})
            risks.append({"cell_count": cells, "boards": boards})
        segments.append({"min_play_count": plays, "risks": risks})
    return dict(COMMON, bets=settings["bets"], segments=segments)


def thimble_model(app):
    settings = THIMBLES[app]
    segments = []
    for plays, target in sorted(RETURNS.items()):
        boards = []
        for b, (cups, risks) in enumerate(settings["boards"]):
            entries = []
            for r, (balls, multiplier) in enumerate(risks):
                probability = sig7(target / multiplier)
                print(f"{app} from play {plays} board {b} ({cups} cups) risk {r} ({balls} balls): "
                      f"return per unit bet {probability * multiplier:.4f}")
                entries.append({"item_count": balls, "probability": probability, "multiplier": multiplier})
            boards.append({"cell_count": cups, "risks": entries})
        segments.append({"min_play_count": plays, "boards": boards})
    return dict(COMMON, bets=settings["bets"], segments=segments)


def tower_model(app):
    settings = TOWERS[app]
    segments = []
    for plays, target in sorted(RETURNS.items()):
        boards = []
        for b, (rows, columns, mine_counts) in enumerate(settings["boards"]):
            risks = []
            for r, mines in enumerate(mine_counts):
                multipliers = tower_multipliers(rows, columns, mines)
                weights = weights_for(multipliers, target)
                report(app, f"from play {plays} board {b} ({rows} x {columns}) risk {r} ({mines} per row)", multipliers, weights)
                risks.append({"mine_count_by_row": mines,
                              "chance_model": {"multipliers": multipliers, "win_probabilities": weights}})
            boards.append({"row_count": rows, "column_count": columns, "risks": risks})
        segments.append({"min_play_count": plays, "boards": boards})
    return dict(COMMON, bets=settings["bets"], segments=segments,
                first_step_tutorial_count=settings["first_step_tutorial_count"])


def main():
    apps = ROOT / "assets" / "Apps"
    for app in MINES:
        replace_model(apps / app / "GameConfigs.json", "mine_model_v2", mine_model(app))
    for app in THIMBLES:
        replace_model(apps / app / "GameConfigs.json", "thimble_model", thimble_model(app))
    for app in TOWERS:
        replace_model(apps / app / "GameConfigs.json", "classic_tower_model", tower_model(app))


if __name__ == "__main__":
    main()
