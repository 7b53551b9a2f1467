"""Writing a game model into an app's packaged configuration (assets/Apps/<App>/GameConfigs.json), for
the scripts that make the games' packaged models: the value under one key of "defaultConfig" is replaced
and the rest of the file is kept as it is."""

import json


def pretty(value, indent, width=150):
    """JSON with a value on one line when it fits, else one member per line."""
    flat = json.dumps(value)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list) and len(value) > 40 and all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
        # A long list of numbers: packed, several to a line.
        lines, line = [], ""
        for text in (json.dumps(v) for v in value):
            if line and len(pad) + len(line) + len(text) + 2 > width:
                lines.append(pad + line)
                line = ""
            line = f"{line}, {text}" if line else text
        lines.append(pad + line)
        return "[\n" + ",\n".join(lines) + "\n" + " " * indent + "]"
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {pretty(v, indent + 2, width)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + pretty(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def replace_model(path, remote_key, value, new_before=None):
    """Replaces the JSON value written after the first "<remote_key>": in the file at path. A key the file
    does not have yet goes in before the key `new_before`, at its indentation."""
    content = path.read_text()
    key = f'"{remote_key}": '
    if key not in content and new_before:
        anchor = content.index(f'"{new_before}": ')
        line_start = content.rindex("\n", 0, anchor) + 1
        content = content[:anchor] + key + "null,\n" + content[line_start:anchor] + content[anchor:]
    start = content.index(key) + len(key)
    _, end = json.JSONDecoder().raw_decode(content, start)
    line_start = content.rindex("\n", 0, start) + 1
    indent = start - len(key) - line_start
    path.write_text(content[:start] + pretty(value, indent) + content[end:])
