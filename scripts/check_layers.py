#!/usr/bin/env python3
"""Fails when an include points up the house.

Every source folder is one layer, and LAYERS below is the one place their order is written: each layer
names the layers it builds on, and a file may include its own layer and everything below it. Tests
(*_test.cpp, *_test_util.h) may also include engine/testing. A file or an include in a folder that is
not in the table fails too, so a new library is placed in the order before it is used.

    scripts/check_layers.py [--root DIR]   check the tree (the repository by default)
    scripts/check_layers.py --self-test    check planted trees, good and bad, in a temporary folder
"""

import argparse
import functools
import os
import re
import sys
import tempfile

# The engine libraries a layer above the engine may use (engine/testing is for tests only).
ENGINE = ["engine/prefs", "engine/localization", "engine/input", "engine/ui", "engine/physics",
          "engine/animation", "engine/tween", "engine/audio", "engine/haptics", "engine/particles",
          "engine/render"]
SDK = ["sdk/ads", "sdk/analytics", "sdk/attribution", "sdk/crash", "sdk/device", "sdk/gameservices",
       "sdk/purchasing", "sdk/push", "sdk/remoteconfig"]

# The engine's and the sdk's layers and what each builds on, lowest first; the game's layers are read
# from game/README.md (GAME_TABLE), the one place their order is written. Mirrors the CMake targets' DEPS.
LAYERS = {
    "engine/async": [],
    "engine/core": ["engine/async"],
    "engine/prefs": ["engine/core"],
    "engine/resources": ["engine/core"],
    "engine/localization": ["engine/resources"],
    "engine/input": ["engine/core"],
    "engine/ui": ["engine/input"],
    "engine/physics": ["engine/ui"],
    "engine/animation": ["engine/core"],
    "engine/tween": ["engine/ui", "engine/animation"],
    "engine/audio": ["engine/core"],
    "engine/haptics": ["engine/core"],
    "engine/particles": ["engine/core"],
    "engine/render": ["engine/physics", "engine/resources"],
    "engine/testing": ["engine/core"],
    "sdk/common": [],  # free of the engine
    "sdk/ads": ["sdk/analytics"],
    "sdk/analytics": ["sdk/common"] + ENGINE,
    "sdk/attribution": ["sdk/analytics"],
    "sdk/crash": ["sdk/analytics"],
    "sdk/device": ["sdk/analytics"],
    "sdk/gameservices": ["sdk/common"] + ENGINE,
    "sdk/purchasing": ["sdk/common"] + ENGINE,
    "sdk/push": ["sdk/analytics"],
    "sdk/remoteconfig": ["sdk/common"] + ENGINE,
}
GAME_TABLE = "game/README.md"
GAMES = "game/games/"
SHARED_GAME_FOLDER = "game/games/shared"
# The programs beside the game: the app and the tools, benchmarks and fuzzers that run its pieces.
PROGRAMS = {"app": [], "bench": ["engine/testing"], "fuzz": ["engine/testing"], "tools": ["engine/testing"]}


def read_game_layers(root):
    """The game's layers from the table in game/README.md: {folder: [folders it builds on]}, in order. A
    line whose folder ends in "/*" stands for every folder there (the game kinds, each found in the tree)."""
    layers = {}
    path = os.path.join(root, GAME_TABLE)
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if len(cells) < 2 or not cells[0].startswith("game/"):
                continue
            builds_on = []
            for name in filter(None, (part.strip() for part in cells[1].split(","))):
                if name == "sdk":
                    builds_on += SDK
                elif name in layers:
                    builds_on.append(name)
                else:
                    raise ValueError(f"{GAME_TABLE}:{number}: {cells[0]} builds on {name}, which no line above names")
            if cells[0].endswith("/*"):
                parent = cells[0][:-2]
                folder = os.path.join(root, parent)
                kinds = sorted(d for d in os.listdir(folder) if os.path.isdir(os.path.join(folder, d))) if os.path.isdir(folder) else []
                for kind in kinds:
                    layers.setdefault(f"{parent}/{kind}", builds_on)
                continue
            layers[cells[0]] = builds_on
    if not layers:
        raise ValueError(f"{GAME_TABLE}: no layer table found")
    return layers


def load_layers(root):
    """Every layer of the tree under root: the engine's, the sdk's, the game's and the programs'."""
    global LAYERS
    layers = dict(ENGINE_AND_SDK)
    game = read_game_layers(root)
    layers.update(game)
    games = [layer for layer in game if layer.startswith(GAMES)] or list(game)[-1:]
    for program, extra in PROGRAMS.items():
        layers[program] = games + extra
    LAYERS = layers
    below.cache_clear()


ENGINE_AND_SDK = dict(LAYERS)
TEST_EXTRA = ["engine/testing"]

TOP_FOLDERS = ["app", "bench", "engine", "fuzz", "game", "sdk", "tools"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
# A type a header declares at namespace scope (the code does not indent namespaces): class, struct,
# enum (class) or alias names.
DECLARED_TYPE = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:class|struct|enum(?:\s+class)?)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Z]\w*)\b(?!\s*;)"
                           r"|^using\s+([A-Z]\w*)\s*=", re.M)
ANY_DECLARED_TYPE = re.compile(DECLARED_TYPE.pattern.replace("^", "^\\s*"), re.M)
# What a search for names must not read: comments and the texts of string and character literals.
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


@functools.lru_cache(maxsize=None)
def below(layer):
    """The layers `layer` may include: itself and everything it builds on, directly or not."""
    reach = {layer}
    for lower in LAYERS[layer]:
        reach |= below(lower)
    return frozenset(reach)


def layer_of(path):
    """The longest layer that contains the root-relative path, or None."""
    best = None
    for layer in LAYERS:
        if (path == layer or path.startswith(layer + "/")) and (best is None or len(layer) > len(best)):
            best = layer
    return best


def is_test(path):
    name = os.path.basename(path)
    return name.endswith("_test.cpp") or name.endswith("_test_util.h")


def included_path(root, source, text):
    """The root-relative path an include names: from the root when it starts with a top folder, else
    beside the including file when such a file exists there; None for headers from outside the tree."""
    if text.split("/")[0] in TOP_FOLDERS:
        return os.path.normpath(text)
    beside = os.path.normpath(os.path.join(os.path.dirname(source), text))
    if os.path.isfile(os.path.join(root, beside)) and not beside.startswith(".."):
        return beside
    return None


def sources(root):
    for top in TOP_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def game_kind_of(path):
    """The game kind folder ("game/games/plinko") that holds the path, or None (also for the shared one)."""
    if not path.startswith(GAMES):
        return None
    parts = path.split("/")
    if len(parts) < 4:
        return None
    folder = "/".join(parts[:3])
    return None if folder == SHARED_GAME_FOLDER else folder


def may_name_games(path):
    """Whether a file may include or name a game kind: the game kinds themselves and the programs."""
    return game_kind_of(path) is not None or path.split("/")[0] in PROGRAMS


def game_types(root, files):
    """Each type name a game kind's headers declare, with the kind that declares it. A name that some
    file outside the game kinds declares too (a nested `Path`, the sdk's `Slot`) is that file's own and
    is left out."""
    types, elsewhere = {}, set()
    for source in files:
        kind = game_kind_of(source)
        if kind is not None and not source.endswith((".h", ".hpp")):
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            text = COMMENT_OR_TEXT.sub(" ", f.read())
        if kind is None:
            elsewhere.update(m.group(1) or m.group(2) for m in ANY_DECLARED_TYPE.finditer(text))
            continue
        for match in DECLARED_TYPE.finditer(text):
            types.setdefault(match.group(1) or match.group(2), kind)
    return {name: kind for name, kind in types.items() if name not in elsewhere}


def names_of_games(root, source, types, name_pattern):
    """"path:line: message" for each line of source that names a game kind's type."""
    problems = []
    with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
        text = f.read()
    # Keep the line breaks of what is blanked, so line numbers still count.
    code = COMMENT_OR_TEXT.sub(lambda m: "\n" * m.group(0).count("\n") + " ", text)
    for number, line in enumerate(code.split("\n"), 1):
        if INCLUDE.match(line):
            continue
        for match in name_pattern.finditer(line):
            name = match.group(0)
            problems.append(f"{source}:{number}: names {name}, a type of {types[name]}; "
                            "below the games only the game-module registry reaches a game")
    return problems


def check(root):
    """Every broken rule in the tree under root, as "path:line: message" lines."""
    try:
        load_layers(root)
    except (OSError, ValueError) as e:
        return [f"{GAME_TABLE}:1: the layer table cannot be read: {e}"]
    problems = []
    files = list(sources(root))
    types = game_types(root, files)
    name_pattern = re.compile(r"\b(?:" + "|".join(sorted(map(re.escape, types), key=len, reverse=True)) + r")\b") if types else None
    for source in files:
        # The engine and the sdk live in namespaces of their own and cannot include the game at all.
        if name_pattern and source.startswith("game/") and not may_name_games(source):
            problems += names_of_games(root, source, types, name_pattern)
        layer = layer_of(source)
        if layer is None:
            problems.append(f"{source}:1: the folder is in no layer (add it to the table in game/README.md or to LAYERS in scripts/check_layers.py)")
            continue
        allowed = set(below(layer))
        if is_test(source):
            for extra in TEST_EXTRA:
                allowed |= below(extra)
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = included_path(root, source, match.group(1))
                if target is None:
                    continue
                target_layer = layer_of(target)
                if target_layer is None:
                    problems.append(f"{source}:{number}: {target} is in no layer (add it to the table in game/README.md or to LAYERS in scripts/check_layers.py)")
                elif target_layer not in allowed:
                    problems.append(f"{source}:{number}: {layer} may not include {target} ({target_layer} is not below it)")
                elif game_kind_of(target) and not may_name_games(source):
                    problems.append(f"{source}:{number}: {layer} may not include {target}: only the game kinds and "
                                    "the programs include a game kind's folder")
    return problems


def self_test():
    """Plants small trees and checks that the good one passes and each bad include is caught."""
    good = {
        "engine/core/object.h": '#include "engine/async/task.h"\n#include <vector>\n',
        "engine/core/object_test.cpp": '#include "engine/testing/world.h"\n#include "object.h"\n',
        "engine/testing/world.h": '#include "engine/core/object.h"\n',
        "engine/async/task.h": "",
        "sdk/analytics/service.h": '#include "sdk/common/default_instance.h"\n#include "engine/prefs/prefs.h"\n',
        "sdk/common/default_instance.h": "",
        "engine/prefs/prefs.h": "",
        "game/foundation/events/bus.h": '#include "game/foundation/text/format.h"\n',
        "game/foundation/text/format.h": '#include "engine/ui/text.h"\n',
        "engine/ui/text.h": "",
        "game/account/account.h": '#include "game/services/iap.h"\n',
        "game/services/iap.h": '#include "sdk/analytics/service.h"\n',
        "bench/bus_bench.cpp": '#include "game/foundation/events/bus.h"\n#include "engine/testing/world.h"\n',
        "game/shell/menu.h": '#include "game/account/account.h"\n// A PlinkoBoard in a comment is no use of it.\nconst char* k = "PlinkoBoard";\n',
        "game/games/shared/lanes.h": '#include "game/shell/menu.h"\nstruct LaneModel {};\n',
        "game/games/plinko/board.h": '#include "game/games/shared/lanes.h"\nclass PlinkoBoard {};\nenum class PlinkoRisk { Low };\n',
        "game/games/mines/mines.h": '#include "game/games/shared/lanes.h"\nstruct MineModel;\nstruct MineBoard {};\n',
        "app/modules.cpp": '#include "game/games/plinko/board.h"\n#include "game/games/mines/mines.h"\nPlinkoBoard b;\n',
        "game/README.md": "| folder | builds on | what |\n|---|---|---|\n| game/foundation/text | sdk | x |\n"
                          "| game/foundation/events | game/foundation/text | x |\n| game/services | game/foundation/events | x |\n"
                          "| game/account | game/services | x |\n| game/shell | game/account | x |\n"
                          "| game/games/shared | game/shell | x |\n| game/games/* | game/games/shared | x |\n",
    }
    # Each: the files planted over the good tree, and a part of the line the check must give.
    bad = [
        ({"engine/core/object.h": '#include "game/services/iap.h"\n'}, "engine/core may not include game/services/iap.h"),
        ({"engine/async/task.h": '#include "engine/core/object.h"\n'}, "engine/async may not include engine/core/object.h"),
        ({"engine/core/object.h": '#include "engine/testing/world.h"\n'}, "engine/core may not include engine/testing"),
        ({"engine/core/object.h": '#include "../../game/account/account.h"\n'},
         "engine/core may not include game/account/account.h"),
        ({"sdk/analytics/service.h": '#include <game/account/account.h>\n'}, "sdk/analytics may not include game/account"),
        ({"sdk/common/default_instance.h": '#include "engine/prefs/prefs.h"\n'}, "sdk/common may not include engine/prefs"),
        ({"game/foundation/text/format.h": '#include "game/foundation/events/bus.h"\n'},
         "game/foundation/text may not include game/foundation/events/bus.h"),
        ({"game/services/iap.h": '#include "game/account/account.h"\n'}, "game/services may not include game/account"),
        ({"bench/bus_bench.cpp": '#include "app/runner.h"\n'}, "bench may not include app/runner.h"),
        ({"game/newfeature/menu.h": ""}, "game/newfeature/menu.h:1: the folder is in no layer"),
        ({"game/account/account.h": '#include "game/newfeature/menu.h"\n'}, "game/newfeature/menu.h is in no layer"),
        # A game reached from below the games, by an include or by naming its types.
        ({"game/shell/menu.h": '#include "game/games/plinko/board.h"\n'}, "game/shell may not include game/games/plinko/board.h"),
        ({"game/shell/menu.cpp": 'int x;\nPlinkoRisk risk = PlinkoRisk::Low;\n'},
         "game/shell/menu.cpp:2: names PlinkoRisk, a type of game/games/plinko"),
        ({"game/games/shared/lanes.cpp": 'void F(PlinkoBoard*);\n'}, "game/games/shared/lanes.cpp:1: names PlinkoBoard"),
        # Sideways between two game kinds, and the table itself broken.
        ({"game/games/mines/mines.cpp": '#include "game/games/plinko/board.h"\n'},
         "game/games/mines may not include game/games/plinko/board.h"),
        ({"game/README.md": "| game/shell | game/nowhere | x |\n"}, "builds on game/nowhere, which no line above names"),
    ]

    def plant(root, files):
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)

    failures = []
    with tempfile.TemporaryDirectory() as root:
        plant(root, good)
        failures += [f"the good tree fails: {problem}" for problem in check(root)]
    for files, expected in bad:
        with tempfile.TemporaryDirectory() as root:
            plant(root, good)
            plant(root, files)
            problems = check(root)
            if not any(expected in problem for problem in problems):
                failures.append(f"{files}: expected a line with {expected!r}, got {problems}")
    for failure in failures:
        print("check_layers self-test: " + failure, file=sys.stderr)
    return not failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        if not self_test():
            return 1
        print("layers: the self-test caught every planted include")
        return 0
    problems = check(args.root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"layers: {len(problems)} line(s) break the layer rules", file=sys.stderr)
        return 1
    print("layers: every include points down the house")
    return 0


if __name__ == "__main__":
    sys.exit(main())
