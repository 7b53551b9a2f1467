#!/usr/bin/env python3
"""Writes the packaged "horse_race_model" of each horse-race app into assets/Apps/<App>/GameConfigs.json
and prints each app's expected return per unit bet.

A race runs max_horse_count horses. The kinds below fill a race in passes, in order: each kind adds a
uniform number of horses between its minimum and maximum, a pass ending at the first kind that adds
none, until the race is full. A horse's odds are a uniform draw between its kind's lowest and highest
odds (win / wager), kept to one decimal place. The winner is drawn with chance (1 / odds) / S, where S
is the sum of 1 / odds over the race's horses, so a bet of 1 on any horse returns odds x chance = 1 / S,
whichever horse it is on. The expected return per unit bet is therefore E[1 / S] over the races:

    E[1 / S] = sum over the kind counts c of P(c) x integral from 0 to infinity of
               prod over kinds k of phi_k(t) ^ c_k dt,     phi_k(t) = E[exp(-t / odds)] for kind k,

exact but for the numerical integration (Simpson's rule). The payout rounds odds x bet up to a whole
gem; with the bets below (whole gems) and odds to one decimal the product is a whole number of tenths,
so the rounding adds at most 0.9 gem to a winning bet; the figure printed leaves it out.

Run from the repository root: python3 tools/horserace_configs/make_horse_race_models.py
Only the "horse_race_model" value of each file is replaced; the rest of the file is kept as it is. The
printed figures are also written to tools/horserace_configs/expected_returns.json, which a test checks
against its own count over drawn races.
"""

import json
import math
import pathlib
import sys
from fractions import Fraction
from functools import lru_cache

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from packaged_model import replace_model  # noqa: E402


def kind(fewest, most, lowest, highest):
    """A horse kind: fewest to most horses per pass, odds lowest = (win, wager) to highest = (win, wager)."""
    return {"minHorseNumber": fewest, "maxHorseNumber": most,
            "minOddWin": lowest[0], "minOddWager": lowest[1], "maxOddWin": highest[0], "maxOddWager": highest[1]}


APPS = {
    "Istvel": {
        "bet_amounts": [10, 20, 50, 100, 250, 500, 1000],
        # A favourite or two, the middle of the field, the long shots.
        "horses": [kind(1, 1, (5, 2), (4, 1)), kind(1, 3, (5, 1), (9, 1)), kind(1, 2, (10, 1), (25, 1))],
        "maxHorseCount": 6,
        "raceTime": 8000,
        "raceTimeOffset": 1500,
        "numberOfRunPathParts": 6,
        "slowerHorseRunningDistance": 0.72,
    },
    "Lunmark": {
        "bet_amounts": [20, 50, 100, 200, 500, 1000, 2000],
        # A field of five: one or two favourites, the rest outsiders.
        "horses": [kind(1, 2, (3, 1), (17, 4)), kind(1, 3, (5, 1), (10, 1))],
        "maxHorseCount": 5,
        "raceTime": 7000,
        "raceTimeOffset": 1200,
        "numberOfRunPathParts": 5,
        "slowerHorseRunningDistance": 0.75,
    },
}


def model(app):
    settings = APPS[app]
    return {
        "bet_amounts": settings["bet_amounts"],
        "horses": settings["horses"],
        "singleSampleSize": 1,
        "sampleVariationSize": 10,
        "raceTimeOffset": settings["raceTimeOffset"],
        "raceTime": settings["raceTime"],
        "rewardTime": 500,
        "maxHorseCount": settings["maxHorseCount"],
        "slowerHorseRunningDistance": settings["slowerHorseRunningDistance"],
        "numberOfRunPathParts": settings["numberOfRunPathParts"],
    }


def count_distribution(kinds, total_wanted):
    """P(counts per kind) of the passes over the kinds, as exact fractions."""
    spans = [(k["minHorseNumber"], k["maxHorseNumber"]) for k in kinds]

    @lru_cache(maxsize=None)
    def from_state(counts, position):
        total = sum(counts)
        if total >= total_wanted:
            return {counts: Fraction(1)}
        if position == len(spans):
            return from_state(counts, 0)
        low, high = spans[position]
        chance = Fraction(1, high - low + 1)
        result = {}
        stay = Fraction(0)  # the first kind adding none starts the same pass again
        for n in range(low, high + 1):
            added = min(n, total_wanted - total) if n > 0 else 0
            if added == 0:
                if position == 0:
                    stay += chance
                    continue
                branch = from_state(counts, 0)
            else:
                grown = list(counts)
                grown[position] += added
                branch = from_state(tuple(grown), position + 1)
            for key, p in branch.items():
                result[key] = result.get(key, 0) + chance * p
        if stay:
            result = {key: p / (1 - stay) for key, p in result.items()}
        return result

    return from_state(tuple(0 for _ in kinds), 0)


def odds_distribution(k):
    """The one-decimal odds of a kind with their chances."""
    low = k["minOddWin"] / k["minOddWager"]
    high = k["maxOddWin"] / k["maxOddWager"]
    if high <= low:
        return {round(low * 10) / 10: 1.0}
    table = {}
    for tenths in range(math.floor(low * 10) - 1, math.ceil(high * 10) + 2):
        start, end = max(low, (tenths - 0.5) / 10), min(high, (tenths + 0.5) / 10)
        if end > start:
            table[tenths / 10] = (end - start) / (high - low)
    return table


def expected_return(settings):
    kinds = settings["horses"]
    odds = [odds_distribution(k) for k in kinds]
    slowest = sum(1 / max(table) for table in odds) / len(odds)  # a bound for the integrand's decay
    t_end = 40 / (slowest * settings["maxHorseCount"] / 2 if slowest > 0 else 1)
    steps = 40000
    h = t_end / steps

    def integrand(t, counts):
        value = 1.0
        for table, count in zip(odds, counts):
            if count:
                value *= sum(p * math.exp(-t / o) for o, p in table.items()) ** count
        return value

    total = 0.0
    for counts, p in count_distribution(kinds, settings["maxHorseCount"]).items():
        area = integrand(0, counts) + integrand(t_end, counts)
        for i in range(1, steps):
            area += (4 if i % 2 else 2) * integrand(i * h, counts)
        total += float(p) * area * h / 3
    return total


def main():
    returns = {}
    for app, settings in APPS.items():
        replace_model(ROOT / "assets" / "Apps" / app / "GameConfigs.json", "horse_race_model", model(app))
        returns[app] = round(expected_return(settings), 5)
        print(f"{app}: expected return per unit bet {returns[app]:.5f}")
    (pathlib.Path(__file__).parent / "expected_returns.json").write_text(json.dumps(returns, indent=2) + "\n")


if __name__ == "__main__":
    main()
