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

# Each layer and the layers it builds on, lowest first. Mirrors the DEPS of the CMake targets.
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
    "game/foundation/text": SDK,
    "game/foundation/collections": ["game/foundation/text"],
    "game/foundation/persistence": ["game/foundation/collections"],
    "game/foundation/events": ["game/foundation/persistence"],
    "game/foundation/runtime": ["game/foundation/events"],
    "game/foundation/sampling": ["game/foundation/runtime"],
    "game/services": ["game/foundation/sampling"],
    "game/account": ["game/services"],
    "game/identity": ["game/account"],
    "game/shell": ["game/identity"],
    "game/shell/tutorial": ["game/shell"],
    "game/mainmenu": ["game/shell/tutorial"],
    "game/meta": ["game/mainmenu"],
    "game/games/plinko": ["game/meta"],
    "app": ["game/games/plinko"],
    # Programs beside the app: anything below it.
    "bench": ["game/games/plinko", "engine/testing"],
    "fuzz": ["game/games/plinko", "engine/testing"],
    "tools": ["game/games/plinko", "engine/testing"],
}
TEST_EXTRA = ["engine/testing"]

TOP_FOLDERS = sorted({layer.split("/")[0] for layer in LAYERS})
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def below(layer, memo={}):
    """The layers `layer` may include: itself and everything it builds on, directly or not."""
    if layer not in memo:
        reach = {layer}
        for lower in LAYERS[layer]:
            reach |= below(lower)
        memo[layer] = reach
    return memo[layer]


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


def check(root):
    """Every broken rule in the tree under root, as "path:line: message" lines."""
    problems = []
    for source in sources(root):
        layer = layer_of(source)
        if layer is None:
            problems.append(f"{source}:1: the folder is in no layer (add it to LAYERS in scripts/check_layers.py)")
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
                    problems.append(f"{source}:{number}: {target} is in no layer (add it to LAYERS in scripts/check_layers.py)")
                elif target_layer not in allowed:
                    problems.append(f"{source}:{number}: {layer} may not include {target} ({target_layer} is not below it)")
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
        print(f"layers: {len(problems)} include(s) point up the house", file=sys.stderr)
        return 1
    print("layers: every include points down the house")
    return 0


if __name__ == "__main__":
    sys.exit(main())
