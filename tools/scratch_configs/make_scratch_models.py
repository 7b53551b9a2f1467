#!/usr/bin/env python3
"""Writes the packaged "scratch_model" of the scratch-card app into assets/Apps/<App>/GameConfigs.json and
prints the expected return per unit bet of every card type.

The model has three play-count segments (from 0, 50 and 200 finished rounds); a newer player sees fewer
card types, a seasoned one more. A card type is its cell count, the count of equal cells that wins, and a
prize table: one losing item (multiplier 0) and the winning multipliers below. The winning items' shares
fall with their multiplier, q(m) ~ m^-SKEW, and the chance of any win, P, is solved so that the expected
return P x sum(q x m) is the card type's target. Probabilities are written with 6 decimals, the losing
item taking the rounding so that each table sums to exactly 1. After a rewarded video a win pays twice
its multiplier.

Run from the repository root: python3 tools/scratch_configs/make_scratch_models.py
Only the "scratch_model" value of each file is replaced; the rest of the file is kept as it is.
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from packaged_model import replace_model  # noqa: E402

SKEW = 1.1
REWARDED_FACTOR = 2

# (cells, winning cells, winning multipliers)
CARD_TYPES = {
    9: (9, 3, [1, 2, 5, 10, 50]),
    12: (12, 3, [1, 2, 3, 5, 20, 100]),
    16: (16, 4, [1, 2, 5, 10, 25, 100, 500]),
}

APPS = {
    "Hesperon": {
        "bets": [10, 25, 50, 100, 250, 500, 1000],
        "rewarded_multiplier": 2,
        # min play count -> (card type, target return) in selector order
        "segments": {
            0: [(9, 0.97)],
            50: [(9, 0.96), (12, 0.955)],
            200: [(9, 0.955), (12, 0.95), (16, 0.945)],
        },
    },
}


def card(kind, target):
    cells, winning, multipliers = CARD_TYPES[kind]
    shares = [m ** -SKEW for m in multipliers]
    total = sum(shares)
    shares = [s / total for s in shares]
    win_chance = target / sum(q * m for q, m in zip(shares, multipliers))
    assert 0 < win_chance < 1, (kind, target, win_chance)
    wins = [round(win_chance * q, 6) for q in shares]
    items = [{"probability": round(1 - sum(wins), 6), "multiplier": 0, "rewarded_multiplier": 0}]
    items += [{"probability": p, "multiplier": m, "rewarded_multiplier": m * REWARDED_FACTOR} for p, m in zip(wins, multipliers)]
    return {"item_count": cells, "winning_item_count": winning, "items": items}


def expected_return(card_model):
    return sum(item["probability"] * item["multiplier"] for item in card_model["items"])


def model(app):
    settings = APPS[app]
    return {
        "rewarded_multiplier": settings["rewarded_multiplier"],
        "bet_amounts": settings["bets"],
        "segmented_cards": [
            {"min_play_count": plays, "cards": [card(kind, target) for kind, target in cards]}
            for plays, cards in settings["segments"].items()
        ],
    }


def main():
    for app in APPS:
        value = model(app)
        replace_model(ROOT / "assets" / "Apps" / app / "GameConfigs.json", "scratch_model", value)
        for segment in value["segmented_cards"]:
            for index, card_model in enumerate(segment["cards"]):
                print(f"{app} from play {segment['min_play_count']}, card {index} ({card_model['item_count']} cells): "
                      f"expected return {expected_return(card_model):.6f} per unit bet")


if __name__ == "__main__":
    main()
